#include "viewer/export/qif_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/backup/backup_file.h"
#include "viewer/export/export_list.h"
#include "testing/fixtures.h"
#include "testing/view_fixture.h"

namespace viewer_export {
namespace {

using namespace view_testing;

std::string Qif(const MoneyData& data, const viewer_view::ViewState& state, const QifOptions& options = {},
                ExportSummary* summary = nullptr) {
  return Written([&](const Sink& sink) { return WriteQif(data, state, sink, options, summary); });
}

// The transfer joins a dollar and a euro account: unlinked, each side with
// its own amount and the other's in the memo.
constexpr char kCheckingBlock[] =
    "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n"
    "D03/01/1999\r\nT-12.50\r\nPGroceries\r\nMmilk|eggs\r\nLFood\r\nC*\r\n^\r\n"
    "D03/02/1999\r\nT-100.00\r\nPTo the euro account\r\nMTransfer: Euro (80.00 EUR)\r\n^\r\n"
    "D03/05/1999\r\nT-45.50\r\nPGarden centre: tools, seeds and a new hose\r\n"
    "Mline one|line two; Billable\r\nL/Garden\r\n^\r\n";
constexpr char kSavingsBlock[] = "!Account\r\nNSavings\r\nTBank\r\n^\r\n!Type:Bank\r\n";
constexpr char kEuroBlock[] =
    "!Account\r\nNEuro\r\nTBank\r\n^\r\n!Type:Bank\r\n"
    "D03/02/1999\r\nT80.00\r\nPTo the euro account\r\nMTransfer: Checking (-100.00 USD)\r\n^\r\n"
    "D03/03/1999\r\nT-8.25\r\nPCaf\xC3\xA9 \"Au Lapin\" & <Bar>\r\nMTrip: Paris; Receipt\r\nLCaf\xC3\xA9s\r\n^\r\n";

class QifTest : public ::testing::Test {
 protected:
  void SetUp() override { Books(data_); }

  MoneyData data_;
  viewer_view::ViewState state_ = UsState();
};

// Each account's list in its own currency, every account with or without rows.
TEST_F(QifTest, EveryAccountInDataSetOrder) {
  ExportSummary summary;
  EXPECT_EQ(Qif(data_, state_, {}, &summary), std::string(kCheckingBlock) + kSavingsBlock + kEuroBlock);
  EXPECT_EQ(summary.rows, 5u);  // the transfer in both accounts
  EXPECT_TRUE(summary.renamed.empty());
}

TEST_F(QifTest, RowsAreThoseOfTheListOfTheSelectedAccount) {
  viewer_view::ViewState euro = state_;
  euro.AccountId = kEuroAccount;
  EXPECT_EQ(Qif(data_, euro), kEuroBlock);

  // The kind is always the ordinary transactions, whatever the window shows.
  AddRecord(data_, [] {
    MV_RECORD r = Payment(-50, "Rent");
    r.repeating = 1;
    return r;
  }());
  euro.RepeatMode = true;
  EXPECT_EQ(Qif(data_, euro), kEuroBlock);

  viewer_view::ViewState cleared = state_;
  cleared.AccountId = kChecking;
  cleared.filter.FilterCleared = 1;
  EXPECT_EQ(Qif(data_, cleared),
            "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "D03/01/1999\r\nT-12.50\r\nPGroceries\r\nMmilk|eggs\r\nLFood\r\nC*\r\n^\r\n");
  cleared.FilterActive = false;
  EXPECT_EQ(Qif(data_, cleared), kCheckingBlock);

  // A named account without rows still has its block; a data set without
  // accounts gives an empty file.
  viewer_view::ViewState savings = state_;
  savings.AccountId = kSavings;
  ExportSummary summary;
  EXPECT_EQ(Qif(data_, savings, {}, &summary), kSavingsBlock);
  EXPECT_EQ(summary.rows, 0u);
  MoneyData empty;
  EXPECT_EQ(Qif(empty, state_), "");
}

// A transfer within one currency keeps its link, alone in L: its category
// and project go into the memo, where no importer counts money moved
// under them; "once" writes it only in the account whose record it is.
TEST_F(QifTest, TransfersWithinOneCurrencyAreLinked) {
  MoneyData data;
  Household(data);
  MV_RECORD r = Payment(-30, "Savings plan");
  r.transfer = kSavings;
  r.category = 2;
  r.project = 5;
  AddRecord(data, r, "monthly");
  viewer_view::ViewState state = state_;
  state.AccountId = kChecking;
  const std::string checking = Qif(data, state);
  state.AccountId = kSavings;
  const std::string savings = Qif(data, state);
  EXPECT_NE(checking.find("T-30.00\r\nPSavings plan\r\nMmonthly; Category: Rent; Project: Garden\r\nL[Savings]\r\n^"),
            std::string::npos)
      << checking;
  EXPECT_NE(savings.find("T30.00\r\nPSavings plan\r\nMmonthly; Category: Rent; Project: Garden\r\nL[Checking]\r\n^"),
            std::string::npos)
      << savings;

  ExportSummary summary;
  const std::string once = Qif(data, UsState(), {TransferRows::kOnce}, &summary);
  EXPECT_EQ(summary.rows, 1u);
  EXPECT_NE(once.find("L[Savings]"), std::string::npos) << once;
  EXPECT_EQ(once.find("L[Checking]"), std::string::npos) << once;
  state.AccountId = kSavings;
  EXPECT_EQ(Qif(data, state, {TransferRows::kOnce}), kSavingsBlock);
  // Between currencies each account keeps its own amount, "once" or not,
  // and no L at all.
  EXPECT_EQ(Qif(data_, state_, {TransferRows::kOnce}), std::string(kCheckingBlock) + kSavingsBlock + kEuroBlock);
  r.transfer = kEuroAccount;
  AddRecord(data, r);
  state.AccountId = kEuroAccount;
  EXPECT_NE(Qif(data, state, {TransferRows::kOnce})
                .find("T30.00\r\nPSavings plan\r\nMCategory: Rent; Project: Garden; Transfer: Checking (-30.00 USD)\r\n^"),
            std::string::npos)
      << Qif(data, state);
}

// QIF has no escape: where an importer would split a name, a look-alike
// stands, and each name so changed is reported once.
TEST_F(QifTest, NamesWithCharactersImportersSplitOnTakeLookAlikes) {
  MoneyData data;
  Household(data);
  backup::CopyField(data.accounts[0].name, "[Brackets] ^caret");
  backup::CopyField(data.accounts[1].name, "Savings \xE9t\xE9");
  AddName(data.categories, 3, "Travel/Air");
  AddName(data.categories, 4, "Food:Groceries\tweekly");
  AddName(data.projects, 6, "A/B\x81");
  MV_RECORD air = Payment(-1, "Flight A/B: [x]");
  air.category = 3;
  air.project = 6;
  AddRecord(data, air);
  MV_RECORD food = Payment(-2, "Food");
  food.category = 4;
  AddRecord(data, food);
  AddRecord(data, air);
  MV_RECORD transfer = Payment(-3, "Move");
  transfer.transfer = kSavings;
  AddRecord(data, transfer);
  viewer_view::ViewState state = state_;
  state.AccountId = kChecking;
  ExportSummary summary;
  const std::string qif = Qif(data, state, {}, &summary);
  EXPECT_EQ(qif,
            "!Account\r\nN\uFF3BBrackets\uFF3D \u02C6caret\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "D03/01/1999\r\nT-1.00\r\nPFlight A/B: [x]\r\nLTravel\u2215Air/A\u2215B|\r\n^\r\n"
            "D03/01/1999\r\nT-2.00\r\nPFood\r\nLFood\u2236Groceries|weekly\r\n^\r\n"
            "D03/01/1999\r\nT-1.00\r\nPFlight A/B: [x]\r\nLTravel\u2215Air/A\u2215B|\r\n^\r\n"
            "D03/01/1999\r\nT-3.00\r\nPMove\r\nL[Savings \xC3\xA9t\xC3\xA9]\r\n^\r\n");
  const std::vector<std::pair<std::string, std::string>> renamed = {
      {"[Brackets] ^caret", "\uFF3BBrackets\uFF3D \u02C6caret"},
      {"Travel/Air", "Travel\u2215Air"},
      {"A/B|", "A\u2215B|"},
      {"Food:Groceries|weekly", "Food\u2236Groceries|weekly"},
  };
  EXPECT_EQ(summary.renamed, renamed);
}

// A record the handheld marked deleted vanishes after the next sync: an
// importer would keep it, so QIF leaves it out; the CSV export, the
// viewer's list, keeps it.
TEST_F(QifTest, RecordsMarkedDeletedAreLeftOut) {
  MoneyData data;
  Household(data);
  AddRecord(data, Payment(-1, "kept"));
  AddRecord(data, Payment(-2, "deleted"), nullptr, {77, pdb::record_attr::kDeleted});
  viewer_view::ViewState state = state_;
  state.AccountId = kChecking;
  const std::string qif = Qif(data, state);
  EXPECT_NE(qif.find("Pkept"), std::string::npos);
  EXPECT_EQ(qif.find("deleted"), std::string::npos) << qif;

  viewer_view::ColumnList columns;
  SetColumns(columns, {viewer_view::column::kDescription});
  std::string csv;
  WriteExport(data, state, columns, [&](std::string_view bytes) {
    csv.append(bytes);
    return true;
  });
  EXPECT_EQ(csv, "\"Description\"\r\n\"kept\"\r\n\"deleted\"\r\n");
}

TEST_F(QifTest, PrecisionAndDelimiterAsTheListTakesThem) {
  struct Case {
    std::int32_t precision, delimiter;
    const char* amount;
    const char* memo;
  };
  const Case cases[] = {
      {2, '|', "T-12.50", "Mmilk|eggs"},
      {0, '|', "T-13", "Mmilk|eggs"},   // rounded half away from zero
      {3, '/', "T-12.500", "Mmilk/eggs"},
      {2, 0, "T-12.50", "Mmilk eggs"},
      {2, static_cast<signed char>(0xB7), "T-12.50", "Mmilk\xC2\xB7" "eggs"},  // a Windows-1252 byte
  };
  viewer_view::ViewState state = state_;
  state.AccountId = kChecking;
  state.locale = QLocale(QLocale::German, QLocale::Germany);  // the point stays
  for (const Case& c : cases) {
    state.Precision = c.precision;
    state.ExportDelimiter = c.delimiter;
    const std::string qif = Qif(data_, state);
    EXPECT_NE(qif.find(std::string("\r\n") + c.amount + "\r\nPGroceries\r\n" + c.memo + "\r\n"), std::string::npos)
        << qif;
  }
}

// A field ends at its line's end: no text may break a line of the file,
// nor may the delimiter that stands for a line break.
TEST_F(QifTest, LineBreaksInsideTextsNeverStartAField) {
  MoneyData data;
  Household(data);
  backup::CopyField(data.accounts[0].name, "Check\r\ning");
  AddName(data.categories, 3, "Two\nlines");
  AddName(data.projects, 6, "\r");
  MV_RECORD r = Payment(-1, "first\r\n^second\x01");
  r.category = 3;
  r.project = 6;
  AddRecord(data, r, "a\rb\r\n\nc\n^\nD02/02/2002\nT-5\n^");
  const struct {
    std::int32_t delimiter;
    const char* joint;
  } cases[] = {{'|', "|"}, {'\n', " "}, {'\r', " "}, {'\t', " "}, {0, " "}, {static_cast<signed char>(0x81), " "}};
  for (const auto& c : cases) {
    viewer_view::ViewState state = state_;
    state.AccountId = kChecking;
    state.ExportDelimiter = c.delimiter;
    std::string expected =
        "!Account\r\nNCheck|ing\r\nTBank\r\n^\r\n!Type:Bank\r\n"
        "D03/01/1999\r\nT-1.00\r\nPfirst|^second|\r\nMa|b||c|^|D02/02/2002|T-5|^\r\nLTwo|lines/|\r\n^\r\n";
    std::replace(expected.begin(), expected.end(), '|', c.joint[0]);
    EXPECT_EQ(Qif(data, state), expected) << c.delimiter;
  }
}

TEST_F(QifTest, AStoppedSinkStopsTheExportAndAFailedFileKeepsTheOldOne) {
  EXPECT_FALSE(WriteQif(data_, state_, [](std::string_view) { return false; }));

  fixtures::TempFolder folder;
  const auto path = folder / "books.qif";
  EXPECT_EQ(ExportQif(path, data_, state_), outcome::Result<>());
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(kCheckingBlock) + kSavingsBlock + kEuroBlock);

  const auto missing = folder / "no such folder" / "books.qif";
  EXPECT_EQ(ExportQif(missing, data_, state_), outcome::Failure{"No such file or directory"});
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace viewer_export
