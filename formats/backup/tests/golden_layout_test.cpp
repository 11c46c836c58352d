// Backups whose record bytes are written out here by hand, field by field
// from the record layouts, read through MoneyData::Load: a reader that takes
// any field from a wrong offset fails here, even where the fixture builders
// (which share the readers' layout constants) would agree with it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "testing/fixtures.h"
#include "testing/golden_records.h"
#include "testing/hand_written_pdb.h"
#include "viewer/data/MoneyData.h"

namespace {

using namespace hand_written;

// Loads two regular records and a repeating one. Neighbouring fields hold different values, such
// as currency 5, category 6, trip 7 and project 8 in the first record, so a reader that is one
// byte off or swaps two fields gives a wrong number.
TEST(GoldenLayout, SecondGenerationRecords) {
  fixtures::TempFolder folder;
  // Marks: cleared, billable and receipt; byte 25 a mark none of the three.
  const Bytes regular = DeskLamp(0x0B, {0x04, 0x09, 0x0A, 0x0B, 0x0C}, "Two\nlines");
  // The 30 fixed bytes hold account 9, date 1, currency 5 and marks 0x04; 0x3F, 0xF0 and six zeros
  // are 1.0 as a big-endian double, once for the amount and once for the rate. Only a description
  // follows, so the record ends where a note would start.
  const Bytes without_note = Bytes{0x09, 0x00, 0x00, 0x01, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0,
                                   0, 0x05, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00} +
                             Text("Fee");
  // Takes the same 30 fixed bytes as a regular record. The amount 0x4049200000000000 is 1.5703125
  // × 2^5 = 50.25. The end, 0x8A65, is day 35429, which is 364 days after the record's date,
  // 0x88F9 or 35065. The note is there but empty.
  const Bytes repeating = Bytes{
      0x04,                                            // 0 account
      0x00,                                            // 1 no transfer
      0x88, 0xF9,                                      // 2 date: 2 January 2000
      0x40, 0x49, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00,  // 4 amount 50.25
      0x3F, 0xF4, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 12 rate 1.25
      0x09, 0x06, 0x07, 0x08,                          // 20-23 currency, category, trip, project
      0x01,                                            // 24 marks: cleared
      kUnread,                                         // 25
      0x03,                                            // 26 repeat kind: monthly
      0x02,                                            // 27 every 2
      0x8A, 0x65,                                      // 28 end: 31 December 2000
  } + Text("Rent") + Text("");
  Write(folder / "ruv_w_db.pdb", Database("RUV_W_DB", {{0, 0x101, regular}, {0, 0x102, without_note}}));
  Write(folder / "ruv_m_db.pdb", Database("RUV_M_DB", {{0, 0x201, repeating}}));
  // Provides the accounts, currencies and name lists that the end of this test checks.
  WriteDeskLampNames(folder.path());
  MoneyData data;
  ASSERT_EQ(data.Load(folder.path().string(), 2), kLoadedWithRepeating);
  // Regular records come first and the repeating one after them, with serials running on from 1 to
  // 3 across both files.
  ASSERT_EQ(data.records.count(), 3);
  const MV_RECORD& r = data.records[0];
  EXPECT_EQ(r.account, 3);
  EXPECT_EQ(r.transfer, 4);
  // 1 January 2000, counted from 1 January 1904: 96 × 365 days and 24 leap days.
  EXPECT_EQ(r.date, 35064);
  EXPECT_EQ(r.amount, -1234.5);
  EXPECT_EQ(r.rate, 0.75);
  EXPECT_EQ(r.currency, 5);
  EXPECT_EQ(r.category, 6);
  EXPECT_EQ(r.trip, 7);
  EXPECT_EQ(r.project, 8);
  EXPECT_EQ(r.cleared, 1);
  EXPECT_EQ(r.billable, 1);
  EXPECT_EQ(r.receipt, 1);
  EXPECT_EQ(r.repeating, 0);
  // Bytes 26 to 29 of this record are not zero, and a repeating record keeps its kind, interval
  // and end there. In a regular record they must not reach these fields.
  EXPECT_EQ(r.repeat_kind, 0);
  EXPECT_EQ(r.repeat_every, 0);
  EXPECT_EQ(r.repeat_start, 0);
  EXPECT_EQ(r.repeat_end, 0);
  EXPECT_STREQ(r.description, "Desk lamp");
  ASSERT_NE(r.note, nullptr);
  EXPECT_STREQ(r.note, "Two\nlines");
  EXPECT_EQ(r.serial, 1);

  const MV_RECORD& fee = data.records[1];
  EXPECT_EQ(fee.account, 9);
  EXPECT_EQ(fee.date, 1);
  EXPECT_EQ(fee.amount, 1.0);
  EXPECT_EQ(fee.cleared + fee.billable + fee.receipt, 0);  // 0x04 is none of the viewer's marks
  EXPECT_STREQ(fee.description, "Fee");
  // A record that stops after its description has a null note.
  EXPECT_EQ(fee.note, nullptr);

  const MV_RECORD& rent = data.records[2];
  EXPECT_EQ(rent.account, 4);
  EXPECT_EQ(rent.transfer, 0);
  EXPECT_EQ(rent.date, 35065);
  EXPECT_EQ(rent.amount, 50.25);
  EXPECT_EQ(rent.rate, 1.25);
  EXPECT_EQ(rent.currency, 9);
  EXPECT_EQ(rent.category, 6);
  EXPECT_EQ(rent.trip, 7);
  EXPECT_EQ(rent.project, 8);
  EXPECT_EQ(rent.cleared, 1);
  EXPECT_EQ(rent.billable, 0);
  EXPECT_EQ(rent.receipt, 0);
  EXPECT_EQ(rent.repeating, 1);
  EXPECT_EQ(rent.repeat_kind, 3);
  EXPECT_EQ(rent.repeat_every, 2);
  // The file stores no start; the record's own date serves as one.
  EXPECT_EQ(rent.repeat_start, 35065);
  EXPECT_EQ(rent.repeat_end, 0x8A65);
  EXPECT_STREQ(rent.description, "Rent");
  // An empty note text gives null too, just like a record without one.
  EXPECT_EQ(rent.note, nullptr);
  EXPECT_EQ(rent.serial, 3);

  ASSERT_EQ(data.accounts.count(), 2);
  EXPECT_EQ(data.accounts[0].id, 3);
  EXPECT_EQ(data.accounts[0].value, 100.5);
  EXPECT_EQ(data.accounts[0].currency, 5);
  EXPECT_STREQ(data.accounts[0].name, "Checking");
  EXPECT_EQ(data.accounts[1].id, 4);
  EXPECT_EQ(data.accounts[1].value, 0.0);
  EXPECT_EQ(data.accounts[1].currency, 9);
  EXPECT_STREQ(data.accounts[1].name, "Savings");

  ASSERT_EQ(data.currencies.count(), 2);
  EXPECT_EQ(data.currencies[0].id, 5);
  EXPECT_EQ(data.currencies[0].rate, 1.25);
  EXPECT_EQ(data.currencies[0].flag, 1);
  EXPECT_STREQ(data.currencies[0].name, "EUR");
  EXPECT_EQ(data.currencies[1].id, 9);
  EXPECT_EQ(data.currencies[1].rate, 1.0);
  EXPECT_EQ(data.currencies[1].flag, 0);
  EXPECT_STREQ(data.currencies[1].name, "USD");
  // The base is the currency whose rate is 1.0, although the flag is set on the other one.
  EXPECT_EQ(data.base_currency, 9);

  // The tuples hold pointers so that the lists are not copied. A braced list needs elements of one
  // type, so this loop compiles only while the three lists share theirs.
  for (const auto& [list, id, name] : {std::tuple(&data.categories, 6, "Office"), std::tuple(&data.trips, 7, "Berlin"),
                                       std::tuple(&data.projects, 8, "Garden")}) {
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ((*list)[0].id, id);
    EXPECT_STREQ((*list)[0].name, name);
  }
}

TEST(GoldenLayout, FirstGenerationRecords) {
  fixtures::TempFolder folder;
  // Each of the first two bytes packs two IDs, the first named in the low half. The amount is 6 ×
  // 2^-2 with a sign byte of its own; the rate has none and is 3 × 2^-2 = 0.75. In 0xC2B1 the
  // upper seven bits are 97, the next four 5 and the last five 17, which is 17 May 2001.
  const Bytes hotel = Bytes{
      0x21,                                // 0 currency 1, transfer 2
      0x74,                                // 1 category 4, trip 7
      0x00, 0x00, 0x00, 0x06, 0xFF, 0xFE,  // 2 amount: mantissa 6, exponent -2
      0xFF,                                // 8 its sign: -1, so -1.5
      0x5B,                                // 9 cleared, billable, receipt; project 5
      0x00, 0x00, 0x00, 0x03, 0xFF, 0xFE,  // 10 rate: 3 × 2^-2, sign +1
      0xC2, 0xB1,                          // 16 packed date: 17 May 2001
      kUnread, kUnread, kUnread, kUnread,  // 18-21 not read
  } + Text("Late check-in") + Text("Hotel du Nord");  // the note comes first
  // Shows the zero cases: no IDs, no marks, an empty note, and a sign byte of 0 that makes the
  // amount 0 although its mantissa is 1.
  const Bytes coffee = Bytes{0x00, 0x00,                                    // 0-1 no names
                             0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,        // 2 amount 1 × 2^0, sign 0
                             0x00,                                            // 9 no marks
                             0x00, 0x00, 0x00, 0x01, 0x00, 0x00,              // 10 rate 1
                             0x2C, 0x21,                                      // 16 1 January 1926
                             0x00, 0x00, 0x00, 0x00} +
                       Text("") + Text("Coffee");
  // The account is in no field of the record: it is the category in the list entry, 3 for the
  // hotel and 2 for the coffee. Unique IDs are 0 in all these files, so a reader that took IDs
  // from there would find none.
  Write(folder / "ruvdb.pdb", Database("RUVDB", {{0x03, 0, hotel}, {0x02, 0, coffee}}));
  const Bytes cash = Bytes{kUnread, kUnread,                             // 0 not read
                           0x00, 0x00, 0x00, 0x14, 0xFF, 0xFF, 0x01,     // 2 value 20 × 2^-1 = 10, sign +1
                           0x02} +                                       // 9 currency
                     Text("Cash");                                       // 10 name
  Write(folder / "ruvaccount.pdb", Database("RUVAccount", {{0x03, 0, cash}}));
  const Bytes pound = Bytes{0x00, 0x00, 0x00, 0x05, 0xFF, 0xFF, 0x01} + Text("GBP");  // 2.5
  const Bytes dollar = Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01} + Text("USD");  // 1.0: the base
  // The currency at rate 1 comes second, so a reader that simply took the first one as the base
  // would fail.
  Write(folder / "ruvcurrency.pdb", Database("RUVCurrency", {{0x02, 0, pound}, {0x01, 0, dollar}}));
  Write(folder / "ruvcategory.pdb", Database("RUVCategory", {{0x04, 0, Text("Hotels")}}));
  Write(folder / "ruvtrip.pdb", Database("RUVTrip", {{0x07, 0, Text("Rome")}}));
  Write(folder / "ruvproject.pdb", Database("RUVProject", {{0x05, 0, Text("Work")}}));

  MoneyData data;
  ASSERT_EQ(data.Load(folder.path().string(), 1), kLoaded);
  ASSERT_EQ(data.records.count(), 2);
  const MV_RECORD& r = data.records[0];
  EXPECT_EQ(r.account, 3);
  EXPECT_EQ(r.currency, 1);
  EXPECT_EQ(r.transfer, 2);
  EXPECT_EQ(r.category, 4);
  EXPECT_EQ(r.trip, 7);
  EXPECT_EQ(r.amount, -1.5);
  EXPECT_EQ(r.cleared, 1);
  EXPECT_EQ(r.billable, 1);
  EXPECT_EQ(r.receipt, 1);
  EXPECT_EQ(r.project, 5);
  EXPECT_EQ(r.rate, 0.75);
  // 35430 days up to 1 January 2001 and 136 more to 17 May.
  EXPECT_EQ(r.date, 35566);
  EXPECT_STREQ(r.note, "Late check-in");
  EXPECT_STREQ(r.description, "Hotel du Nord");
  EXPECT_EQ(r.repeating + r.repeat_kind + r.repeat_every + r.repeat_start + r.repeat_end, 0);
  EXPECT_EQ(r.serial, 1);

  const MV_RECORD& coffee_record = data.records[1];
  EXPECT_EQ(coffee_record.account, 2);
  EXPECT_EQ(coffee_record.amount, 0.0);  // sign byte 0
  EXPECT_EQ(coffee_record.rate, 1.0);
  EXPECT_EQ(coffee_record.date, 8036);   // 1 January 1926
  // The empty text in front of "Coffee" still has its terminator, which must be skipped to reach
  // the description.
  EXPECT_EQ(coffee_record.note, nullptr);
  EXPECT_STREQ(coffee_record.description, "Coffee");

  ASSERT_EQ(data.accounts.count(), 1);
  EXPECT_EQ(data.accounts[0].id, 3);
  EXPECT_EQ(data.accounts[0].value, 10.0);
  EXPECT_EQ(data.accounts[0].currency, 2);
  EXPECT_STREQ(data.accounts[0].name, "Cash");
  ASSERT_EQ(data.currencies.count(), 2);
  EXPECT_EQ(data.currencies[0].id, 2);
  EXPECT_EQ(data.currencies[0].rate, 2.5);
  EXPECT_STREQ(data.currencies[0].name, "GBP");
  EXPECT_EQ(data.currencies[1].id, 1);
  EXPECT_EQ(data.currencies[1].rate, 1.0);
  EXPECT_STREQ(data.currencies[1].name, "USD");
  EXPECT_EQ(data.currencies[1].flag, 0);
  EXPECT_EQ(data.base_currency, 1);
  for (const auto& [list, id, name] : {std::tuple(&data.categories, 4, "Hotels"), std::tuple(&data.trips, 7, "Rome"),
                                       std::tuple(&data.projects, 5, "Work")}) {
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ((*list)[0].id, id);
    EXPECT_STREQ((*list)[0].name, name);
  }
}

// A record of its fixed fields alone loads and one byte less is damage: a
// reader that asks for a byte more refuses the first, one that asks for a
// byte less reads past the second's end.
TEST(GoldenLayout, FirstGenerationRecordsOfTheirFixedFieldsAlone) {
  // The fixed parts are 22 bytes for a transaction, 10 for an account, 7 for a currency and none
  // for a trip. Not even a terminator follows them, so a record that ends exactly there has empty
  // texts rather than damaged ones.
  const struct {
    const char* file;
    const char* database;
    Bytes fixed;
  } cases[] = {
      {"ruvdb.pdb", "RUVDB",
       Bytes{0x11, 0x11,                                // 0-1 currency, transfer; category, trip
             0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01,  // 2 amount 1
             0x11,                                      // 9 cleared; project 1
             0x00, 0x00, 0x00, 0x01, 0x00, 0x00,        // 10 rate 1
             0x00, 0x21,                                // 16 1 January 1904
             kUnread, kUnread, kUnread, kUnread}},      // 18-21; no note, no description
      {"ruvaccount.pdb", "RUVAccount",
       Bytes{kUnread, kUnread, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x01}},  // value 1, currency 1; no name
      {"ruvcurrency.pdb", "RUVCurrency", Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01}},  // rate 1; no name
      {"ruvtrip.pdb", "RUVTrip", Bytes{}},  // a name alone: no bytes, no name
  };
  // All six files have to exist, because a load fails on the first one it cannot open. A database
  // without records is enough for those not under test.
  const char* const databases[][2] = {{"ruvdb.pdb", "RUVDB"},           {"ruvaccount.pdb", "RUVAccount"},
                                      {"ruvcurrency.pdb", "RUVCurrency"}, {"ruvcategory.pdb", "RUVCategory"},
                                      {"ruvtrip.pdb", "RUVTrip"},         {"ruvproject.pdb", "RUVProject"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    fixtures::TempFolder folder;
    // Writes the six empty databases first; the one under test is then overwritten with a single
    // record.
    for (const auto& [file, database] : databases) Write(folder / file, Database(database, {}));
    Write(folder / c.file, Database(c.database, {{0x01, 0, c.fixed}}));
    MoneyData data;
    EXPECT_EQ(data.Load(folder.path().string(), 1), kLoaded);
    // A trip has no fixed byte to take away, and end() - 1 on an empty vector would be undefined.
    // In the current generation the same empty trip record is damage.
    if (c.fixed.empty()) continue;

    // One byte less leaves 21, 9 or 6 bytes.
    const Bytes cut(c.fixed.begin(), c.fixed.end() - 1);
    Write(folder / c.file, Database(c.database, {{0x01, 0, cut}}));
    // Loads into the data set that was just filled, with only the one file changed, so the shorter
    // record alone accounts for the failure.
    EXPECT_EQ(data.Load(folder.path().string(), 1),
              outcome::Failure{"Damaged file\r\n" + (folder / c.file).string() +
                               "\r\nRecord 1 is shorter than its fixed fields."});
  }
}

}  // namespace
