/*
 * Builds the data and view state that the tests share: a household of three currencies, three
 * accounts and a few names, plus helpers that append records and columns. Household supplies the
 * ids that Payment and the tests refer to, so it has to run before names or rates are looked up.
 */
#include "viewer/view/tests/view_fixture.h"

#include "handheld/day_count.h"
#include "viewer/data/backup_file.h"

namespace view_testing {

// The rate is the worth of one unit in the base currency, so at 1.25 an amount of 80 euros counts
// as 100 dollars.
void AddCurrency(MoneyData& data, std::int32_t id, const char* name, double rate) {
  MV_CURR c{rate, 0, {}, id};
  viewer_data::CopyField(c.name, name);
  data.currencies.Insert(-1, c);
}

void AddAccount(MoneyData& data, std::int32_t id, const char* name, std::int32_t currency) {
  MV_ACC a{0.0, {}, currency, id};
  viewer_data::CopyField(a.name, name);
  data.accounts.Insert(-1, a);
}

void AddName(Array<MV_CAT>& list, std::int32_t id, const char* name) {
  MV_CAT entry{{}, id};
  viewer_data::CopyField(entry.name, name);
  list.Insert(-1, entry);
}

// Returns the new record's index, not its serial; a null note is stored as an empty one.
std::int32_t AddRecord(MoneyData& data, MV_RECORD r, const char* note) {
  return data.AppendRecord(r, note == nullptr ? "" : note);
}

void Household(MoneyData& data) {
  AddCurrency(data, kUsd, "USD", 1.0);
  AddCurrency(data, kEur, "EUR", 1.25);
  AddCurrency(data, kGbp, "GBP", 2.0);
  data.base_currency = kUsd;
  // Checking has to come first, because an unknown account id falls back to the first account's
  // currency.
  AddAccount(data, kChecking, "Checking", kUsd);
  AddAccount(data, kSavings, "Savings", kUsd);
  AddAccount(data, kEuroAccount, "Euro", kEur);
  AddName(data.categories, 1, "Food");
  AddName(data.categories, 2, "Rent");
  AddName(data.trips, 1, "Paris");
  AddName(data.projects, 5, "Garden");
}

MV_RECORD Payment(double amount, const char* description) {
  // Members not named here are zero, which makes the record uncleared, not repeating and no
  // transfer until a test changes it.
  MV_RECORD r{.date = Day(1999, 3, 1), .amount = amount, .rate = 1.0, .currency = kUsd, .account = kChecking};
  viewer_data::CopyField(r.description, description);
  return r;
}

viewer_view::ViewState UsState() {
  viewer_view::ViewState state;
  // A fixed locale keeps date and decimal texts the same on machines with other regional settings.
  state.locale = QLocale(QLocale::English, QLocale::UnitedStates);
  state.Precision = 2;
  return state;
}

void SetColumns(viewer_view::ColumnList& list, std::initializer_list<std::int32_t> ids) {
  // Earlier columns are dropped first, so a test can call this again to switch columns.
  list.Clear(true);
  for (const std::int32_t id : ids) list.Insert(-1, viewer_view::COLUMN_DATA{0, 1, id, 0});
}

std::int32_t Day(int year, int month, int day) { return handheld::DateToDays(year, month, day); }

}  // namespace view_testing
