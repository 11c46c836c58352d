/*
 * Builds in-memory MoneyData sets and small helpers for checking output. Household fills the
 * currency, account and name lists, and Books calls it first because its records refer to those
 * entries by ID. Records start from Payment, have single fields changed by the caller, and reach
 * the data through AddRecord. Written and ElementTexts turn what a writer produces into values a
 * test can compare.
 */
#include "testing/view_fixture.h"

#include <gtest/gtest.h>

#include "formats/backup/backup_file.h"
#include "formats/pdb/day_count.h"

namespace view_testing {

void AddCurrency(MoneyData& data, std::int32_t id, const char* name, double rate) {
  MV_CURR c{rate, 0, {}, id};
  backup::CopyField(c.name, name);
  data.currencies.Insert(-1, c);
}

void AddAccount(MoneyData& data, std::int32_t id, const char* name, std::int32_t currency) {
  MV_ACC a{0.0, {}, currency, id};
  backup::CopyField(a.name, name);
  data.accounts.Insert(-1, a);
}

void AddName(Array<MV_CAT>& list, std::int32_t id, const char* name) {
  MV_CAT entry{{}, id};
  backup::CopyField(entry.name, name);
  list.Insert(-1, entry);
}

std::int32_t AddRecord(MoneyData& data, MV_RECORD r, const char* note, RecordOrigin origin) {
  // Worked out before the append, while last_serial still belongs to the previous record: with
  // last_serial at 4 an unset ID becomes 5. An ID given by the caller is kept.
  if (origin.unique_id == 0) origin.unique_id = static_cast<std::uint32_t>(data.last_serial + 1);
  return data.AppendRecord(r, note == nullptr ? "" : note, origin);
}

void Household(MoneyData& data) {
  AddCurrency(data, kUsd, "USD", 1.0);
  AddCurrency(data, kEur, "EUR", 1.25);
  AddCurrency(data, kGbp, "GBP", 2.0);
  data.base_currency = kUsd;
  AddAccount(data, kChecking, "Checking", kUsd);
  AddAccount(data, kSavings, "Savings", kUsd);
  AddAccount(data, kEuroAccount, "Euro", kEur);
  AddName(data.categories, 1, "Food");
  AddName(data.categories, 2, "Rent");
  AddName(data.trips, 1, "Paris");
  AddName(data.projects, 5, "Garden");
}

void Books(MoneyData& data) {
  Household(data);
  // Byte E9 ends at the "s" because a hex escape takes in every hex digit that follows; a name
  // going on with a letter from a to f would need a split literal.
  AddName(data.categories, 3, "Caf\xE9s");
  MV_RECORD groceries = Payment(-12.5, "Groceries");
  groceries.category = 1;
  groceries.cleared = 1;
  AddRecord(data, groceries, "milk\neggs");
  MV_RECORD transfer = Payment(-80, "To the euro account");
  transfer.date = Day(1999, 3, 2);
  transfer.currency = kEur;
  transfer.rate = 1.25;
  transfer.transfer = kEuroAccount;
  AddRecord(data, transfer);
  // The rate stays at Payment's 1.0 although the currency is changed, as the account is in euros
  // too.
  MV_RECORD cafe = Payment(-8.25, "Caf\xE9 \"Au Lapin\" & <Bar>");
  cafe.date = Day(1999, 3, 3);
  cafe.account = kEuroAccount;
  cafe.currency = kEur;
  cafe.category = 3;
  cafe.trip = 1;
  cafe.receipt = 1;
  AddRecord(data, cafe);
  MV_RECORD garden = Payment(-45.5, "Garden centre: tools, seeds and a new hose");
  garden.date = Day(1999, 3, 5);
  garden.project = 5;
  garden.billable = 1;
  AddRecord(data, garden, "line one\r\nline two");
}

MV_RECORD Payment(double amount, const char* description) {
  MV_RECORD r{.date = Day(1999, 3, 1), .amount = amount, .rate = 1.0, .currency = kUsd, .account = kChecking};
  backup::CopyField(r.description, description);
  return r;
}

void AddPaymentsOn(MoneyData& data, std::initializer_list<std::int32_t> days) {
  for (const std::int32_t day : days) {
    MV_RECORD r = Payment(-1, "x");
    r.date = day;
    AddRecord(data, r);
  }
}

viewer_view::ViewState UsState() {
  viewer_view::ViewState state;
  state.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  state.Precision = 2;
  return state;
}

void SetColumns(viewer_view::ColumnList& list, std::initializer_list<std::int32_t> ids) {
  list.Clear(true);
  for (const std::int32_t id : ids) list.Insert(-1, viewer_view::COLUMN_DATA{0, 1, id, 0});
}

std::int32_t Day(int year, int month, int day) { return pdb::DateToDays(year, month, day); }

std::vector<std::string> ElementTexts(const std::string& markup, const std::string& tag) {
  std::vector<std::string> texts;
  const std::string open = "<" + tag + ">";
  // Matches the bare tag alone, so an element with attributes is passed over. The text ends at the
  // next "<", which also serves elements without an end tag: "<A>1<B>2" gives "1" for A.
  for (std::size_t at = markup.find(open); at != std::string::npos; at = markup.find(open, at + 1)) {
    const std::size_t text = at + open.size();
    texts.push_back(markup.substr(text, markup.find('<', text) - text));
  }
  return texts;
}

std::string Written(const std::function<bool(const Sink&)>& write) {
  std::string out;
  // Accepts every chunk, so a false result comes from the writer itself; the bytes gathered until
  // then are still returned.
  EXPECT_TRUE(write([&](std::string_view bytes) {
    out.append(bytes);
    return true;
  }));
  return out;
}

}  // namespace view_testing
