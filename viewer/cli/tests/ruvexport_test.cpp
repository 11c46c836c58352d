// ruvexport run as a process on the bundled sample and on small backups.
#include <gtest/gtest.h>

#include <filesystem>

#include "handheld/day_count.h"
#include "handheld/record_layouts.h"
#include "testing/fixtures.h"
#include "viewer/cli/tests/run_ruvexport.h"
#include "viewer/view/columns.h"
#include "viewer/view/export_list.h"

namespace {

namespace fs = std::filesystem;
using namespace cli_testing;

std::uint16_t Day(int year, int month, int day) {
  return static_cast<std::uint16_t>(handheld::DateToDays(year, month, day));
}

// Two accounts in dollars, a euro purchase, a transfer, a note, a name in
// Windows-1252 and one repeating transaction.
class SmallBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace m = handheld::marks;
    fixtures::SecondGenerationBackup b;
    b.currencies = {{1, "USD", 1.0, true}, {2, "EUR", 1.25}};
    b.accounts = {{1, "Checking", 1}, {2, "Savings", 1}};
    b.categories = {{1, "Food"}, {2, "Caf\xE9s"}};
    b.trips = {{1, "Paris"}};
    b.projects = {{1, "Garden"}};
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
    b.repeating = {{.account = 1, .date = Day(1999, 1, 1), .amount = -50, .currency = 1, .repeat_kind = 3,
                    .repeat_every = 1, .description = "Rent"}};
    b.Write(folder_.path());
  }

  Result Export(QStringList arguments) {
    arguments << Path(folder_.path());
    return RunRuvexport(arguments);
  }

  fixtures::TempFolder folder_;
};

TEST_F(SmallBackup, ExportsTheListOfAnAccountToAFile) {
  const fs::path out = folder_ / "out.txt";
  fixtures::WriteBytes(out, {'o', 'l', 'd'});
  const Result r = Export({"--locale", "en_US", "--precision", "2", "--account", "Checking", "--delimiter", "^",
                           "--columns", "Date, Description,Amount,Total amount,Category,Note,Cleared", "-o",
                           Path(out)});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile(out),
            "\"Date\",\"Description\",\"Amount\",\"Total amount\",\"Category\",\"Note\",\"Cleared\"\r\n"
            "\"3/1/99\",\"Groceries\",\"-12.50\",\"-12.50\",\"Food\",\"milk^eggs\",\"Yes\"\r\n"
            "\"3/2/99\",\"Saving\",\"-100.00\",\"-100.00\",\"None\",\" \",\"No\"\r\n"
            "\"4/1/99\",\"Salary\",\"1000.00\",\"1000.00\",\"None\",\" \",\"No\"\r\n");
}

TEST_F(SmallBackup, TransferSeenFromTheOtherAccountInUtf8) {
  const Result r = Export({"--locale", "de_DE", "--account", "savings", "--utf8", "--columns",
                           "Description,Category,Amount,Rate,Total amount,Receipt"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out,
            "\"Description\",\"Category\",\"Amount\",\"Rate\",\"Total amount\",\"Receipt\"\r\n"
            "\"Saving\",\"None\",\"100,0\",\"1,0\",\"100,0\",\"No\"\r\n"
            "\"12\"\" pipe\",\"Caf\xC3\xA9s\",\"-8,3\",\"1,3\",\"-10,3\",\"Yes\"\r\n");
}

TEST_F(SmallBackup, FiltersSelectTheRows) {
  const std::pair<QStringList, std::string> cases[] = {
      {{"--cleared", "no", "--from", "1999-03-02", "--to", "1999-03-31"}, "\"Saving\"\r\n\"12\"\" pipe\"\r\n"},
      {{"--category", "none"}, "\"Saving\"\r\n\"Salary\"\r\n"},
      {{"--category", QString::fromUtf8("caf\u00E9s")}, "\"12\"\" pipe\"\r\n"},
      {{"--project", "Garden", "--billable", "yes"}, "\"Salary\"\r\n"},
      {{"--receipt", "YES"}, "\"12\"\" pipe\"\r\n"},
      {{"--trip", "Paris"}, ""},
      {{"--repeating"}, "\"Rent\"\r\n"},
  };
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

TEST_F(SmallBackup, BalanceAsTheWindowShowsIt) {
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

TEST_F(SmallBackup, ErrorsGoToStandardErrorWithTheirExitCode) {
  const fs::path missing = folder_ / "nothing here";
  const fs::path out = folder_ / "kept.txt";
  fixtures::WriteBytes(out, {'o', 'l', 'd'});
  struct Case {
    QStringList arguments;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {{Path(missing)}, 1, "Could not open file\n" + (missing / "ruv_w_db.pdb").string()},
      {{"--generation", "1", Path(folder_.path())}, 1, "Could not open file\n"},
      {{"--account", "Nobody", Path(folder_.path())}, 2, "the accounts: \"Checking\", \"Savings\""},
      {{"--category", "Drinks", Path(folder_.path())}, 2, "the categories: \"Food\", \"Caf\xC3\xA9s\""},
      {{"--trip", "Rome", Path(folder_.path())}, 2, "no trip named \"Rome\""},
      {{"--balance", "--currency", "CHF", Path(folder_.path())}, 2, "the currencies: \"USD\", \"EUR\""},
      {{"--currency", "EUR", Path(folder_.path())}, 2, "--currency goes with --balance"},
      {{"--columns", "Date,Colour", Path(folder_.path())}, 2, "no column \"Colour\""},
      {{"--repeating", "--columns", "Date", Path(folder_.path())}, 2, "no column \"Date\" in repeating exports"},
      {{"--generation", "3", Path(folder_.path())}, 2, "--generation takes 1 or 2"},
      {{"--cleared", "maybe", Path(folder_.path())}, 2, "--cleared takes yes or no"},
      {{"--from", "2001-02-30", Path(folder_.path())}, 2, "--from takes a date"},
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
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\r'), std::string::npos);
  }
  EXPECT_EQ(ReadFile(out), "old");
}

TEST(Ruvexport, HelpAndVersion) {
  const Result help = RunRuvexport({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--balance"), std::string::npos);
  EXPECT_NE(help.out.find("Exit codes"), std::string::npos);
  const Result version = RunRuvexport({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("ruvexport ", 0), 0u);
}

// The command writes exactly what the viewer's export writes.
TEST(Ruvexport, SampleExportIsTheViewersExport) {
  const Result r = RunRuvexport({"--locale", "en_US", Path(kSample)});
  ASSERT_EQ(r.code, 0) << r.err;
  MoneyData data;
  std::string message;
  ASSERT_NE(data.Load(kSample.string(), 2, message), kLoadFailed) << message;
  viewer_view::ViewState state;
  state.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  viewer_view::ColumnList columns;
  viewer_view::AppendDefaultColumns(columns, viewer_view::KindBit(viewer_view::ListKind::Export));
  std::string expected;
  viewer_view::WriteExport(data, state, columns, [&](std::string_view b) { return expected.append(b), true; });
  EXPECT_EQ(r.out, expected);
  EXPECT_NE(r.out.find("\"5/17/01\",\"Hotel du Nord\",\"EUR\",\"-240.0\",\"0.9\",\"-213.9\",\"Visa Card\",\"Travel\","
                       "\"Paris 2001\",\"None\",\"None\",\"3 nights||breakfast included\",\"No\",\"Yes\",\"No\"\r\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("\"Invoice 12\"\" display mount\""), std::string::npos);
}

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
  EXPECT_EQ(RunRuvexport({"--list", Path(upper.path())}).out, current.out);
}

}  // namespace
