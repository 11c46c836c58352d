/*
 * Checks the QIF export mostly by comparing the whole text with expected account blocks. The Qif
 * helper collects what WriteQif sends to its sink, and the fixture supplies the same kind of books
 * for each test. The tests vary the selection, filter, precision and delimiter on copies of the
 * view state, and put line breaks and extreme dates into data sets of their own. The last one
 * covers a refusing sink and writing to a file.
 */
#include "formats/export/qif_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/backup/backup_file.h"
#include "testing/fixtures.h"
#include "testing/view_fixture.h"

namespace viewer_view {
namespace {

using namespace view_testing;

// Accepts every piece and joins them, so a false result here is a test failure and not a stopped
// export.
std::string Qif(const MoneyData& data, const ViewState& state) {
  std::string out;
  EXPECT_TRUE(WriteQif(data, state, [&](std::string_view bytes) {
    out.append(bytes);
    return true;
  }));
  return out;
}

// Shows which lines come and go: the transfer has no M line, only the first row has C*, and the
// last row has a project but no category, hence "L/Garden".
constexpr char kCheckingBlock[] =
    "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n"
    "D03/01/1999\r\nT-12.50\r\nPGroceries\r\nMmilk|eggs\r\nLFood\r\nC*\r\n^\r\n"
    "D03/02/1999\r\nT-100.00\r\nPTo the euro account\r\nL[Euro]\r\n^\r\n"
    "D03/05/1999\r\nT-45.50\r\nPGarden centre: tools, seeds and a new hose\r\n"
    "Mline one|line two; Billable\r\nL/Garden\r\n^\r\n";
// The description keeps its quotes, "&" and "<Bar>" as they are, since QIF is plain text without
// escapes.
constexpr char kEuroBlock[] =
    "!Account\r\nNEuro\r\nTBank\r\n^\r\n!Type:Bank\r\n"
    "D03/02/1999\r\nT80.00\r\nPTo the euro account\r\nL[Checking]\r\n^\r\n"
    "D03/03/1999\r\nT-8.25\r\nPCaf\xC3\xA9 \"Au Lapin\" & <Bar>\r\nMTrip: Paris; Receipt\r\nLCaf\xC3\xA9s\r\n^\r\n";

class QifTest : public ::testing::Test {
 protected:
  void SetUp() override { Books(data_); }

  MoneyData data_;
  ViewState state_ = UsState();
};

// Each account's list in its own currency: the transfer leaves Checking as
// 100 dollars and enters Euro as 80 euros.
TEST_F(QifTest, EveryAccountWithRowsInDataSetOrder) {
  EXPECT_EQ(Qif(data_, state_), std::string(kCheckingBlock) + kEuroBlock);
}

TEST_F(QifTest, RowsAreThoseOfTheListOfTheSelectedAccount) {
  ViewState euro = state_;
  euro.AccountId = kEuroAccount;
  EXPECT_EQ(Qif(data_, euro), kEuroBlock);

  // The kind is always the ordinary transactions, whatever the window shows.
  AddRecord(data_, [] {
    // This repeating record stays in data_ for the rest of the test, so the later exports of all
    // accounts must leave it out as well.
    MV_RECORD r = Payment(-50, "Rent");
    r.repeating = 1;
    return r;
  }());
  euro.RepeatMode = true;
  EXPECT_EQ(Qif(data_, euro), kEuroBlock);

  ViewState cleared = state_;
  // One row is cleared. The Euro account is left without rows and so loses its account block too.
  cleared.filter.FilterCleared = 1;
  EXPECT_EQ(Qif(data_, cleared),
            "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "D03/01/1999\r\nT-12.50\r\nPGroceries\r\nMmilk|eggs\r\nLFood\r\nC*\r\n^\r\n");
  // Switches the filter off while FilterCleared is still set: the inactive filter must not hide
  // any rows.
  cleared.FilterActive = false;
  EXPECT_EQ(Qif(data_, cleared), std::string(kCheckingBlock) + kEuroBlock);

  // Nothing selected: no account block at all, an empty file.
  ViewState savings = state_;
  savings.AccountId = kSavings;
  EXPECT_EQ(Qif(data_, savings), "");
  ViewState unknown = state_;
  // No account has this ID, which must give an empty export rather than an error.
  unknown.AccountId = 99;
  EXPECT_EQ(Qif(data_, unknown), "");
  MoneyData empty;
  EXPECT_EQ(Qif(empty, state_), "");
}

TEST_F(QifTest, PrecisionAndDelimiterAsTheListTakesThem) {
  struct Case {
    std::int32_t precision, delimiter;
    const char* amount;
    const char* memo;
  };
  // Delimiter 0 joins the note's lines with nothing between them. The last one is -73 as a signed
  // char, and must still be taken as the byte 0xB7, the middle dot, which is C2 B7 in UTF-8.
  const Case cases[] = {
      {2, '|', "T-12.50", "Mmilk|eggs"},
      {0, '|', "T-13", "Mmilk|eggs"},   // rounded half away from zero
      {3, '/', "T-12.500", "Mmilk/eggs"},
      {2, 0, "T-12.50", "Mmilkeggs"},
      {2, static_cast<signed char>(0xB7), "T-12.50", "Mmilk\xC2\xB7" "eggs"},  // a Windows-1252 byte
  };
  ViewState state = state_;
  state.AccountId = kChecking;
  state.locale = QLocale(QLocale::German, QLocale::Germany);  // the point stays
  for (const Case& c : cases) {
    state.Precision = c.precision;
    state.ExportDelimiter = c.delimiter;
    const std::string qif = Qif(data_, state);
    // The line ends on both sides make the match cover whole lines, so "T-12.50" cannot pass for
    // "T-12.500".
    EXPECT_NE(qif.find(std::string("\r\n") + c.amount + "\r\nPGroceries\r\n" + c.memo + "\r\n"), std::string::npos)
        << qif;
  }
}

// A field ends at its line's end: no text may break a line of the file.
TEST_F(QifTest, LineBreaksInsideTextsNeverStartAField) {
  MoneyData data;
  Household(data);
  // In names each byte of a line break becomes a space, so CR LF gives two; the project that is
  // only a CR becomes one space and still counts as a project.
  viewer_data::CopyField(data.accounts[0].name, "Check\r\ning");
  AddName(data.categories, 3, "Two\nlines");
  AddName(data.projects, 6, "\r");
  // In the description CR LF becomes a single space. Left as it is, it would put "^second" on a
  // line of its own, where "^" ends the entry.
  MV_RECORD r = Payment(-1, "first\r\n^second");
  r.category = 3;
  r.project = 6;
  // In the note CR LF counts as one break, and a lone CR or LF as one each, so the text becomes
  // "a|b||c|".
  AddRecord(data, r, "a\rb\r\n\nc\n");
  ViewState state = state_;
  state.AccountId = kChecking;
  EXPECT_EQ(Qif(data, state),
            "!Account\r\nNCheck  ing\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "D03/01/1999\r\nT-1.00\r\nPfirst ^second\r\nMa|b||c|\r\nLTwo lines/ \r\n^\r\n");
}

// Day 0 is the handheld's first day; a year past 9999 keeps all its digits.
// Rows that share a date share its line, the first row's included.
TEST_F(QifTest, DatesAtTheEndsOfFourDigitYears) {
  MoneyData data;
  Household(data);
  // The last 0 follows year 10000, so the date line has to return from the long form to the
  // four-digit one.
  AddPaymentsOn(data, {0, 0, Day(9999, 12, 31), Day(10000, 1, 1), 0});
  std::string dates;
  const std::string qif = Qif(data, state_);
  // The CR LF before D limits the search to lines that start with it. The text runs from at + 2,
  // the D itself, up to the next CR.
  for (std::size_t at = qif.find("\r\nD"); at != std::string::npos; at = qif.find("\r\nD", at + 1)) {
    dates += qif.substr(at + 2, qif.find('\r', at + 2) - at - 2) + " ";
  }
  EXPECT_EQ(dates, "D01/01/1904 D01/01/1904 D12/31/9999 D01/01/10000 D01/01/1904 ") << qif;
}

TEST_F(QifTest, AStoppedSinkStopsTheExportAndAFailedFileKeepsTheOldOne) {
  EXPECT_FALSE(WriteQif(data_, state_, [](std::string_view) { return false; }));

  fixtures::TempFolder folder;
  const auto path = folder / "books.qif";
  EXPECT_EQ(ExportQif(path, data_, state_), std::nullopt);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(kCheckingBlock) + kEuroBlock);

  const auto missing = folder / "no such folder" / "books.qif";
  // The failure names the path that was asked for and carries the system's message; no file may
  // appear there.
  EXPECT_EQ(ExportQif(missing, data_, state_), (WriteFailure{missing, "No such file or directory"}));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace viewer_view
