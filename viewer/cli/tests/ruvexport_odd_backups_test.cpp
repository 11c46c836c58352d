// ruvexport on backups a handheld can hold that finance programs trip
// over: amounts that are no number or very large, accounts without a
// record or sharing a name, transfers to nowhere, dates far apart; and
// what it says about them on standard error and in its exit code.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "formats/pdb/database_files.h"
#include "formats/pdb/day_count.h"
#include "formats/pdb/pdb.h"
#include "testing/fixtures.h"
#include "viewer/cli/tests/run_ruvexport.h"

namespace {

namespace fs = std::filesystem;
using namespace cli_testing;

// Days are counted from 1904-01-01 as day 0 and held in 16 bits, so the last day that fits is
// 2083-06-05 (65535). The cast would silently wrap a later date: 2083-06-06 would come out as 0,
// which the tests below use as "no date".
std::uint16_t Day(int year, int month, int day) {
  return static_cast<std::uint16_t>(pdb::DateToDays(year, month, day));
}

// Longer than the 255 characters an OFX memo may have, so OFX has to cut it, while QIF is expected
// to carry all 300.
const std::string kLongNote(300, 'n');

// Each test starts from this one backup, freshly written to the folder, so a test may alter or
// overwrite its files without affecting the others.
class OddBackup : public BackupFolderTest {
 protected:
  // Accounts 1 and 2 share a name, and accounts 7 and 9 are used by transactions but have no
  // record. 9 owns a transaction, while 7 is only the far side of a transfer, and the exports
  // treat the two differently.
  void SetUp() override {
    fixtures::SecondGenerationBackup b;
    b.currencies = {{1, "USD", 1.0, true}, {2, "Euro", 1.25}};
    b.accounts = {{1, "Checking", 1}, {2, "Checking", 1}, {3, "Savings", 1}};
    // The order matters: the expected messages name a transaction by its record ID, which follows
    // its place here, so "Broken" is 2 and "Infinite rate" is 3. A new entry belongs at the end,
    // or those IDs shift. "Infinite rate" has a finite amount of -1; what cannot be written comes
    // from its rate.
    b.transactions = {
        {.account = 1, .date = Day(2002, 2, 2), .amount = -12.5, .currency = 1, .description = "Lunch"},
        {.account = 1, .date = Day(2002, 2, 3), .amount = std::nan(""), .currency = 1, .description = "Broken"},
        {.account = 3, .date = Day(2002, 2, 4), .amount = -1, .rate = std::numeric_limits<double>::infinity(),
         .currency = 2, .description = "Infinite rate"},
        {.account = 9, .date = Day(2002, 2, 5), .amount = -5, .currency = 1, .description = "Lost"},
        {.account = 1, .transfer = 2, .date = Day(2002, 2, 6), .amount = -20, .currency = 1,
         .description = "Between namesakes"},
        {.account = 3, .date = Day(2002, 2, 7), .amount = 1e16, .currency = 1, .description = "Huge"},
        {.account = 3, .transfer = 7, .date = Day(2002, 2, 8), .amount = -3, .currency = 1,
         .description = "To nowhere"},
        {.account = 3, .date = Day(2031, 1, 1), .amount = -1, .currency = 1, .description = "Future",
         .note = kLongNote},
        {.account = 1, .date = 0, .amount = -2, .currency = 1, .description = "Undated"},
    };
    // The dates are the first and last that still count as dates: 1904-01-02 is day 1, as 0 means
    // none, and 2083-06-05 is day 65535.
    b.repeating = {{.account = 1, .date = Day(1904, 1, 2), .amount = -50, .currency = 1, .repeat_kind = 3,
                    .repeat_every = 1, .repeat_end = Day(2083, 6, 5), .description = "Rent"}};
    b.Write(folder_.path());
  }
};

// Compared whole against standard error, so wording, order and line breaks all count. The QIF and
// OFX exports of the full backup share it. The left-out transactions are listed under the names
// the export gives their accounts, hence "Checking #1" and not "Checking".
const std::string kNotes =
    "ruvexport: 2 transactions left out, as an amount is not a number or infinite, which no finance program can "
    "hold:\n"
    "  account \"Checking #1\", 2002-02-03, \"Broken\", record ID 2\n"
    "  account \"Savings\", 2002-02-04, \"Infinite rate\", record ID 3\n"
    "ruvexport: transactions of accounts without an account record are written under accounts of their own:\n"
    "  #9 as \"Missing account #9\"\n"
    "ruvexport: transfers with accounts that have no account record (#7) are written once, without a link\n"
    "ruvexport: accounts that share a name, which a finance program would merge, are written with their IDs:\n"
    "  \"Checking\" as \"Checking #1\", \"Checking #2\"\n";

// The file is written and committed without what it cannot hold, each
// such transaction named, and the exit code says so.
TEST_F(OddBackup, QifLeavesOutWhatItCannotHoldAndExitsThree) {
  const fs::path out = folder_ / "books.qif";
  // Content from before the run shows that an existing file is replaced: the comparison of the
  // whole file below would fail if any of it were left.
  fixtures::WriteBytes(out, {'o', 'l', 'd'});
  const Result r = Run({"--format", "qif", "-o", Path(out)});
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.err, kNotes);
  // The transfer between the namesakes appears once in each account, -20.00 in #1 and 20.00 in #2,
  // each linked to the other's new name. The one to account 7 has a single side, with a memo in
  // place of the link. Entries keep the order of the records, so "Undated", written as day 0 or
  // 01/01/1904, comes after the 2002 dates. The account made up for #9 follows the real ones.
  EXPECT_EQ(ReadFile(out),
            "!Account\r\nNChecking #1\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "D02/02/2002\r\nT-12.50\r\nPLunch\r\n^\r\n"
            "D02/06/2002\r\nT-20.00\r\nPBetween namesakes\r\nL[Checking #2]\r\n^\r\n"
            "D01/01/1904\r\nT-2.00\r\nPUndated\r\n^\r\n"
            "!Account\r\nNChecking #2\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "D02/06/2002\r\nT20.00\r\nPBetween namesakes\r\nL[Checking #1]\r\n^\r\n"
            "!Account\r\nNSavings\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "D02/07/2002\r\nT10000000000000000.00\r\nPHuge\r\n^\r\n"
            "D02/08/2002\r\nT-3.00\r\nPTo nowhere\r\nMTransfer to missing account #7\r\n^\r\n"
            "D01/01/2031\r\nT-1.00\r\nPFuture\r\nM" +
                kLongNote +
                "\r\n^\r\n"
                "!Account\r\nNMissing account #9\r\nTBank\r\nDNo account record on the handheld\r\n^\r\n"
                "!Type:Bank\r\n"
                "D02/05/2002\r\nT-5.00\r\nPLost\r\n^\r\n");

  // Standard output the same; the list keeps the rows as the window shows them.
  const Result to_stdout = Run({"--format", "qif"});
  EXPECT_EQ(to_stdout.code, 3);
  EXPECT_EQ(to_stdout.out, ReadFile(out));
  // The account is chosen by ID, which stays unambiguous although two accounts are called
  // "Checking". CSV can hold "NAN" as text, so nothing is left out and the exit code is 0 with no
  // messages.
  const Result csv = Run({"--columns", "Description,Total amount", "--account", "#1"});
  EXPECT_EQ(csv.code, 0) << csv.err;
  EXPECT_EQ(csv.err, "");
  EXPECT_NE(csv.out.find("\"Broken\",\"NAN\"\r\n"), std::string::npos) << csv.out;
}

TEST_F(OddBackup, OfxLeavesOutWhatItCannotHoldAndSaysWhatItChanged) {
  const Result r = Run({"--format", "ofx"});
  EXPECT_EQ(r.code, 3);
  // The memo message comes after the shared ones and counts one memo, since only the "Future" note
  // is over the limit.
  EXPECT_EQ(r.err, kNotes +
                       "ruvexport: 1 memo was cut to the 255 characters OFX allows (or the 390 bytes libofx keeps); "
                       "--format csv writes whole notes\n");
  // The angle brackets tie the match to a whole element value, so these letters inside a name or
  // memo would not count.
  for (const char* amount : {">NAN<", ">INF<", ">-INF<"}) EXPECT_EQ(r.out.find(amount), std::string::npos) << amount;
  // An account without a record has its ID prefixed, which keeps it apart from real accounts,
  // whose ACCTID is the plain number.
  EXPECT_NE(r.out.find("<ACCTID>MISSING-9</ACCTID>"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("<TRNAMT>10000000000000000.00</TRNAMT>"), std::string::npos) << r.out;
  // The balance of Savings is 1e16 - 3 - 1 = 9999999999999996. Doubles of this size are two apart,
  // and this even value is one of them. The transaction with the infinite rate must stay out of
  // the sum too, or no finite balance would remain.
  EXPECT_NE(r.out.find("<BALAMT>9999999999999996.00</BALAMT>"), std::string::npos) << r.out;
}

// --list and --account know the accounts by the names the exports give them.
TEST_F(OddBackup, AccountsAreListedAndChosenByTheNamesExportsGive) {
  const Result list = Run({"--list"});
  EXPECT_EQ(list.code, 0) << list.err;
  // "Currencies:" directly after account 9 shows that account 7 is not listed: it owns no
  // transactions and is only named by a transfer.
  EXPECT_NE(list.out.find("Accounts:\n"
                          "     1  Checking #1 (USD)\n"
                          "     2  Checking #2 (USD)\n"
                          "     3  Savings (USD)\n"
                          "     9  Missing account #9 (no account record)\n"
                          "Currencies:"),
            std::string::npos)
      << list.out;
  // Letter case is ignored, and the number in the name picks one namesake without the other. The
  // exit code is 0 here because both left-out transactions belong to accounts 1 and 3, outside the
  // choice.
  for (const char* name : {"Checking #2", "checking #2"}) {
    const Result r = Run({"--format", "qif", "--account", name});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("NChecking #2\r\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("NChecking #1\r\n"), std::string::npos) << r.out;
  }
  // The name made up by the export and the bare ID both reach an account that has no record.
  for (const char* name : {"Missing account #9", "#9"}) {
    const Result r = Run({"--format", "ofx", "--account", name});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("<ACCTID>MISSING-9</ACCTID>"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("<ACCTID>1</ACCTID>"), std::string::npos) << r.out;
  }
  // The made-up name also works for the CSV list, which here holds the single transaction of
  // account 9.
  const Result csv = Run({"--account", "Missing account #9", "--columns", "Description"});
  EXPECT_EQ(csv.out, "\"Description\"\r\n\"Lost\"\r\n") << csv.err;
}

// Dates that spreadsheets and ledgers read without guessing a century,
// in the list's export and the repeating one; day 0 stays "NA".
TEST_F(OddBackup, IsoDatesForSpreadsheets) {
  // The en_US locale is given as well to show that iso wins over the locale's date form.
  const Result r = Run({"--dates", "iso", "--locale", "en_US", "--columns", "Date,Description"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "\"Date\",\"Description\"\r\n\"2002-02-02\",\"Lunch\"\r\n\"2002-02-03\",\"Broken\"\r\n"
            "\"2002-02-04\",\"Infinite rate\"\r\n\"2002-02-05\",\"Lost\"\r\n\"2002-02-06\",\"Between namesakes\"\r\n"
            "\"2002-02-07\",\"Huge\"\r\n\"2002-02-08\",\"To nowhere\"\r\n\"2031-01-01\",\"Future\"\r\n"
            "\"NA\",\"Undated\"\r\n");
  // The value is taken in capitals too. Both ends of the range are the outermost days the format
  // can hold, and neither may turn into "NA".
  const Result repeating = Run({"--dates", "ISO", "--repeating", "--columns", "Repeat"});
  EXPECT_EQ(repeating.code, 0) << repeating.err;
  EXPECT_EQ(repeating.out, "\"Repeat\"\r\n\"1904-01-02 - 2083-06-05, Monthly\"\r\n");
  // The locale's own two-digit years stay the default.
  EXPECT_NE(Run({"--locale", "en_US", "--columns", "Date"}).out.find("\"1/1/31\""), std::string::npos);
  // Naming the default explicitly must change nothing.
  EXPECT_EQ(Run({"--dates", "locale", "--locale", "en_US", "--columns", "Date"}).out,
            Run({"--locale", "en_US", "--columns", "Date"}).out);
}

TEST_F(OddBackup, CurrencyCodesForNamesThatAreNone) {
  // Written over the backup from SetUp, so the exact check of standard error below sees none of
  // its odd accounts or amounts.
  fixtures::SecondGenerationBackup b;
  b.currencies = {{1, "Dollar", 1.0, true}, {2, "Euro", 1.25}, {3, "Yen", 0.01}};
  b.accounts = {{1, "Checking", 1}, {2, "Konto", 2}, {3, "Tokyo", 3}};
  b.transactions = {{.account = 3, .date = Day(2002, 2, 2), .amount = -4500, .currency = 3, .description = "Ramen"}};
  b.Write(folder_.path());
  // One code is given by currency name and one by "#" and ID. "Dollar" gets none, so it falls back
  // to USD with a message, which alone does not raise the exit code.
  const Result r = Run({"--format", "ofx", "--currency-code", "Euro=EUR", "--currency-code", "#3=JPY"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err,
            "ruvexport: no ISO 4217 code for the currency \"Dollar\": its accounts are written in USD "
            "(--currency-default CODE chooses another; --currency-code NAME=CODE names a currency's own)\n");
  const std::size_t tokyo = r.out.find("<ACCTID>3</ACCTID>");
  ASSERT_NE(tokyo, std::string::npos);
  // CURDEF stands before the account ID in an OFX statement, so the search runs backwards from the
  // ID.
  EXPECT_NE(r.out.rfind("<CURDEF>JPY</CURDEF>", tokyo), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("<CURDEF>EUR</CURDEF>"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Currency: Yen"), std::string::npos) << r.out;

  // The first three are malformed in different ways: no "=", a code in small letters, an empty
  // name. "Peso=MXN" is well formed but names a currency the backup lacks. The rest are options
  // that do not fit the format, or a bad value.
  const std::pair<QStringList, std::string> refused[] = {
      {{"--format", "ofx", "--currency-code", "Euro"}, "--currency-code takes NAME=CODE"},
      {{"--format", "ofx", "--currency-code", "Euro=eur"}, "--currency-code takes NAME=CODE"},
      {{"--format", "ofx", "--currency-code", "=EUR"}, "--currency-code takes NAME=CODE"},
      {{"--format", "ofx", "--currency-code", "Peso=MXN"}, "no currency named \"Peso\""},
      {{"--format", "qif", "--currency-code", "Euro=EUR"}, "--currency-code goes with --format ofx or ofx2"},
      {{"--format", "qif", "--dates", "iso"}, "--format qif does not take --dates"},
      {{"--dates", "us"}, "--dates takes locale or iso, not \"us\""},
  };
  for (const auto& [arguments, message] : refused) {
    const Result bad = Run(arguments);
    EXPECT_EQ(bad.code, 2) << arguments.join(' ').toStdString();
    // A refused command line must leave standard output empty, so that a script never picks up
    // half an export.
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find(message), std::string::npos) << bad.err;
  }
}

// The same backup gives the same bytes: DTSERVER is the time the backup
// was made, or $SOURCE_DATE_EPOCH, which must be a time the file can hold.
TEST_F(OddBackup, TheServerTimeIsTheBackupsUnlessGiven) {
  // A value inherited from the environment would take precedence over the file times set up below.
  qunsetenv("SOURCE_DATE_EPOCH");
  const std::chrono::sys_seconds made =
      std::chrono::sys_days{std::chrono::year{2003} / 4 / 5} + std::chrono::hours{6} + std::chrono::minutes{7};
  const auto at = std::chrono::file_clock::from_sys(made);
  // Set after SetUp has written the files, as writing would renew their times. One file is then
  // made a day older, so the expected DTSERVER shows that a single older file does not decide the
  // time.
  for (const auto& entry : fs::directory_iterator(folder_.path())) fs::last_write_time(entry.path(), at);
  fs::last_write_time(folder_ / "ruv_w_trip.pdb", at - std::chrono::hours{24});
  const Result first = Run({"--format", "ofx"});
  EXPECT_NE(first.out.find("<DTSERVER>20030405060700</DTSERVER>"), std::string::npos) << first.out;
  EXPECT_EQ(Run({"--format", "ofx"}).out, first.out);

  // A null server marks a value that must be refused. The accepted ones still give 3, not 0,
  // because this backup always has transactions left out. 253402300799 is the last second of the
  // year 9999; one more would need a five-digit year. The twenty-digit value does not fit 64 bits,
  // and the others contain something besides digits.
  const struct {
    const char* value;
    int code;
    const char* server;
  } cases[] = {
      {"253402300799", 3, "99991231235959"}, {"0", 3, "19700101000000"},   {"253402300800", 2, nullptr},
      {"12abc", 2, nullptr},                 {"-5", 2, nullptr},           {" 5", 2, nullptr},
      {"5 ", 2, nullptr},                    {"99999999999999999999", 2, nullptr},
  };
  for (const auto& c : cases) {
    qputenv("SOURCE_DATE_EPOCH", c.value);
    const Result r = Run({"--format", "ofx"});
    EXPECT_EQ(r.code, c.code) << c.value;
    if (c.server != nullptr) {
      EXPECT_NE(r.out.find(std::string("<DTSERVER>") + c.server + "</DTSERVER>"), std::string::npos) << c.value;
    } else {
      EXPECT_EQ(r.out, "") << c.value;
      EXPECT_NE(r.err.find(std::string("SOURCE_DATE_EPOCH takes the seconds since 1970 in digits, up to "
                                       "253402300799 (9999-12-31), not \"") +
                           c.value + "\""),
                std::string::npos)
          << r.err;
    }
  }
}

// Entries the handheld marks deleted stay as the viewer shows them, and
// the export says so once.
TEST_F(OddBackup, DeletedEntriesAreWrittenAndNamed) {
  for (const char* file : {"ruv_w_account.pdb", "ruv_w_currency.pdb"}) {
    auto db = pdb::ParsePdb(*pdb::ReadWholeFile(folder_ / file));
    // The last records are Savings (3) and Euro (2), the entries the message below names. Setting
    // the bit with "or" keeps the record's other attributes.
    db->records.back().attributes |= pdb::record_attr::kDeleted;
    fixtures::WriteDatabase(folder_ / file, *db);
  }
  const Result r = Run({"--format", "qif"});
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.out.find("NSavings\r\n"), std::string::npos);
  // Searched for rather than compared whole, since the messages about the odd transactions are
  // printed as well.
  EXPECT_NE(r.err.find("ruvexport: entries the handheld marks deleted are written as the viewer shows them: "
                       "account \"Savings\" (#3), currency \"Euro\" (#2)\n"),
            std::string::npos)
      << r.err;
}

// Needs no backup, so it runs the program directly instead of through the fixture.
TEST(RuvexportHelp, NamesEveryExitCodeAndTheNewOptions) {
  const Result help = RunRuvexport({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const char* text : {"0 success", "1 the folder", "2 bad usage", "3 the output was written", "--dates",
                           "--currency-code"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
