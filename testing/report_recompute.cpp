/*
 * Filters a backup's transactions by a selection, turns each into an amount in one working
 * currency and sums these into a grand total, groups or a running balance. The working currency is
 * the selected account's own, or the base currency when all accounts are selected. Sums stay in it
 * until the end, when Convert brings them to the currency shown.
 */
#include "testing/report_recompute.h"

#include <map>

namespace report_testing {
namespace {

using fixtures::SecondGenerationBackup;
using fixtures::Transaction;

// The marks byte as the handheld's table gives it: bit 0 cleared, bit 1
// billable, bit 3 (value 8) the receipt.
bool Cleared(const Transaction& t) { return (t.marks & 0x01) != 0; }
bool Billable(const Transaction& t) { return (t.marks & 0x02) != 0; }
bool Receipt(const Transaction& t) { return (t.marks & 0x08) != 0; }

QDate DateOf(int days) { return QDate(1904, 1, 1).addDays(days); }

// Lookups as the viewer's data set answers them: the first entry with the
// ID, else the first entry.
double RateOf(const SecondGenerationBackup& b, int currency) {
  for (const auto& c : b.currencies) {
    if (static_cast<int>(c.id) == currency) return c.rate;
  }
  return b.currencies.empty() ? 1.0 : b.currencies.front().rate;
}

// Needs at least one account, because an unknown ID falls back to the front entry.
int CurrencyOfAccount(const SecondGenerationBackup& b, int account) {
  for (const auto& a : b.accounts) {
    if (static_cast<int>(a.id) == account) return a.currency;
  }
  return b.accounts.front().currency;
}

// Unlike the lookups above it has no fallback to the first entry, so NameGroups can tell an
// unknown ID from a listed one.
template <typename Entry>
std::optional<std::size_t> IndexOf(const std::vector<Entry>& list, int id) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (static_cast<int>(list[i].id) == id) return i;
  }
  return std::nullopt;
}

bool Shown(const Transaction& t, const Selection& s) {
  // A transfer belongs to both of its accounts, so it also passes when the selected account is the
  // receiving one.
  if (s.account != -1 && t.account != s.account && !(t.transfer != 0 && t.transfer == s.account)) return false;
  if (s.category && t.category != *s.category) return false;
  if (s.trip && t.trip != *s.trip) return false;
  if (s.project && t.project != *s.project) return false;
  if (s.cleared && Cleared(t) != *s.cleared) return false;
  if (s.receipt && Receipt(t) != *s.receipt) return false;
  if (s.billable && Billable(t) != *s.billable) return false;
  // Both limits are inclusive. Date 0 counts as 1 January 1904 here, so a `from` after that day
  // drops undated rows while `to` alone keeps them.
  if (s.from && DateOf(t.date) < *s.from) return false;
  if (s.to && DateOf(t.date) > *s.to) return false;
  return true;
}

// What the row adds: in the account's currency for one account (a transfer
// into it with the opposite sign), in the base currency for all (a transfer
// nothing).
double Amount(const SecondGenerationBackup& b, const Transaction& t, const Selection& s) {
  if (s.account == -1) {
    if (t.transfer != 0) return 0;
    // Two steps: the row's rate leads to the account's currency, the account's currency rate to
    // the base. An amount of -240 at 0.8912 on an account with rate 1.0 adds -213.888.
    return t.amount * t.rate * RateOf(b, CurrencyOfAccount(b, t.account));
  }
  // A transfer of -400 from account 1 to account 2 counts as +400 when account 2 is selected.
  const double sign = t.transfer != 0 && t.transfer == s.account ? -1 : 1;
  if (CurrencyOfAccount(b, s.account) == t.currency) return sign * t.amount;
  return sign * t.amount * t.rate;
}

// The last entry flagged as base wins. With none flagged the result is 0, which Recompute turns
// into "no conversion".
int BaseCurrency(const SecondGenerationBackup& b) {
  int base = 0;
  for (const auto& c : b.currencies) {
    if (c.base) base = static_cast<int>(c.id);
  }
  return base;
}

// A sum over all accounts is already in the base currency and needs one division. An account's sum
// goes through the base: 100 at rate 1.4521, shown in a currency of rate 0.8912, becomes 162.94.
double Convert(const SecondGenerationBackup& b, const Selection& s, int shown, double sum) {
  if (shown == -1) return sum;
  if (s.account == -1) return sum / RateOf(b, shown);
  const int own = CurrencyOfAccount(b, s.account);
  return own == shown ? sum : sum * RateOf(b, own) / RateOf(b, shown);
}

// A row adding zero, such as a transfer in the list of all accounts, still raises the count, which
// decides whether a group is listed.
void Add(Totals& totals, const Transaction& t, double amount) {
  ++totals.count;
  totals.total += amount;
  if (Billable(t)) totals.billable += amount;
  (Receipt(t) ? totals.with_receipt : totals.without_receipt) += amount;
  (amount > 0 ? totals.money_in : totals.money_out) += amount;
}

Totals Converted(const SecondGenerationBackup& b, const Selection& s, int shown, Totals t) {
  for (double* sum : {&t.total, &t.billable, &t.with_receipt, &t.without_receipt, &t.money_in, &t.money_out}) {
    *sum = Convert(b, s, shown, *sum);
  }
  return t;
}

// The extra slot after the last entry collects rows whose ID is not in the list. Groups without
// rows are left out.
template <typename Entry>
void NameGroups(const SecondGenerationBackup& b, const Selection& s, int shown, const std::vector<Entry>& list,
                std::uint8_t Transaction::*field, Expected& e) {
  std::vector<Totals> sums(list.size() + 1);
  for (const Transaction& t : b.transactions) {
    if (!Shown(t, s)) continue;
    const auto index = IndexOf(list, t.*field);
    Add(sums[index ? *index : list.size()], t, Amount(b, t, s));
  }
  for (std::size_t i = 0; i <= list.size(); ++i) {
    if (sums[i].count > 0) e.groups.push_back({i < list.size() ? list[i].name : "None", Converted(b, s, shown, sums[i])});
  }
}

}  // namespace

Expected Recompute(const SecondGenerationBackup& b, const Selection& s, const std::string& by) {
  Expected e;
  int shown = s.currency;
  if (shown == -1) shown = s.account == -1 ? BaseCurrency(b) : CurrencyOfAccount(b, s.account);
  // From here on -1 means "leave the sums as they are", no longer "the list's own currency", and
  // the currency name stays empty.
  if (shown == 0) shown = -1;
  if (shown != -1) {
    for (const auto& c : b.currencies) {
      if (static_cast<int>(c.id) == shown) {
        e.currency = c.name;
        break;
      }
    }
  }

  Totals grand;
  std::map<int, double> by_date;
  std::map<QString, Totals> periods;
  Totals undated;
  for (const Transaction& t : b.transactions) {
    if (!Shown(t, s)) continue;
    const double amount = Amount(b, t, s);
    Add(grand, t, amount);
    by_date[t.date] += amount;
    if (t.date == 0) {
      Add(undated, t, amount);
    } else {
      // Years come first and months are zero-padded, so the map's text order is also date order:
      // "2001-09" before "2001-10".
      Add(periods[DateOf(t.date).toString(by == "year" ? "yyyy" : "yyyy-MM")], t, amount);
    }
  }
  e.grand = Converted(b, s, shown, grand);

  if (by == "category") NameGroups(b, s, shown, b.categories, &Transaction::category, e);
  if (by == "trip") NameGroups(b, s, shown, b.trips, &Transaction::trip, e);
  if (by == "project") NameGroups(b, s, shown, b.projects, &Transaction::project, e);
  if (by == "account") NameGroups(b, s, shown, b.accounts, &Transaction::account, e);
  if (by == "month" || by == "year") {
    for (const auto& [name, totals] : periods) e.groups.push_back({name.toStdString(), Converted(b, s, shown, totals)});
    if (undated.count > 0) e.groups.push_back({"None", Converted(b, s, shown, undated)});
  }
  if (by == "balance") {
    // The balance starts from zero and covers only the rows that pass the filter. It accumulates
    // in the working currency, and each point is converted separately.
    double sum = 0;
    for (const auto& [date, amount] : by_date) {
      sum += amount;
      e.balance.push_back({date, Convert(b, s, shown, sum)});
    }
  }
  return e;
}

}  // namespace report_testing
