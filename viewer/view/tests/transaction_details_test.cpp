/*
 * Drives ShowTransactionDetails over a small in-memory data set and compares the returned fields
 * with literal texts. Each test appends its own records to the names and currencies loaded in
 * SetUp, then reads them back through the serial the data set gave them. The expected strings hold
 * for the fixture's US locale and a precision of two.
 */
#include "viewer/view/transaction_details.h"

#include <gtest/gtest.h>

#include "testing/view_fixture.h"

namespace viewer_view {
namespace {

using namespace view_testing;

class DetailsTest : public ::testing::Test {
 protected:
  void SetUp() override { Household(data_); }

  // Takes the index AddRecord returned and goes through that record's serial, so the lookup by
  // serial is tested as well.
  TransactionDetails Details(std::int32_t row) const {
    return ShowTransactionDetails(data_, state_, data_.records[row].serial);
  }

  MoneyData data_;
  ViewState state_ = UsState();
};

TEST_F(DetailsTest, NothingSelectedEmptiesEveryField) {
  AddRecord(data_, Payment(1), "note");
  const TransactionDetails empty;
  // No selection and a serial that no record carries end in the same early return, so both equal a
  // default-constructed value.
  EXPECT_EQ(ShowTransactionDetails(data_, state_, std::nullopt), empty);
  EXPECT_EQ(ShowTransactionDetails(data_, state_, 99), empty);
  EXPECT_FALSE(empty.date_label.has_value());  // the caption stays as it was
}

TEST_F(DetailsTest, EveryFieldOfAnOrdinaryTransaction) {
  MV_RECORD r = Payment(-12.5, "Groceries");
  r.currency = kEur;
  r.rate = 1.25;
  r.category = 1;
  r.project = 5;
  r.receipt = 1;
  // The blank line inside the note survives as a single space, while the final line feed adds no
  // fourth entry.
  const TransactionDetails d = Details(AddRecord(data_, r, "Corner shop\n\nreceipt in drawer\n"));
  EXPECT_EQ(d.date_label, "Date:");
  EXPECT_EQ(d.date, "Monday, March 1, 1999");
  EXPECT_EQ(d.amount, "-12.50");
  EXPECT_EQ(d.currency, "EUR");
  EXPECT_EQ(d.rate, "1.25");
  EXPECT_EQ(d.description, "Groceries");
  EXPECT_EQ(d.category, "Food");
  // The trip was left at zero, which the name lookup turns into "None"; the unset transfer does
  // the same.
  EXPECT_EQ(d.trip, "None");
  EXPECT_EQ(d.project, "Garden");
  EXPECT_EQ(d.transfer, "None");
  EXPECT_EQ(d.notes, (std::vector<std::string>{"Corner shop", " ", "receipt in drawer"}));
  EXPECT_FALSE(d.cleared);
  EXPECT_TRUE(d.receipt);
  EXPECT_FALSE(d.billable);
}

TEST_F(DetailsTest, RepeatingTransactionShowsItsSchedule) {
  MV_RECORD r = Payment(-5);
  r.repeating = 1;
  r.repeat_kind = 2;
  r.repeat_every = 2;
  r.repeat_start = r.date;
  r.repeat_end = Day(1999, 12, 31);
  state_.RepeatMode = true;
  const TransactionDetails d = Details(AddRecord(data_, r));
  EXPECT_EQ(d.date_label, "Repeat:");
  EXPECT_EQ(d.date, "3/1/99 - 12/31/99, Every 2 Weeks");
}

TEST_F(DetailsTest, TransferAmountFromEitherSide) {
  MV_RECORD r = Payment(-100, "To savings");
  r.transfer = kSavings;
  const std::int32_t row = AddRecord(data_, r);
  // The record sits in checking with -100. Seen from savings the sign flips to 100.00; from
  // checking, or with -1 for no particular account, it stays.
  const std::pair<std::int32_t, const char*> cases[] = {
      {kSavings, "100.00"}, {kChecking, "-100.00"}, {-1, "-100.00"}};
  for (const auto& [account, amount] : cases) {
    state_.AccountId = account;
    EXPECT_EQ(Details(row).amount, amount) << account;
    EXPECT_EQ(Details(row).transfer, "Savings");
  }
}

TEST_F(DetailsTest, NoteLines) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"x\n\ny", {"x", " ", "y"}},
      {"a\n", {"a"}},
      {"\n", {" "}},
      {"a\r\nb", {"a\r", "b"}},
      {"\n\n", {" ", " "}},
      {"one", {"one"}},
  };
  // Lines are split at the line feed alone, so the carriage return in "a\r\nb" stays on the first
  // piece.
  for (const auto& [note, lines] : cases) EXPECT_EQ(Details(AddRecord(data_, Payment(1), note)).notes, lines) << note;
  EXPECT_TRUE(Details(AddRecord(data_, Payment(1))).notes.empty());
}

}  // namespace
}  // namespace viewer_view
