// ruvexport run as a process on the bundled sample and on small backups.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "formats/backup/backup_lock.h"
#include "viewer/export/export_list.h"
#include "formats/pdb/day_count.h"
#include "formats/pdb/record_layouts.h"
#include "testing/fixtures.h"
#include "testing/process.h"
#include "viewer/cli/tests/run_ruvexport.h"
#include "viewer/view/columns.h"

namespace {

namespace fs = std::filesystem;
using namespace cli_testing;

// Checks a command-line exporter from the outside: a test writes a backup into a temporary folder,
// starts the program with chosen arguments, and compares the exit code, standard output, standard
// error and any written file with literal text. The fixture rewrites the same small backup before
// each of its tests, so expected rows and balances can be worked out from its four transactions.
// Tests that need special descriptors, limits or another user start the program through a shell
// instead. The expected codes follow one scheme: 0 for success, 1 when loading or writing fails, 2
// when the arguments are refused.
std::uint16_t Day(int year, int month, int day) {
  return static_cast<std::uint16_t>(pdb::DateToDays(year, month, day));
}

// Two accounts in dollars, a euro purchase, a transfer, a note, a name in
// Windows-1252 and one repeating transaction.
class SmallBackup : public ::testing::Test {
 protected:
  // Also called by hand in LoadFailuresNameTheFileAndWhatIsWrong to put back files that a case has
  // damaged, so it must stay able to write over a folder that already holds a set.
  void SetUp() override {
    namespace m = pdb::marks;
    fixtures::SecondGenerationBackup b;
    // The second field is the name and the third the rate into the base currency, which the true
    // flag marks as USD. One EUR is 1.25 USD here, so the balances below divide by 1.25 to get
    // euros.
    b.currencies = {{1, "USD", 1.0, true}, {2, "EUR", 1.25}};
    b.accounts = {{1, "Checking", 1}, {2, "Savings", 1}};
    b.categories = {{1, "Food"}, {2, "Caf\xE9s"}};
    b.trips = {{1, "Paris"}};
    b.projects = {{1, "Garden"}};
    // The expected texts of many tests depend on these rows. Fields left out matter as much as
    // those given: Saving and Salary have no category, which is what the filter "none" finds, and
    // no row uses the trip Paris, so filtering on it gives an empty result. The dates put three
    // rows in March and one on 1 April, for the range filters.
    b.transactions = {
        {.account = 1, .date = Day(1999, 3, 1), .amount = -12.5, .currency = 1, .category = 1,
         .marks = m::kCleared, .description = "Groceries", .note = "milk\neggs"},
        {.account = 1, .transfer = 2, .date = Day(1999, 3, 2), .amount = -100, .currency = 1,
         .description = "Saving"},
        {.account = 2, .date = Day(1999, 3, 5), .amount = -8.25, .rate = 1.25, .currency = 2, .category = 2,
         .marks = m::kViewerReceipt, .description = "12\" pipe"},
        {.account = 1, .date = Day(1999, 4, 1), .amount = 1000, .currency = 1, .project = 1,
         .marks = m::kBillable, .description = "Salary"},
    };
    // Kept apart from the four ordinary transactions: it is counted separately by --list and
    // appears only with --repeating. Kind 3 with an interval of 1 and no end date is shown as
    // "1/1/99 - NA, Monthly".
    b.repeating = {{.account = 1, .date = Day(1999, 1, 1), .amount = -50, .currency = 1, .repeat_kind = 3,
                    .repeat_every = 1, .description = "Rent"}};
    b.Write(folder_.path());
  }

  // Appends the backup folder as the last argument, so callers pass options only. Tests that need
  // another folder, none, or two of them call RunRuvexport directly.
  Result Export(QStringList arguments) {
    arguments << Path(folder_.path());
    return RunRuvexport(arguments);
  }

  fixtures::TempFolder folder_;
};

// Covers the path from options to a finished file. The output exists beforehand with other
// content, so the comparison also shows that the old bytes are gone, while standard output must
// stay empty when -o is given.
TEST_F(SmallBackup, ExportsTheListOfAnAccountToAFile) {
  const fs::path out = folder_ / "out.txt";
  fixtures::WriteBytes(out, {'o', 'l', 'd'});
  // Locale and precision are given so that the expected text does not depend on the machine's
  // settings. The blank after the comma in "Date, Description" is deliberate: column names are
  // accepted with space around them.
  const Result r = Export({"--locale", "en_US", "--precision", "2", "--account", "Checking", "--delimiter", "^",
                           "--columns", "Date, Description,Amount,Total amount,Category,Note,Cleared", "-o",
                           Path(out)});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // The note "milk\neggs" comes out as "milk^eggs" because the delimiter takes the place of the
  // line break, which keeps one transaction on one line. An absent note is written as a single
  // space and an absent category as "None". Lines end in CR LF.
  EXPECT_EQ(ReadFile(out),
            "\"Date\",\"Description\",\"Amount\",\"Total amount\",\"Category\",\"Note\",\"Cleared\"\r\n"
            "\"3/1/99\",\"Groceries\",\"-12.50\",\"-12.50\",\"Food\",\"milk^eggs\",\"Yes\"\r\n"
            "\"3/2/99\",\"Saving\",\"-100.00\",\"-100.00\",\"None\",\" \",\"No\"\r\n"
            "\"4/1/99\",\"Salary\",\"1000.00\",\"1000.00\",\"None\",\" \",\"No\"\r\n");
}

TEST_F(SmallBackup, TransferSeenFromTheOtherAccountInUtf8) {
  // The transfer is stored once, on Checking, as -100 with Savings as its other side, so a list of
  // Savings must show it with the sign turned: 100,0. The account name is typed in lower case to
  // show that case does not matter when one name matches.
  const Result r = Export({"--locale", "de_DE", "--account", "savings", "--utf8", "--columns",
                           "Description,Category,Amount,Rate,Total amount,Receipt"});
  EXPECT_EQ(r.code, 0) << r.err;
  // With no --precision, one decimal is shown: -8.25 becomes -8,3 and the rate 1.25 becomes 1,3.
  // The total is computed from the unrounded values, -8.25 * 1.25 = -10.3125, and shown as -10,3;
  // the rounded ones would give -10,8. A quote inside a field is doubled, and the stored byte E9
  // becomes C3 A9 in UTF-8.
  EXPECT_EQ(r.out,
            "\"Description\",\"Category\",\"Amount\",\"Rate\",\"Total amount\",\"Receipt\"\r\n"
            "\"Saving\",\"None\",\"100,0\",\"1,0\",\"100,0\",\"No\"\r\n"
            "\"12\"\" pipe\",\"Caf\xC3\xA9s\",\"-8,3\",\"1,3\",\"-10,3\",\"Yes\"\r\n");
}

TEST_F(SmallBackup, FiltersSelectTheRows) {
  // Both ends of a date range belong to it: --to 1999-03-01 keeps Groceries of that very day, and
  // --from 1999-03-02 keeps Saving. Several filters narrow the result together. A filter that
  // matches nothing is no error; the header is still written and the exit code is 0.
  const std::pair<QStringList, std::string> cases[] = {
      {{"--cleared", "no", "--from", "1999-03-02", "--to", "1999-03-31"}, "\"Saving\"\r\n\"12\"\" pipe\"\r\n"},
      {{"--category", "none"}, "\"Saving\"\r\n\"Salary\"\r\n"},
      {{"--from", "1904-01-01", "--to", "1999-03-01"}, "\"Groceries\"\r\n"},
      {{"--category", QString::fromUtf8("caf\u00E9s")}, "\"12\"\" pipe\"\r\n"},
      {{"--project", "Garden", "--billable", "yes"}, "\"Salary\"\r\n"},
      {{"--receipt", "YES"}, "\"12\"\" pipe\"\r\n"},
      {{"--trip", "Paris"}, ""},
      {{"--repeating"}, "\"Rent\"\r\n"},
  };
  // Only Description is exported, so the rows depend on neither locale nor precision and show
  // nothing but which transactions were chosen. The options are copied before the columns are
  // added because the table is const.
  for (const auto& [options, rows] : cases) {
    const Result r = Export(QStringList(options) << "--columns" << "Description");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "\"Description\"\r\n" + rows) << options.join(' ').toStdString();
  }
  const Result repeating = Export({"--repeating", "--locale", "en_US", "--columns", "Description,Repeat"});
  EXPECT_EQ(repeating.out, "\"Description\",\"Repeat\"\r\n\"Rent\",\"1/1/99 - NA, Monthly\"\r\n");
  const Result none = Export({"--columns", ""});
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.out, "");  // no columns, an empty file
}

// Digits 0 to 9 in every locale; in Windows-1252 the ISO forms stand in for
// what the code page cannot hold, said once on standard error.
TEST_F(SmallBackup, LocalesWithOtherDigitsAndSeparators) {
  // One locale with the encoding to write in, the single row expected after the header, and
  // whether a warning about characters the encoding lacks must appear.
  struct Case {
    const char* locale;
    bool utf8;
    std::string rows;
    bool warned;
  };
  // Date and amount fall back separately. For bg_BG the Cyrillic letter in the date has no place
  // in Windows-1252, so the date turns into 1999-03-01 while the amount keeps its comma; for fa_IR
  // the date stays in its own order and the amount is written with a point. With --utf8 nothing
  // has to be replaced, so no warning is due.
  const Case cases[] = {
      {"ar_EG", false, "\"1999-03-01\",\"-12.50\"\r\n", true},
      {"ar_EG", true, "\"1\u200F/3\u200F/1999\",\"-12\u066B50\"\r\n", false},
      {"fa_IR", false, "\"1999/3/1\",\"-12.50\"\r\n", true},
      {"bg_BG", false, "\"1999-03-01\",\"-12,50\"\r\n", true},
      {"bg_BG", true, "\"1.03.99 \u0433.\",\"-12,50\"\r\n", false},
      {"bn_BD", false, "\"1/3/99\",\"-12.50\"\r\n", false},
      {"my_MM", false, "\"01-03-99\",\"-12.50\"\r\n", false},
  };
  for (const Case& c : cases) {
    // The end date keeps Groceries alone, so each case compares exactly one row: 1 March 1999 and
    // -12.50.
    QStringList arguments = {"--locale", c.locale,     "--precision", "2",
                             "--to",     "1999-03-01", "--columns",   "Date,Amount"};
    if (c.utf8) arguments << "--utf8";
    const Result r = Export(arguments);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "\"Date\",\"Amount\"\r\n" + c.rows) << c.locale;
    if (c.warned) {
      const std::string warning = std::string("ruvexport: the locale ") + c.locale + " has";
      // The warning must open standard error, and a second search from position 1 must find
      // nothing, which proves it is said once even though several values on the page were
      // replaced.
      EXPECT_EQ(r.err.find(warning), 0U) << r.err;
      EXPECT_EQ(r.err.find(warning, 1), std::string::npos) << r.err;  // once
      EXPECT_NE(r.err.find("--utf8"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err, "") << c.locale;
    }
  }
  // The balance line uses a plain decimal point even in a locale whose own separator is U+066B.
  const Result balance = Export({"--locale", "ar_EG", "--precision", "2", "--balance"});
  EXPECT_EQ(balance.out, "977.19 USD\n");
}

TEST_F(SmallBackup, BalanceAsTheWindowShowsIt) {
  // Checking is -12.5 - 100 + 1000 = 887.50. Savings is 100 - 8.25 * 1.25 = 89.6875, shown as
  // 89.69, or 89.6875 / 1.25 = 71.75 in euros. Over both accounts the transfer cancels out: 887.50
  // + 89.6875 = 977.1875, shown as 977.19, or 781.75 in euros. Repeating transactions have no
  // balance, which is an answer and not a failure, so the exit code stays 0.
  const std::pair<QStringList, std::string> cases[] = {
      {{}, "977.19 USD\n"},  // transfers add nothing to all accounts
      {{"--currency", "eur"}, "781.75 EUR\n"},
      {{"--account", "Checking"}, "887.50 USD\n"},
      {{"--account", "Savings"}, "89.69 USD\n"},
      {{"--account", "Savings", "--currency", "EUR"}, "71.75 EUR\n"},
      {{"--cleared", "yes"}, "-12.50 USD\n"},
      {{"--repeating"}, "Not available\n"},
  };
  for (const auto& [options, line] : cases) {
    const Result r = Export(QStringList(options) << "--balance" << "--precision" << "2" << "--locale" << "en_US");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, line) << options.join(' ').toStdString();
  }
}

TEST_F(SmallBackup, ListsWhatTheFolderHolds) {
  // Without --utf8 the names are written in Windows-1252, hence the single byte E9 in the
  // category. The numbers in front are the IDs that the filters accept as "#1", and each account
  // is followed by the name of its currency.
  const Result r = Export({"--list"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "Transactions: 4, repeating: 1\n"
            "Accounts:\n     1  Checking (USD)\n     2  Savings (USD)\n"
            "Currencies:\n     1  USD, rate 1\n     2  EUR, rate 1.25\n"
            "Categories:\n     1  Food\n     2  Caf\xE9s\n"
            "Trips:\n     1  Paris\n"
            "Projects:\n     1  Garden\n"
            "Base currency: USD\n");
}

// Sparse files of a valid header and zeros, gigabytes long and a few KB on
// disk: refused as damage having read their header and list only.
TEST_F(SmallBackup, HugeFilesOfZerosAreDamageNotReadWhole) {
  struct Case {
    std::uint32_t count;
    std::uint64_t size;
    std::string reason;
  };
  // The second reason can be checked by hand: 2 GiB is 2147483648 bytes, and taking off the 78
  // bytes of the header leaves 2147483570. With no records, nothing accounts for those bytes.
  const Case cases[] = {
      // the most records a handheld database can hold, listed as zeros
      {65'535, 1'100'000'000, "Record 1 starts inside the database header or its record list."},
      // no records, and 2 GiB after the list
      {0, std::uint64_t{2} << 30,
       "The file holds 2147483570 bytes outside its records, more than a database's application and sort blocks "
       "can take."},
  };
  const fs::path file = folder_ / "ruv_w_db.pdb";
  for (const Case& c : cases) {
    fixtures::Bytes header(78, 0);
    // The name must begin with RUV, or the load would stop at the signature check and never reach
    // the sizes this test is about.
    header[0] = 'R', header[1] = 'U', header[2] = 'V';
    // Writes the count with its highest byte first into bytes 74 to 77; the record count proper is
    // the last two. For 65535 the four bytes are 00 00 FF FF, so bytes 74 and 75 stay zero.
    for (int i = 0; i < 4; ++i) header[74 + i] = static_cast<std::uint8_t>(c.count >> (24 - 8 * i));
    fixtures::WriteBytes(file, header);
    // Growing the file this way adds zeros without writing them, which keeps the test quick and
    // the disk use small where the file system supports holes.
    fs::resize_file(file, c.size);
    const Result r = Export({"--list"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Damaged file\n" + file.string() + "\n" + c.reason), std::string::npos) << r.err;
  }
}

// Covers refusals by their message and code. The cases give the folder themselves, because some of
// them are about a folder that is absent, missing on disk or named twice.
TEST_F(SmallBackup, ErrorsGoToStandardErrorWithTheirExitCode) {
  const fs::path missing = folder_ / "nothing here";
  const fs::path out = folder_ / "kept.txt";
  fixtures::WriteBytes(out, {'o', 'l', 'd'});
  struct Case {
    QStringList arguments;
    int code;
    std::string message;
  };
  // Code 2 marks arguments that can't be accepted, including names that the loaded backup does not
  // have; code 1 marks folders and files that can't be read or written. Messages about an unknown
  // name list the choices with their IDs, in UTF-8 unlike the default output. Dates must be
  // exactly YYYY-MM-DD: 2003-1-01, a trailing time, 30 February and days before 1904-01-01 are
  // refused.
  const Case cases[] = {
      {{Path(missing)}, 1, "Could not open folder\n" + missing.string() + "\nNo such file or directory\n"},
      {{"--generation", "1", Path(folder_.path())}, 1, "Could not open file\n"},
      {{"--account", "Nobody", Path(folder_.path())}, 2, "the accounts: #1 \"Checking\", #2 \"Savings\""},
      {{"--category", "Drinks", Path(folder_.path())}, 2, "the categories: #1 \"Food\", #2 \"Caf\xC3\xA9s\""},
      {{"--trip", "Rome", Path(folder_.path())}, 2, "no trip named \"Rome\""},
      {{"--balance", "--currency", "CHF", Path(folder_.path())}, 2, "the currencies: #1 \"USD\", #2 \"EUR\""},
      {{"--currency", "EUR", Path(folder_.path())}, 2, "--currency goes with --balance"},
      {{"--columns", "Date,Colour", Path(folder_.path())}, 2, "no column \"Colour\""},
      {{"--repeating", "--columns", "Date", Path(folder_.path())}, 2, "no column \"Date\" in repeating exports"},
      {{"--generation", "3", Path(folder_.path())}, 2, "--generation takes 1 or 2"},
      {{"--cleared", "maybe", Path(folder_.path())}, 2, "--cleared takes yes or no"},
      {{"--from", "2001-02-30", Path(folder_.path())}, 2, "--from takes a date"},
      {{"--from", "2003-01-01 and anything", Path(folder_.path())}, 2,
       "--from takes a date as YYYY-MM-DD, not \"2003-01-01 and anything\""},
      {{"--to", "2003-01-01T12:00", Path(folder_.path())}, 2, "--to takes a date as YYYY-MM-DD"},
      {{"--to", "2003-1-01", Path(folder_.path())}, 2, "--to takes a date as YYYY-MM-DD"},
      {{"-o", "", Path(folder_.path())}, 2, "-o takes a file name"},
      {{"--output=", Path(folder_.path())}, 2, "-o takes a file name"},
      {{"--to", "1899-12-30", Path(folder_.path())}, 2, "--to takes a date from 1904-01-01 on"},
      {{"--from", "1903-12-31", Path(folder_.path())}, 2, "--from takes a date from 1904-01-01 on"},
      {{"--precision", "two", Path(folder_.path())}, 2, "--precision takes a whole number"},
      {{"--delimiter", "ab", Path(folder_.path())}, 2, "--delimiter takes one character"},
      {{"--locale", "xx_YY", Path(folder_.path())}, 2, "unknown locale"},
      {{"--balance", "--list", Path(folder_.path())}, 2, "exclude each other"},
      {{"--bogus", Path(folder_.path())}, 2, "Unknown option 'bogus'"},
      {{}, 2, "no FOLDER given"},
      {{"a", "b"}, 2, "more than one FOLDER"},
      {{"--account", "Nobody", "-o", Path(out), Path(folder_.path())}, 2, "no account"},
      {{"-o", Path(missing / "out.txt"), Path(folder_.path())}, 1, "Could not write file\n"},
  };
  for (const Case& c : cases) {
    const Result r = RunRuvexport(c.arguments);
    EXPECT_EQ(r.code, c.code) << c.arguments.join(' ').toStdString();
    // A failed run leaves standard output empty, so a script that pipes it can't take part of an
    // export for a whole one. Messages use plain line feeds, unlike the CR LF of the exported
    // rows.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos);
  }
  // One case pairs an unknown account with -o on this file. Its old content shows that the output
  // is not touched until the arguments have been checked against the backup.
  EXPECT_EQ(ReadFile(out), "old");
}

// Each load failure keeps its own first line, then names the file and what
// is wrong with it; none waits on what is no file.
TEST_F(SmallBackup, LoadFailuresNameTheFileAndWhatIsWrong) {
  const fs::path regular = folder_ / "ruv_w_db.pdb";
  const fs::path account = folder_ / "ruv_w_account.pdb";
  struct Case {
    const char* what;
    std::function<void()> damage;
    fs::path folder;
    std::string message;
  } cases[] = {
      {"a FIFO", [&] { fs::remove(regular), ::mkfifo(regular.c_str(), 0600); }, folder_.path(),
       "Could not open file\n" + regular.string() + "\nIs a FIFO (named pipe), not a file\n"},
      {"a folder", [&] { fs::remove(regular), fs::create_directory(regular); }, folder_.path(),
       "Could not open file\n" + regular.string() + "\nIs a folder\n"},
      {"a link loop", [&] { fs::remove(account), fs::create_symlink(account.filename(), account); }, folder_.path(),
       "Could not open file\n" + account.string() + "\nToo many levels of symbolic links\n"},
      {"a wrong signature", [&] { fixtures::WriteBytes(regular, fixtures::Bytes(100, 'X')); }, folder_.path(),
       "Not valid signature!\n" + regular.string() + "\nIts database name does not begin with \"RUV\".\n"},
      {"a database file as FOLDER", [] {}, regular,
       "Could not open folder\n" + regular.string() +
           "\nIs a file; FOLDER is the folder that holds the database files\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    const Result r = RunRuvexport({"--list", Path(c.folder)});
    EXPECT_EQ(r.code, 1);
    // The whole of standard error is compared, so an extra line or a second message would fail the
    // case as well.
    EXPECT_EQ(r.err, "ruvexport: " + c.message);
    // The special entries must go before the backup is written again: writing to a FIFO would
    // block, and a looping link or a folder can't be opened as a file. The first path may be a
    // folder, hence remove_all; the second is at most a link, and remove takes away the link
    // itself.
    fs::remove_all(regular);
    fs::remove(account);
    SetUp();
  }
}

// Bytes that are not UTF-8 in a path reach the file system as they are.
TEST_F(SmallBackup, FileNamesKeepTheirBytes) {
  const fs::path folder = folder_ / "caf\xE9";
  fs::create_directories(folder);
  // The new folder lies inside the one being listed, so the check for regular files keeps it from
  // being copied into itself.
  for (const auto& entry : fs::directory_iterator(folder_.path())) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
  }
  // Passes the arguments as plain byte strings, because a lone E9 is not valid UTF-8 and might not
  // survive a QString. The process runs in the fixture's folder, which lets the cases use relative
  // names.
  const auto run = [&](std::vector<std::string> arguments) {
    return fixtures::RunProcess(RUVEXPORT, arguments, folder_.path());
  };
  fixtures::ProcessResult r = run({"--list", "caf\xE9"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Transactions: 4, repeating: 1\n", 0), 0u) << r.out;

  // Rows and lists are both written to a file whose folder and name contain such bytes. The first
  // five characters, "Trans" or a quote and "Desc", are enough to tell which of the two arrived.
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--columns", "Description"}, {"--list"}}) {
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"-o", "caf\xE9/r\xE9sum\xE9.txt", "caf\xE9"});
    r = run(arguments);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(ReadFile(folder / "r\xE9sum\xE9.txt").substr(0, 5), options[0] == "--list" ? "Trans" : "\"Desc");
  }

  r = run({"--list", "caf\xE9s"});
  EXPECT_EQ(r.exit_code, 1);
  // The message must give the path back with the same bytes, not with a replacement character.
  EXPECT_EQ(r.err, "ruvexport: Could not open folder\ncaf\xE9s\nNo such file or directory\n");
}

// Writing over a file that the export reads would destroy the backup, so the output is compared
// with the loaded files by identity and not by spelling: a path with "." in it, a symbolic link
// and a hard link must all be recognised. The message names the database file itself, and its
// content must be unchanged after each mode.
TEST_F(SmallBackup, OutputOntoALoadedDatabaseFileIsRefused) {
  const fs::path other = folder_ / "elsewhere";
  fs::create_directories(other);
  fs::create_symlink(folder_ / "ruv_m_db.pdb", other / "link.pdb");
  fs::create_hard_link(folder_ / "ruv_w_trip.pdb", other / "hard.pdb");
  const std::pair<fs::path, std::string> cases[] = {
      {folder_ / "ruv_w_db.pdb", "ruv_w_db.pdb"},
      {folder_.path() / "." / "ruv_w_account.pdb", "ruv_w_account.pdb"},
      {other / "link.pdb", "ruv_m_db.pdb"},
      {other / "hard.pdb", "ruv_w_trip.pdb"},
  };
  for (const auto& [output, loaded] : cases) {
    SCOPED_TRACE(output.string());
    const std::string before = ReadFile(folder_ / loaded);
    for (const char* mode : {"--list", "--balance", "--repeating"}) {
      const Result r = Export({mode, "-o", Path(output)});
      EXPECT_EQ(r.code, 2) << mode;
      EXPECT_NE(r.err.find("-o names " + (folder_ / loaded).string() + ", a database file this export reads"),
                std::string::npos)
          << r.err;
      EXPECT_EQ(ReadFile(folder_ / loaded), before);
    }
  }
  // A first-generation name is no file of the current set.
  fixtures::WriteBytes(folder_ / "ruvdb.pdb", {'o', 'l', 'd'});
  EXPECT_EQ(Export({"--list", "-o", Path(folder_ / "ruvdb.pdb")}).code, 0);
}

// Nor a new file that the next load would read: a database's name in the
// folder, in any case, also through a link that does not lead anywhere yet.
TEST(Ruvexport, OutputNamedAsADatabaseOfTheFolderIsRefused) {
  fixtures::TempFolder upper, first, elsewhere;
  for (const auto& entry : fs::directory_iterator(kSample)) {
    std::string name = entry.path().filename().string();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fs::copy_file(entry.path(), upper / name);
  }
  // Leaves one database of the set absent, so that a case can name a file that does not exist yet.
  // The listing made below must still succeed without it and serves as the reference for the end.
  fs::remove(upper / "RUV_M_DB.PDB");
  for (const auto& entry : fs::directory_iterator(fs::path(SAMPLE_DIR) / "first-generation")) {
    fs::copy_file(entry.path(), first / entry.path().filename());
  }
  fs::create_symlink(upper / "Ruv_W_Trip.Pdb", elsewhere / "dangling.txt");
  // The target goes through "sub/..", which the system can resolve only once sub exists; that is
  // why the folder is created next. Comparing path texts alone would not show that this leads back
  // into the backup folder.
  fs::create_symlink(upper / "sub" / ".." / "ruv_m_db.pdb", elsewhere / "through.txt");
  fs::create_directory(upper / "sub");
  const Result before = RunRuvexport({"--list", Path(upper.path())});
  ASSERT_EQ(before.code, 0) << before.err;
  struct Case {
    fs::path folder;
    fs::path output;
    const char* name;
  } cases[] = {
      {upper.path(), upper / "ruv_w_db.pdb", "ruv_w_db.pdb"},
      {upper.path(), upper / "Ruv_M_Db.pdb", "ruv_m_db.pdb"},  // none there yet
      {upper.path(), elsewhere / "dangling.txt", "ruv_w_trip.pdb"},
      {upper.path(), elsewhere / "through.txt", "ruv_m_db.pdb"},
      {first.path(), first / "RUVTRIP.PDB", "ruvtrip.pdb"},
      {first.path(), first / "RUV_W_DB.PDB", "ruv_w_db.pdb"},  // the current set would be read instead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output.string());
    const Result r = RunRuvexport({"--list", "-o", Path(c.output), Path(c.folder)});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("-o names " + c.output.string() + ", the name of a database file of this backup folder (" +
                         c.name + ", in any case)"),
              std::string::npos)
        << r.err;
  }
  // The listing is as before and none of the refused names has appeared, not even as an empty file
  // or as the target of the dangling link. These checks come before the two accepted outputs,
  // which do create files in the folder.
  EXPECT_EQ(RunRuvexport({"--list", Path(upper.path())}).out, before.out);
  EXPECT_FALSE(fs::exists(upper / "Ruv_M_Db.pdb"));
  EXPECT_FALSE(fs::exists(upper / "ruv_w_trip.pdb"));
  EXPECT_FALSE(fs::exists(first / "RUV_W_DB.PDB"));
  // Other names in the folder, and these names elsewhere, are outputs like any other.
  EXPECT_EQ(RunRuvexport({"--list", "-o", Path(upper / "ruv_w_db.txt"), Path(upper.path())}).code, 0);
  // A database's name is refused only in the backup folder itself; sub lies below it and is not
  // read as part of the backup.
  EXPECT_EQ(RunRuvexport({"--list", "-o", Path(upper / "sub" / "RUV_W_DB.PDB"), Path(upper.path())}).code, 0);
}

// Names that several entries share, which only their IDs tell apart.
TEST(Ruvexport, SharedNamesAreRefusedAndIdsChoose) {
  fixtures::TempFolder folder;
  fixtures::SecondGenerationBackup b;
  // Two names that differ only in case. "usd" matches one of them exactly and is taken; "Usd"
  // matches neither exactly and both without regard to case, so it is refused. Both rates are 1,
  // so the amount is -12.5 - 20 = -32.5 either way and the name printed shows which one was
  // chosen.
  b.currencies = {{1, "USD", 1.0, true}, {2, "usd", 1.0}};
  b.accounts = {{1, "Checking", 1}, {2, "Checking", 1}};
  b.categories = {{1, "Food"}, {2, "Food"}, {3, "Fuel"}};
  b.trips = {{1, "Paris"}};
  // The only project has the ID 4, so "#4" succeeding shows that the number is an ID and not a
  // position in the list.
  b.projects = {{4, "Garden"}};
  b.transactions = {
      {.account = 1, .date = Day(1999, 3, 1), .amount = -12.5, .currency = 1, .category = 1, .description = "Lunch"},
      {.account = 2, .date = Day(1999, 3, 2), .amount = -20, .currency = 1, .category = 2, .project = 4,
       .description = "Dinner"},
  };
  b.Write(folder.path());
  struct Case {
    QStringList options;
    int code;
    std::string out_or_message;  // the rows on success, a part of the message otherwise
  } cases[] = {
      {{"--category", "Food"}, 2,
       "2 categories are named \"Food\": #1 \"Food\", #2 \"Food\"; choose one by its ID, as in --category '#1'"},
      {{"--category", "FOOD"}, 2, "2 categories are named \"FOOD\": #1 \"Food\", #2 \"Food\""},
      {{"--category", "#2"}, 0, "\"Dinner\"\r\n"},
      {{"--category", "fuel"}, 0, ""},
      {{"--account", "Checking"}, 2, "2 accounts are named \"Checking\": #1 \"Checking\", #2 \"Checking\""},
      {{"--account", "#1"}, 0, "\"Lunch\"\r\n"},
      {{"--account", "Checking #2"}, 0, "\"Dinner\"\r\n"},  // as QIF and OFX name it
      {{"--account", "CHECKING #1"}, 0, "\"Lunch\"\r\n"},
      {{"--project", "#4"}, 0, "\"Dinner\"\r\n"},
      {{"--trip", "#9"}, 2, "no trip with the ID #9; the trips: #1 \"Paris\""},
      {{"--balance", "--currency", "usd"}, 0, "-32.5 usd\n"},  // as typed, one matches
      {{"--balance", "--currency", "Usd"}, 2, "2 currencies are named \"Usd\": #1 \"USD\", #2 \"usd\""},
      {{"--balance", "--currency", "#1"}, 0, "-32.5 USD\n"},
  };
  for (const Case& c : cases) {
    const QString trace = c.options.join(' ');
    SCOPED_TRACE(trace.toStdString());
    QStringList arguments = c.options;
    // A balance is one line without columns, so the column option is added just for the cases that
    // export rows.
    if (!c.options.contains("--balance")) arguments << "--columns" << "Description";
    const Result r = RunRuvexport(arguments << Path(folder.path()));
    EXPECT_EQ(r.code, c.code) << r.err;
    if (c.code == 0) {
      EXPECT_EQ(r.out, c.options.contains("--balance") ? c.out_or_message : "\"Description\"\r\n" + c.out_or_message);
    } else {
      EXPECT_EQ(r.out, "");
      EXPECT_NE(r.err.find(c.out_or_message), std::string::npos) << r.err;
    }
  }
}

// Where -o cannot write: exit 1 with the path and the system's reason, and
// nothing put in the way of what was there.
TEST_F(SmallBackup, OutputsThatCannotBeWrittenAreReported) {
  const fixtures::TempFolder devices;
  const fs::path full = fixtures::DeviceNode(devices, "full");
  // Creating a device node can be impossible for an ordinary user or in a container; an empty path
  // says so, and the test is skipped rather than failed.
  if (full.empty()) GTEST_SKIP() << "no device to write to";
  const std::pair<QStringList, std::string> cases[] = {
      {{"-o", Path(full)}, "Could not write file\n" + full.string() + "\nNo space left on device\n"},
      {{"--list", "-o", Path(full)}, "Could not write file\n" + full.string() + "\nNo space left on device\n"},
      {{"-o", "."}, "Could not write file\n.\nIs a folder\n"},
      {{"--balance", "-o", Path(folder_.path())},
       "Could not write file\n" + folder_.path().string() + "\nIs a folder\n"},
  };
  for (const auto& [options, message] : cases) {
    const Result r = Export(options);
    EXPECT_EQ(r.code, 1) << options.join(' ').toStdString();
    EXPECT_EQ(r.err, "ruvexport: " + message);
  }
  // The device must still be a device: replacing the output with a new file, as is done for
  // regular files, would have left an ordinary file under its name.
  EXPECT_TRUE(fs::is_character_file(full));
}

// Shows how each kind of output is treated: a symbolic link is followed and stays a link, a
// hard-linked file is replaced and separated, and a pipe is written directly. Each result is
// compared with the same export taken from standard output.
TEST_F(SmallBackup, OutputThroughLinksOrToADevice) {
  const fixtures::TempFolder elsewhere;
  fixtures::WriteBytes(elsewhere / "kept.csv", {'o', 'l', 'd'});
  fs::create_symlink(elsewhere / "kept.csv", folder_ / "link.csv");
  const Result expected = Export({"--columns", "Description"});
  ASSERT_EQ(expected.code, 0) << expected.err;
  const Result linked = Export({"--columns", "Description", "-o", Path(folder_ / "link.csv")});
  EXPECT_EQ(linked.code, 0) << linked.err;
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.csv"));
  EXPECT_EQ(ReadFile(elsewhere / "kept.csv"), expected.out);
  // A hard-linked file is replaced whole, parted from its other names,
  // which keep what they held; the user is told.
  fixtures::WriteBytes(folder_ / "out.csv", {'o', 'l', 'd'});
  fs::create_hard_link(folder_ / "out.csv", elsewhere / "other.csv");
  const Result parted = Export({"--columns", "Description", "-o", Path(folder_ / "out.csv")});
  EXPECT_EQ(parted.code, 0) << parted.err;
  EXPECT_EQ(parted.err, "ruvexport: " + (folder_ / "out.csv").string() +
                            " had other hard links, which keep its old content; it is a file of its own now\n");
  EXPECT_EQ(ReadFile(folder_ / "out.csv"), expected.out);
  EXPECT_EQ(ReadFile(elsewhere / "other.csv"), "old");
  // A count of 1 confirms that the name now belongs to a new file, and that the other name alone
  // holds the old one.
  EXPECT_EQ(fs::hard_link_count(folder_ / "out.csv"), 1u);
  // A name as long as a name may be.
  const fs::path longest = folder_ / std::string(255, 'n');
  const Result named = Export({"--columns", "Description", "-o", Path(longest)});
  EXPECT_EQ(named.code, 0) << named.err;
  EXPECT_EQ(ReadFile(longest), expected.out);
  // The standard output is a pipe here: written straight, not replaced.
  const Result piped = Export({"--columns", "Description", "-o", "/dev/stdout"});
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(piped.out, expected.out);
}

// Runs `script` in the shell with ruvexport as $0 and `arguments` as "$@".
fixtures::ProcessResult InShell(const std::string& script, std::vector<std::string> arguments) {
  // After -c and the script, the shell takes the next argument as $0 and the rest as "$@". Scripts
  // can therefore run the program with its arguments quoted correctly, without building them into
  // the script text.
  arguments.insert(arguments.begin(), {"-c", script, RUVEXPORT});
  return fixtures::RunProcess("/bin/sh", arguments, {});
}

// Names of a descriptor are written to that descriptor as the shell opened
// it: appended to, or at its position, never replaced.
TEST_F(SmallBackup, OutputsNamingADescriptorWriteToIt) {
  const fs::path file = folder_ / "log.txt";
  const Result expected = Export({"--columns", "Description"});
  const Result listed = Export({"--list"});
  ASSERT_EQ(expected.code, 0) << expected.err;
  // The scripts begin with exec so that the program takes the place of the shell and its exit code
  // is the one returned. The mode chooses between rows and the list as the content to compare.
  struct Case {
    std::string script;  // $F is the file
    std::string mode;
  } cases[] = {
      {"exec \"$0\" \"$@\" -o /dev/stdout >>\"$F\"", "--columns"},
      {"exec \"$0\" \"$@\" -o - >>\"$F\"", "--columns"},
      {"exec \"$0\" \"$@\" -o /dev/stderr 2>>\"$F\"", "--columns"},
      {"exec \"$0\" \"$@\" -o /dev/fd/3 3>>\"$F\"", "--columns"},
      {"exec \"$0\" \"$@\" --output=/proc/self/fd/3 3>>\"$F\"", "--columns"},
      {"exec \"$0\" \"$@\" -o/dev/fd/4 4>>\"$F\"", "--list"},
      {"exec \"$0\" \"$@\" -o \"$F.link\" >>\"$F\"", "--columns"},  // a link to /dev/stdout
      // Names the system resolves to the file itself: known by its identity.
      {"exec \"$0\" \"$@\" -o \"$F.fd\"/1 >>\"$F\"", "--columns"},  // a link to /dev/fd's folder
      {"exec \"$0\" \"$@\" -o /proc/thread-self/fd/1 >>\"$F\"", "--columns"},
      {"exec \"$0\" \"$@\" -o \"$F\" >>\"$F\"", "--list"},
  };
  fs::create_symlink("/dev/stdout", folder_ / "log.txt.link");
  fs::create_symlink("/dev/fd", folder_ / "log.txt.fd");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The earlier line makes each wrong way of writing visible: replacing the file would lose
    // "old", and writing from its start would overwrite it. Only writing through the appending
    // descriptor gives "old" followed by the export.
    fixtures::WriteBytes(file, {'o', 'l', 'd', '\n'});
    std::vector<std::string> arguments = {folder_.path().string()};
    if (c.mode == "--columns") arguments.insert(arguments.begin(), {"--columns", "Description"});
    if (c.mode == "--list") arguments.insert(arguments.begin(), "--list");
    // The path is put into the script without quotes, so the temporary folder's name must contain
    // no spaces or characters special to the shell.
    const fixtures::ProcessResult r = InShell("F=" + file.string() + "; " + c.script, arguments);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(ReadFile(file), "old\n" + (c.mode == "--list" ? listed.out : expected.out));
  }
  // Between what the shell writes before and after, where the descriptor stands.
  const fixtures::ProcessResult r = InShell(
      "{ printf head; \"$0\" \"$@\" -o /dev/stdout; printf tail; } >\"" + file.string() + "\"",
      {"--balance", folder_.path().string()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(ReadFile(file), "head" + Export({"--balance"}).out + "tail");
}

// A file is only ever replaced by a complete new one: in a folder that takes
// no new file the export fails before writing, naming the folder and what
// to do, and a writable file there keeps what it held.
TEST_F(SmallBackup, AnOutputInAFolderThatTakesNoNewFileIsRefusedBeforeWriting) {
  const fixtures::TempFolder closed;
  const fs::path out = closed / "out.csv";
  fixtures::WriteBytes(out, {'o', 'l', 'd'});
  // The file itself is writable by anyone, so the refusal can come only from the folder, whose
  // mode 0555 forbids new entries.
  ASSERT_EQ(chmod(out.c_str(), 0666), 0);
  ASSERT_EQ(chmod(closed.path().c_str(), 0555), 0);
  std::string run = "exec \"$0\" \"$@\"";
  if (geteuid() == 0) {
    // A privileged process writes anywhere: the export runs as nobody.
    run = "exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\" \"$@\"";
    // The other user must be able to enter the backup folder and list it, otherwise the run would
    // fail at loading and never reach the output.
    ASSERT_EQ(chmod(folder_.path().c_str(), 0755), 0);
  }
  const fixtures::ProcessResult r =
      InShell(run, {"--columns", "Description", "-o", out.string(), folder_.path().string()});
  // Permission to write is given back before the checks, so that the temporary folder can be
  // emptied when it goes out of scope.
  chmod(closed.path().c_str(), 0755);
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "ruvexport: Could not write file\n" + out.string() + "\nThe folder " + closed.path().string() +
                       " takes no new file (Permission denied), and a file is only ever replaced by a complete new "
                       "one beside it: allow writing in the folder, or write elsewhere\n");
  EXPECT_EQ(ReadFile(out), "old");
}

// An export of a user's backup folder waits while a synchronisation writes
// it, says what it waits for, and gives up after 10 s.
TEST_F(SmallBackup, AnExportWaitsForASynchronisationWritingItsBackup) {
  using namespace std::chrono_literals;
  const fixtures::TempFolder user;
  const fs::path backup = user / "backup";
  // The lock is taken on the parent folder while the export is given the "backup" folder inside
  // it. The reference export reads the fixture's own folder, which this lock does not cover.
  fs::copy(folder_.path(), backup);
  const Result expected = Export({"--columns", "Description"});
  const std::string waiting =
      "ruvexport: A synchronisation is writing this backup (" + backup.string() + "); waiting for it to finish\n";
  {
    backup::BackupLock sync = backup::BackupLock::Writing(user.path(), [] {});
    ASSERT_TRUE(sync.held()) << sync.status();
    // Releases the lock after 2 s, well within the 10 s limit, so the export should wait and then
    // succeed. The thread uses the lock by reference and must be joined before the block ends and
    // destroys it.
    std::thread finish([&] {
      std::this_thread::sleep_for(2s);
      sync.Release();
    });
    const Result waited = RunRuvexport({"--columns", "Description", Path(backup)});
    finish.join();
    EXPECT_EQ(waited.code, 0);
    EXPECT_EQ(waited.out, expected.out);
    EXPECT_EQ(waited.err, waiting);
  }
  // This lock is held to the end of the test, so the export must run into its limit. The steady
  // clock is used because a change of the system time would upset the measured 10 s.
  const backup::BackupLock sync = backup::BackupLock::Writing(user.path(), [] {});
  const auto start = std::chrono::steady_clock::now();
  const Result refused = RunRuvexport({"--columns", "Description", Path(backup)});
  EXPECT_GE(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, waiting + "ruvexport: Could not open folder\n" + backup.string() +
                             "\nA synchronisation is writing this backup; it was still writing after 10 s: try "
                             "again when it has finished\n");
}

TEST_F(SmallBackup, DescriptorsThatCannotTakeTheOutputAreRefused) {
  // "7>&-" makes sure that descriptor 7 is closed in the program, whatever the test itself has
  // open.
  fixtures::ProcessResult r = InShell("exec \"$0\" \"$@\" 7>&-", {"-o", "/dev/fd/7", folder_.path().string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "ruvexport: Could not write file\n/dev/fd/7\nBad file descriptor\n");
  // One that leads to a database file read, opened for appending.
  const fs::path account = folder_ / "ruv_w_account.pdb";
  const std::string before = ReadFile(account);
  // Appending matters: with a single > the shell would empty the database before the program could
  // refuse. The output is given as "-", so the file can be recognised only by what the descriptor
  // leads to.
  r = InShell("exec \"$0\" \"$@\" -o - >>\"" + account.string() + "\"", {"--list", folder_.path().string()});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("-o names " + account.string() + ", a database file this export reads"), std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(account), before);
}

// Over the file-size limit a write fails, and is reported as a full disk
// is; the signal the limit raises does not end the program unheard.
TEST_F(SmallBackup, TheFileSizeLimitIsReportedLikeAFullDisk) {
  // An export of some KB against a limit of 512 bytes, which the messages fit.
  QStringList columns;
  // Repeating one column is a cheap way to a long export. The header takes 40 * 13 + 39 + 2 = 561
  // bytes, already over 512, and with the four rows the whole comes to 2245.
  for (int i = 0; i < 40; ++i) columns << "Description";
  const std::string wide = columns.join(',').toStdString();
  const std::string limited = "ulimit -f 1; exec \"$0\" \"$@\"";
  const fs::path out = folder_ / "out.txt";
  fixtures::WriteBytes(out, {'o', 'l', 'd'});
  fixtures::ProcessResult r = InShell(limited, {"--columns", wide, "-o", out.string(), folder_.path().string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "ruvexport: Could not write file\n" + out.string() + "\nFile too large\n");
  // The limit was hit while the new content was being written elsewhere, so the file under the
  // final name still holds its old bytes.
  EXPECT_EQ(ReadFile(out), "old");
  // Here the shell opens the file and the program sees only its standard output. It has no path to
  // report, hence the shorter message; the reason is the same.
  r = InShell(limited + " >\"" + out.string() + "\"", {"--columns", wide, folder_.path().string()});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "ruvexport: could not write the output: File too large\n");
}

// Rows, the list and the balance are each tried. With descriptor 1 free, the next file a program
// opens may be given that number, so a closed output has to be detected rather than written to
// blindly.
TEST_F(SmallBackup, AClosedStandardOutputIsSaidToBeClosed) {
  for (const QStringList& options : {QStringList{}, QStringList{"--list"}, QStringList{"--balance"}}) {
    // The shell closes it before it runs the program.
    const Result r = RunProgram("/bin/sh", QStringList{"-c", "exec \"$0\" \"$@\" >&-", RUVEXPORT} + options
                                               << Path(folder_.path()));
    EXPECT_EQ(r.code, 1) << options.join(' ').toStdString();
    EXPECT_EQ(r.err, "ruvexport: could not write the output: the standard output is closed\n");
  }
}

TEST(Ruvexport, HelpAndVersion) {
  const Result help = RunRuvexport({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--balance"), std::string::npos);
  EXPECT_NE(help.out.find("Exit codes"), std::string::npos);
  const Result version = RunRuvexport({"--version"});
  EXPECT_EQ(version.code, 0);
  // Searching backwards from position 0 can match only at the start, so this asks whether the text
  // begins with the program's name without fixing a version.
  EXPECT_EQ(version.out.rfind("ruvexport ", 0), 0u);
}

// The command writes exactly what the viewer's export writes.
TEST(Ruvexport, SampleExportIsTheViewersExport) {
  const Result r = RunRuvexport({"--locale", "en_US", Path(kSample)});
  ASSERT_EQ(r.code, 0) << r.err;
  MoneyData data;
  const outcome::Result<std::int32_t> loaded = data.Load(kSample.string(), 2);
  ASSERT_TRUE(loaded) << loaded.failure().message;
  // Apart from the locale the view state keeps its defaults, so the comparison holds only while
  // the command's defaults for precision, delimiter and filters agree with those of the viewer.
  viewer_view::ViewState state;
  state.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  viewer_view::ColumnList columns;
  viewer_view::AppendDefaultColumns(columns, viewer_view::KindBit(viewer_view::ListKind::Export));
  std::string expected;
  // The export hands over its text in pieces; the function collects them and returns true through
  // the comma operator to say that the piece was taken.
  viewer_export::WriteExport(data, state, columns, [&](std::string_view b) { return expected.append(b), true; });
  EXPECT_EQ(r.out, expected);
  // A row written out in full guards against both exports changing in the same way. It also shows
  // that totals use the unrounded rate: -240.0 times the displayed 0.9 would be -216.0, not
  // -213.9.
  EXPECT_NE(r.out.find("\"5/17/01\",\"Hotel du Nord\",\"EUR\",\"-240.0\",\"0.9\",\"-213.9\",\"Visa Card\",\"Travel\","
                       "\"Paris 2001\",\"None\",\"None\",\"3 nights||breakfast included\",\"No\",\"Yes\",\"No\"\r\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("\"Invoice 12\"\" display mount\""), std::string::npos);
}

// No --generation is given in these runs, so the program has to tell from the file names which set
// a folder holds. The upper-case copy must list exactly as the original does.
TEST(Ruvexport, GenerationFromTheFilesWhateverTheirCase) {
  fixtures::TempFolder upper;
  for (const auto& entry : fs::directory_iterator(kSample)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fs::copy_file(entry.path(), upper / name);
  }
  const Result current = RunRuvexport({"--list", Path(kSample)});
  const Result copied = RunRuvexport({"--list", Path(upper.path())});
  EXPECT_EQ(copied.code, 0) << copied.err;
  EXPECT_EQ(copied.out, current.out);

  const Result first = RunRuvexport({"--list", Path(fs::path(SAMPLE_DIR) / "first-generation")});
  EXPECT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out.rfind("Transactions: 54, repeating: 0\n", 0), 0u) << first.out;

  // Both sets in one folder: the current one wins.
  for (const auto& entry : fs::directory_iterator(fs::path(SAMPLE_DIR) / "first-generation")) {
    fs::copy_file(entry.path(), upper / entry.path().filename());
  }
  // If the first-generation files had been chosen, the listing would begin with their 54
  // transactions; equality with the earlier listing shows that the current set was read.
  EXPECT_EQ(RunRuvexport({"--list", Path(upper.path())}).out, current.out);
}

}  // namespace
