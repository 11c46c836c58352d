/*
 * Checks the text each list column shows of a record, and the amount behind it, through CellTexts.
 * The fixture books four records in a sample household, and the tests change state_ (account,
 * repeat mode, delimiter, encoding) before asking for a cell. The last test builds its own data,
 * to see what happens when the lists of accounts or currencies are empty.
 */
#include "viewer/view/cell_text.h"

#include <gtest/gtest.h>

#include "testing/view_fixture.h"
#include "viewer/view/columns.h"

namespace viewer_view {
namespace {

using namespace view_testing;

class CellTextTest : public ::testing::Test {
 protected:
  // Category 1 and project 5 are the household's Food and Garden, which the first test expects by
  // name. The records differ in currency, account and transfer, so that each takes another way
  // through the rate and total formulas.
  void SetUp() override {
    Household(data_);
    MV_RECORD groceries = Payment(-12.5, "Groceries");
    groceries.category = 1;
    groceries.project = 5;
    groceries.cleared = 1;
    groceries.billable = 1;
    // A note of two lines makes the list form and the full form differ.
    groceries_ = AddRecord(data_, groceries, "a\nb");

    MV_RECORD to_savings = Payment(-100, "To savings");
    to_savings.transfer = kSavings;
    transfer_ = AddRecord(data_, to_savings);

    // The record is in its own account's currency, so the rate of 1.6 matters only to a view from
    // outside that account.
    MV_RECORD euros = Payment(-20, "Euros to savings");
    euros.account = kEuroAccount;
    euros.currency = kEur;
    euros.rate = 1.6;
    euros.transfer = kSavings;
    euro_transfer_ = AddRecord(data_, euros);

    MV_RECORD pounds = Payment(-10, "London book");
    pounds.account = kEuroAccount;
    pounds.currency = kGbp;
    pounds.rate = 1.6;  // pounds into the account's euros
    pounds_ = AddRecord(data_, pounds);
  }

  // Builds CellTexts anew on each call, so a change to state_ made between two calls is seen. The
  // row is classified under the same state, because a transfer's text depends on the side it is
  // viewed from.
  std::string Cell(std::int32_t row, std::int32_t column, bool full = false) const {
    const CellTexts texts(data_, state_);
    return texts.CellText(row, column, texts.ClassifyRow(row), full);
  }

  MoneyData data_;
  ViewState state_ = UsState();
  std::int32_t groceries_ = 0, transfer_ = 0, euro_transfer_ = 0, pounds_ = 0;
};

TEST_F(CellTextTest, EveryColumnOfAnOrdinaryTransaction) {
  state_.AccountId = kChecking;
  // The ids 99 and -1 are in no catalogue row and must give an empty text. The note shows its
  // first line only.
  const std::pair<std::int32_t, const char*> cases[] = {
      {column::kDescription, "Groceries"}, {column::kCurrency, "USD"}, {column::kAmount, "-12.50"},
      {column::kRate, "1.00"},             {column::kTotalAmount, "-12.50"}, {column::kDate, "3/1/99"},
      {column::kAccount, "Checking"},      {column::kCategory, "Food"},  {column::kTrip, "None"},
      {column::kProject, "Garden"},        {column::kTransfer, "None"},  {column::kNote, "a"},
      {column::kCleared, "Yes"},           {column::kReceipt, "No"},     {column::kBillable, "Yes"},
      {99, ""},                            {-1, ""},
  };
  for (const auto& [id, expected] : cases) EXPECT_EQ(Cell(groceries_, id), expected) << id;
  EXPECT_EQ(Cell(groceries_, column::kNote, true), "a|b");
}

TEST_F(CellTextTest, TransferSeenFromEitherAccount) {
  struct Case {
    std::int32_t account;
    const char* amount;
    const char* total;
  };
  // For all accounts the amount column still shows the booked side, -100, while the total is 0,
  // since the money only moves between two accounts.
  const Case cases[] = {
      {kChecking, "-100.00", "-100.00"},  // from the account it is booked on
      {kSavings, "100.00", "100.00"},     // from the other one
      {-1, "-100.00", "0.00"},            // adds nothing to all accounts
  };
  for (const Case& c : cases) {
    state_.AccountId = c.account;
    EXPECT_EQ(Cell(transfer_, column::kAmount), c.amount) << c.account;
    EXPECT_EQ(Cell(transfer_, column::kTotalAmount), c.total) << c.account;
    // The number behind the total column must agree with its text, sign included.
    EXPECT_EQ(CellTexts(data_, state_).RowAmount(transfer_), std::stod(c.total));
  }
}

TEST_F(CellTextTest, RatesAndTotalsInTheViewsCurrency) {
  struct Case {
    std::int32_t row;
    std::int32_t account;
    const char* rate;
    const char* total;
  };
  // Seen from savings, -20 euros times 1.6 is -32, and the receiving side turns the sign to 32.00.
  // The pounds give -10 times 1.6, or -16.00, in the euro account. For all accounts the record's
  // own 1.6 is no help, because it leads to euros, so 2.00 is expected and the total is -20.00.
  const Case cases[] = {
      // Euros moved out of the euro account: 1 where the account's currency is the transaction's.
      {euro_transfer_, kEuroAccount, "1.00", "-20.00"},
      {euro_transfer_, kSavings, "1.60", "32.00"},
      // All accounts: compared with the first account's currency (USD).
      {euro_transfer_, -1, "1.60", "0.00"},
      // Pounds spent from the euro account: into euros there, into dollars for all accounts.
      {pounds_, kEuroAccount, "1.60", "-16.00"},
      {pounds_, -1, "2.00", "-20.00"},
  };
  for (const Case& c : cases) {
    state_.AccountId = c.account;
    EXPECT_EQ(Cell(c.row, column::kRate), c.rate) << c.row << " in " << c.account;
    EXPECT_EQ(Cell(c.row, column::kTotalAmount), c.total) << c.row << " in " << c.account;
  }
}

TEST_F(CellTextTest, NoteInListAndFullForm) {
  struct Case {
    const char* note;
    std::int32_t delimiter;
    const char* list;
    const char* full;
  };
  // A closing line break becomes a closing delimiter. A null note shows one space in both forms,
  // whereas an empty first line shows nothing. The last delimiter arrives as a negative number,
  // -89, and must still come out as the byte 0xA7.
  const Case cases[] = {
      {"a\nb", '|', "a", "a|b"},
      {"a\nb\n", '^', "a", "a^b^"},
      {"x\r\ny", '|', "x\r", "x\r|y"},  // carriage returns stay
      {"\nz", '|', "", "|z"},
      {"one line", '|', "one line", "one line"},
      {nullptr, '|', " ", " "},
      {"a\nb", 0, "a", "ab"},  // no delimiter: the lines join
      {"a\nb", static_cast<signed char>('\xA7'), "a", "a\xA7" "b"},
  };
  for (const Case& c : cases) {
    const std::int32_t row = AddRecord(data_, Payment(1), c.note);
    state_.ExportDelimiter = c.delimiter;
    EXPECT_EQ(Cell(row, column::kNote, false), c.list);
    EXPECT_EQ(Cell(row, column::kNote, true), c.full);
  }
  // The delimiter left by the last case, 0xA7, is still set, so that case must stay last. Note and
  // delimiter are both converted: 0xE9 becomes C3 A9 and 0xA7 becomes C2 A7.
  state_.encoding = TextEncoding::Utf8;
  const std::int32_t row = AddRecord(data_, Payment(1), "caf\xE9\nb");
  EXPECT_EQ(Cell(row, column::kNote, true), "caf\xC3\xA9\xC2\xA7" "b");
}

TEST_F(CellTextTest, RepeatScheduleInListAndFullForm) {
  struct Case {
    std::int32_t kind, every, end;
    const char* list;
    const char* full;
  };
  // Kinds 1 to 4 are days, weeks, months and years, and 0 is none. A count of 1 is not shown in
  // the list form and turns "Every 2 Weeks" into a single word such as "Monthly" in the full one.
  // An end of 0 reads "NA", and a kind outside the range reads "?" or "Unknown".
  const Case cases[] = {
      {2, 2, 0, "3/1/99 - NA, 2W", "3/1/99 - NA, Every 2 Weeks"},
      {3, 1, Day(2000, 1, 1), "3/1/99 - 1/1/00, M", "3/1/99 - 1/1/00, Monthly"},
      {1, 10, 0, "3/1/99 - NA, 10D", "3/1/99 - NA, Every 10 Days"},
      {4, 1, 0, "3/1/99 - NA, Y", "3/1/99 - NA, Yearly"},
      {0, 0, 0, "3/1/99 - NA, N", "3/1/99 - NA, None"},
      {7, 3, 0, "3/1/99 - NA, 3?", "3/1/99 - NA, Every 3 Unknown"},
      {-1, 1, 0, "3/1/99 - NA, ?", "3/1/99 - NA, Unknown"},
  };
  // Outside repeat mode a repeating record is classed as hidden, and Cell hands that class on to
  // CellText.
  state_.RepeatMode = true;
  for (const Case& c : cases) {
    MV_RECORD r = Payment(-5);
    r.repeating = 1;
    r.repeat_kind = c.kind;
    r.repeat_every = c.every;
    r.repeat_start = r.date;
    r.repeat_end = c.end;
    const std::int32_t row = AddRecord(data_, r);
    EXPECT_EQ(Cell(row, column::kRepeat, false), c.list);
    EXPECT_EQ(Cell(row, column::kRepeat, true), c.full);
  }
}

TEST_F(CellTextTest, TextsInUtf8) {
  MV_RECORD r = Payment(-1.5, "Caf\xE9 \x80");
  const std::int32_t row = AddRecord(data_, r);
  state_.encoding = TextEncoding::Utf8;
  // Byte 0x80 must become the euro sign, E2 82 AC. Widening each byte to the code point of the
  // same number would give C2 80 instead.
  EXPECT_EQ(Cell(row, column::kDescription), "Caf\xC3\xA9 \xE2\x82\xAC");
  // The same row gives its raw bytes again, so the conversion happens on reading a cell and leaves
  // the record alone.
  state_.encoding = TextEncoding::Handheld;
  EXPECT_EQ(Cell(row, column::kDescription), "Caf\xE9 \x80");
}

// Without accounts or currencies the formulas take rate 1 and convert nothing.
TEST(CellTextWithoutLists, AmountsAndRatesStayDefined) {
  struct Case {
    bool accounts, currencies;
    std::int32_t account_id;
    const char* rate;
    const char* total;
  };
  // Where the rate applies, -10 times 2 is -20.00. A view of one account applies it only when that
  // account is in the list. Without it the total stays -10.00, though the rate column still shows
  // 2.00.
  const Case cases[] = {
      {false, false, -1, "2.00", "-20.00"},   {false, false, kChecking, "2.00", "-10.00"},
      {true, false, -1, "2.00", "-20.00"},    {true, false, kChecking, "2.00", "-20.00"},
      {false, true, -1, "2.00", "-20.00"},    {false, true, kChecking, "2.00", "-10.00"},
  };
  for (const Case& c : cases) {
    MoneyData data;
    if (c.accounts) AddAccount(data, kChecking, "Checking", kUsd);
    if (c.currencies) AddCurrency(data, kUsd, "USD", 1.0);
    MV_RECORD r = Payment(-10);
    r.currency = kGbp;
    r.rate = 2.0;
    const std::int32_t row = AddRecord(data, r);
    MV_RECORD t = r;
    t.transfer = kSavings;
    const std::int32_t transfer = AddRecord(data, t);
    ViewState state = UsState();
    state.AccountId = c.account_id;
    const CellTexts texts(data, state);
    // The row classes are given outright, so these results do not hang on how ClassifyRow treats
    // missing accounts.
    EXPECT_EQ(texts.CellText(row, column::kRate, RowClass::Ordinary, false), c.rate);
    EXPECT_EQ(texts.CellText(row, column::kTotalAmount, RowClass::Ordinary, false), c.total);
    // Even with a currency list the text is "None", since the list holds dollars and the record is
    // in pounds.
    EXPECT_EQ(texts.CellText(row, column::kCurrency, RowClass::Ordinary, false), "None");
    // Savings is never added here, so the transfer's rate depends only on whether the account list
    // has an entry.
    EXPECT_EQ(texts.CellText(transfer, column::kRate, RowClass::Transfer, false), c.accounts ? "2.00" : "1.00");
  }
}

}  // namespace
}  // namespace viewer_view
