/*
 * Each test builds a record's bytes with the fixtures, hands them to the matching decoder and
 * checks the fields that come back. A decoder's result tests false when the record is refused, so
 * tests of good records assert it before reading through it. Texts come back with a flag telling
 * whether their terminator was found. Besides whole records, the tests cover ones that end early:
 * inside the fixed fields, before a terminator, or before the note.
 */
#include "formats/pdb/record_layouts.h"

#include <gtest/gtest.h>

#include "testing/fixtures.h"

namespace pdb {
namespace {

TEST(RecordLayouts, DecodesEveryTransactionField) {
  // Neighbouring fields hold different values, so a decoder that swaps two of them or reads one at
  // its neighbour's place fails here.
  const auto bytes = fixtures::TransactionRecord(
      {.account = 3, .transfer = 4, .date = 0x88F8, .amount = -12.5, .rate = 0.75, .currency = 2,
       .category = 5, .trip = 6, .project = 7, .marks = 0x0B, .repeat_kind = 3, .repeat_every = 2,
       .repeat_end = 0x9000, .description = "Groceries", .note = "line 1\nline 2"});
  const auto f = DecodeTransactionRecord(bytes);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->account, 3);
  EXPECT_EQ(f->transfer, 4);
  EXPECT_EQ(f->date, 0x88F8);
  // -12.5 and 0.75 have exact binary forms, so plain equality is enough and no tolerance can hide
  // a wrong byte.
  EXPECT_EQ(f->amount, -12.5);
  EXPECT_EQ(f->rate, 0.75);
  EXPECT_EQ(f->currency, 2);
  EXPECT_EQ(f->category, 5);
  EXPECT_EQ(f->trip, 6);
  EXPECT_EQ(f->project, 7);
  EXPECT_EQ(f->marks, 0x0B);
  EXPECT_EQ(f->repeat_kind, 3);
  EXPECT_EQ(f->repeat_every, 2);
  EXPECT_EQ(f->repeat_end, 0x9000);
  EXPECT_EQ(f->description.text, "Groceries");
  EXPECT_EQ(f->note.text, "line 1\nline 2");
  EXPECT_TRUE(f->note.terminated);
}

TEST(RecordLayouts, RecordEndingAfterTheDescriptionHasAnEmptyNote) {
  const auto bytes = fixtures::TransactionRecord({.description = "x"});
  const auto f = DecodeTransactionRecord(bytes);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->description.text, "x");
  EXPECT_TRUE(f->note.text.empty());
}

TEST(RecordLayouts, TextsNeverRunPastTheRecord) {
  std::vector<std::uint8_t> bytes = fixtures::TransactionRecord({.description = "abc"});
  bytes.pop_back();  // drop the description's terminator
  const auto f = DecodeTransactionRecord(bytes);
  ASSERT_TRUE(f);
  // The text stops at the record's end and keeps all three letters; only the flag tells it from a
  // terminated one.
  EXPECT_EQ(f->description.text, "abc");
  EXPECT_FALSE(f->description.terminated);
  EXPECT_TRUE(f->note.text.empty());
}

TEST(RecordLayouts, RecordsShorterThanTheirFixedFieldsAreRefused) {
  // The lengths differ because each kind of record has its own fixed part; a name record is
  // refused when it has no bytes at all.
  const std::vector<std::uint8_t> short29(29, 0), short25(25, 0), short9(9, 0), empty;
  EXPECT_FALSE(DecodeTransactionRecord(short29));
  EXPECT_FALSE(DecodeAccountRecord(short25));
  EXPECT_FALSE(DecodeCurrencyRecord(short9));
  EXPECT_FALSE(DecodeNameRecord(empty));
}

TEST(RecordLayouts, DecodesNameRecords) {
  // Decoded texts point into the record, so the bytes must outlive them.
  const auto account_bytes = fixtures::AccountRecord({.id = 9, .name = "Cash", .currency = 2, .value = 5});
  const auto currency_bytes = fixtures::CurrencyRecord({.id = 1, .name = "EUR", .rate = 1.25, .flag = 7});
  const auto name_bytes = fixtures::NameRecord({.id = 1, .name = "Trip"});
  const auto account = DecodeAccountRecord(account_bytes);
  ASSERT_TRUE(account);
  EXPECT_EQ(account->name.text, "Cash");
  EXPECT_EQ(account->currency, 2);
  EXPECT_EQ(account->value, 5.0);
  const auto currency = DecodeCurrencyRecord(currency_bytes);
  ASSERT_TRUE(currency);
  EXPECT_EQ(currency->name.text, "EUR");
  EXPECT_EQ(currency->rate, 1.25);
  EXPECT_EQ(currency->flag, 7);
  const auto name = DecodeNameRecord(name_bytes);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->name.text, "Trip");
}

}  // namespace
}  // namespace pdb
