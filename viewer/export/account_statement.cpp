/*
 * Turns the data set's records into one statement per account, from which exporters pull rows.
 * AccountStatements creates the statements, then walks the records once and offers each to the one
 * or two accounts it belongs to through Consider, which keeps all usable transactions for the
 * balance and, apart from them, those the filter lets through. SetDays has to run after the last
 * Consider, since it reads the collected dates, and Balance relies on the end day it sets. Next
 * then fills an entry whose texts partly live in buffers that the following call overwrites. Memo
 * and the digit dates are helpers for writing such entries out.
 */
#include "viewer/export/account_statement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "formats/pdb/day_count.h"
#include "viewer/export/decimal_sum.h"
#include "viewer/export/one_line.h"
#include "viewer/view/amount_text.h"
#include "viewer/view/transaction_list.h"

namespace viewer_export {
namespace {

// The view of the account's own list; texts in UTF-8 as finance programs
// read them.
viewer_view::ViewState StatementState(const MoneyData& data, viewer_view::ViewState state, std::int32_t account_id) {
  state.AccountId = account_id;
  state.RepeatMode = false;
  state.locale = QLocale::c();
  state.encoding = viewer_view::TextEncoding::Utf8;
  // Worked out for this account, since the caller's state may carry the balance currency of
  // another selection.
  state.BalanceCurrencyId = viewer_view::ResetBalanceCurrency(data, account_id).balance_currency_id;
  return state;
}

// Classifying with this state keeps rows the filter rejects, which the balance still has to count.
viewer_view::ViewState Unfiltered(viewer_view::ViewState state) {
  state.FilterActive = false;
  return state;
}

// A list's names in UTF-8 on one line: made once, not each row.
template <typename Entry>
viewer_view::NameTable OneLineNames(const Array<Entry>& list, std::string_view joint, std::string_view absent) {
  // The names must stay in the order of the list, as the table pairs them with its IDs by
  // position.
  std::vector<std::string> names;
  for (const Entry& e : list) names.push_back(OneLine(e.name, joint));
  return viewer_view::NameTable(viewer_view::Ids(list), std::move(names), absent);
}

std::optional<std::int32_t> AccountCurrency(const MoneyData& data, std::int32_t account_id) {
  // AccountIndex answers 0 for an absent ID, which is a valid index only when there is an account
  // at all. An ID without a record therefore gets the first account's currency.
  if (data.accounts.count() == 0) return std::nullopt;
  return data.accounts[data.AccountIndex(account_id)].currency;
}

// A filter bound (a desktop day, whatever the settings held) as a handheld
// day count.
std::int32_t HandheldDay(std::int32_t desktop_day) {
  // Raised to 0 in 64 bits before narrowing, so a bound before the handheld's first day becomes
  // that day and not a negative count.
  return static_cast<std::int32_t>(std::max<std::int64_t>(pdb::HandheldDayOf(desktop_day), 0));
}

ExportSummary::DeletedEntry DeletedEntryNamed(const MoneyData& data, const AccountNames& names,
                                              const MoneyData::DeletedEntry& e) {
  switch (e.list) {
    // Taken from the export names, so a shared name carries its " #ID" here too and matches what
    // is written.
    case backup::List::kAccounts: return {"account", std::string(names[e.id]), e.id};
    case backup::List::kCurrencies: return {"currency", OneLine(data.CurrencyName(e.id), " "), e.id};
    case backup::List::kTrips: return {"trip", OneLine(data.TripName(e.id), " "), e.id};
    case backup::List::kProjects: return {"project", OneLine(data.ProjectName(e.id), " "), e.id};
    default: return {"category", OneLine(data.CategoryName(e.id), " "), e.id};
  }
}

// The test for a transfer to itself comes before the one for records: account 9 without a record,
// transferring to 9, is kToItself, while 9 transferring to a recorded 5 is kWithMissingAccount.
TransferKind KindOf(const MV_RECORD& r, const AccountNames& names) {
  if (r.transfer == 0) return TransferKind::kNone;
  if (r.transfer == r.account) return TransferKind::kToItself;
  if (names.HasRecord(r.account) && names.HasRecord(r.transfer)) return TransferKind::kBetweenAccounts;
  return TransferKind::kWithMissingAccount;
}

}  // namespace

std::vector<std::unique_ptr<AccountStatement>> AccountStatements(const MoneyData& data,
                                                                 const viewer_view::ViewState& state,
                                                                 const AccountNames& names, ExportSummary* summary) {
  std::vector<std::unique_ptr<AccountStatement>> statements;
  std::vector<std::int32_t> ids, positions;
  // Skips accounts outside the selection and repeated IDs. The three lists grow together, so an
  // ID's position is also the index of its statement.
  const auto add = [&](std::int32_t id) {
    if (state.AccountId != -1 && id != state.AccountId) return;
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
    positions.push_back(static_cast<std::int32_t>(ids.size()));
    ids.push_back(id);
    statements.push_back(std::make_unique<AccountStatement>(data, state, names, id));
  };
  for (const MV_ACC& a : data.accounts) add(a.id);
  for (const std::int32_t id : names.missing()) add(id);
  // A record is a row in the list of its account and in that of its
  // transfer's other account; where one of them has no record, only in the
  // other's.
  const viewer_view::ById<std::int32_t> position(ids, positions, -1);
  // Sets, because both accounts of a transfer can refuse the same record; their order by index
  // gives the summary data-set order.
  std::set<std::int32_t> left_out;
  std::set<std::int32_t> missing_ends;
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    const MV_RECORD& r = data.records[i];
    if (r.repeating != 0 || data.Origin(i).deleted()) continue;
    const TransferKind kind = KindOf(r, names);
    // True when only the receiving account has a record. A transfer from unrecorded 9 to recorded
    // 5 then skips the statement of 9 and becomes a row of 5 with held_here false; from 5 to 9 it
    // is a row of 5 with held_here true. If neither has a record, it stays with the account it is
    // booked on.
    const bool into_recorded_account = kind == TransferKind::kWithMissingAccount && names.HasRecord(r.transfer);
    if (kind == TransferKind::kWithMissingAccount) missing_ends.insert(into_recorded_account ? r.account : r.transfer);
    // The position is -1 for an account without a statement, such as one outside the selection.
    if (const std::int32_t p = position[r.account]; p >= 0 && !into_recorded_account) {
      if (!statements[p]->Consider(i, kind, true)) left_out.insert(i);
    }
    // Only a transfer between recorded accounts gets a second row; one into a recorded account
    // gets its single row here.
    if (kind != TransferKind::kBetweenAccounts && !into_recorded_account) continue;
    if (const std::int32_t p = position[r.transfer]; p >= 0) {
      if (!statements[p]->Consider(i, kind, false)) left_out.insert(i);
    }
  }
  for (const auto& statement : statements) statement->SetDays();
  if (summary == nullptr) return statements;
  for (const std::int32_t i : left_out) {
    const MV_RECORD& r = data.records[i];
    const std::string_view account = names[r.account];
    // "None" is what the names give for an ID they do not list, such as an unrecorded account
    // whose transactions are all transfers into recorded ones. A recorded account may really be
    // called "None", hence the test for a record first.
    summary->left_out.push_back({names.HasRecord(r.account) || account != "None" ? std::string(account)
                                                                                  : MissingAccountName(r.account),
                                 r.date, OneLine(r.description, " "), data.Origin(i).unique_id});
  }
  for (const std::int32_t id : names.missing()) {
    if (position[id] >= 0) summary->missing_accounts.push_back(id);
  }
  summary->missing_transfer_ends.assign(missing_ends.begin(), missing_ends.end());
  summary->shared_names = names.shared();
  for (const MoneyData::DeletedEntry& e : data.deleted_entries) {
    summary->deleted_entries.push_back(DeletedEntryNamed(data, names, e));
  }
  return statements;
}

AccountStatement::AccountStatement(const MoneyData& data, const viewer_view::ViewState& state,
                                   const AccountNames& names, std::int32_t account_id)
    : state_(StatementState(data, state, account_id)),
      unfiltered_(Unfiltered(state_)),
      texts_(data, state_),
      names_(names),
      joint_(Joint(state.ExportDelimiter)),
      currencies_(OneLineNames(data.currencies, joint_, "")),
      categories_(OneLineNames(data.categories, joint_, "")),
      trips_(OneLineNames(data.trips, joint_, "")),
      projects_(OneLineNames(data.projects, joint_, "")) {
  // A view into currencies_, which lives as long as the statement. It is empty when the currency
  // has no entry.
  if (const auto currency = texts_.SelectedAccountCurrency()) currency_name_ = currencies_[*currency];
}

// A false result means the user would miss the row. A hidden record, or an unusable one the filter
// rejects anyway, gives true without being stored.
bool AccountStatement::Consider(std::int32_t index, TransferKind transfer, bool held_here) {
  const viewer_view::RowClass c = viewer_view::ClassifyRow(texts_.data(), unfiltered_, index);
  if (c == viewer_view::RowClass::Hidden) return true;
  const Row row{index, c == viewer_view::RowClass::Transfer, transfer, held_here};
  const bool kept = viewer_view::FilterMatches(texts_.data(), state_, index);
  // The other account's amount is checked as well, because Next writes it too. An unusable
  // transaction stays out of both lists, so it never reaches the balance.
  if (!std::isfinite(Amount(row)) || !std::isfinite(OtherAmount(row))) return !kept;
  transactions_.push_back(row);
  if (kept) rows_.push_back(row);
  return true;
}

double AccountStatement::Amount(const Row& row) const {
  // As the list has it, but a transfer to its own account, no money moved
  // into it, which has its own amount.
  const bool as_transfer = row.transfer_class && row.transfer != TransferKind::kToItself;
  return texts_.RowAmount(row.index, as_transfer ? viewer_view::RowClass::Transfer : viewer_view::RowClass::Ordinary);
}

// Returns 0 where no second amount is needed, which also passes Consider's check for finite
// values. Otherwise the amount comes from the other account's own list, so that it is in that
// account's currency.
double AccountStatement::OtherAmount(const Row& row) {
  if (row.transfer != TransferKind::kBetweenAccounts) return 0.0;
  const MV_RECORD& r = texts_.data().records[row.index];
  const std::int32_t other = row.held_here ? r.transfer : r.account;
  if (AccountCurrency(texts_.data(), other) == texts_.SelectedAccountCurrency()) return 0.0;
  return TextsOf(other).RowAmount(row.index, viewer_view::RowClass::Transfer);
}

void AccountStatement::SetDays() {
  const auto by_date = [this](const Row& a, const Row& b) {
    return texts_.data().records[a.index].date < texts_.data().records[b.index].date;
  };
  // Takes the dates of all transactions, not only of the filtered rows. Without any, the days stay
  // unset unless the filter gives them.
  if (!transactions_.empty()) {
    const auto [first, last] = std::minmax_element(transactions_.begin(), transactions_.end(), by_date);
    start_day_ = texts_.data().records[first->index].date;
    end_day_ = texts_.data().records[last->index].date;
  }
  const viewer_view::FilterSettings& f = state_.filter;
  if (state_.FilterActive) {
    if ((f.FilterDateState & viewer_view::kDateStartBit) != 0) {
      start_day_ = HandheldDay(f.FilterDateStart);
      // With transactions on days 100 to 200 and a filter from 250, the statement covers 250 to
      // 250. With only a filter end of day 50, the last step below moves the start from 100 to 50.
      if (end_day_) end_day_ = std::max(*end_day_, *start_day_);  // a start after the last transaction
    }
    // An end date of 0 counts as no bound, even with its bit set.
    if ((f.FilterDateState & viewer_view::kDateEndBit) != 0 && f.FilterDateEnd != 0) {
      end_day_ = HandheldDay(f.FilterDateEnd);
    }
  }
  // An end before the first transaction, or before the filter's start.
  if (start_day_ && end_day_) start_day_ = std::min(*start_day_, *end_day_);
}

void AccountStatement::AppendAmount(std::string& out, double amount) const {
  viewer_view::AppendAmountText(out, amount, state_.Precision, ".", viewer_view::Notation::kPlainDigits);
}

// Each amount as the statement writes it, so that a reader's sum of the
// rows is the balance.
std::string AccountStatement::Balance() const {
  // Sums the written digits, not the doubles: with two decimals, three amounts of 0.004 are each
  // written as zero and add up to zero, where the doubles would give 0.012.
  DecimalSum sum(viewer_view::ClampPrecision(state_.Precision));
  std::string amount;
  for (const Row& r : transactions_) {
    // Transactions before the start day do count, since the balance is cumulative; those on the
    // end day count too.
    if (end_day_ && texts_.data().records[r.index].date > *end_day_) continue;
    amount.clear();
    AppendAmount(amount, Amount(r));
    sum.Add(amount);
  }
  return sum.Text();
}

bool AccountStatement::Next(StatementEntry& entry) {
  if (next_ == rows_.size()) return false;
  const Row row = rows_[next_++];
  const MV_RECORD& r = texts_.data().records[row.index];
  amount_.clear();
  AppendAmount(amount_, Amount(row));
  // Assigns the whole entry, so nothing of the previous row survives; the early returns below rely
  // on the empty transfer fields set here.
  entry = {.row = row.index,
           .row_class = row.transfer_class ? viewer_view::RowClass::Transfer : viewer_view::RowClass::Ordinary,
           .date = r.date,
           .amount = amount_,
           .description = OneLine(description_, r.description, joint_),
           .note = r.note != nullptr ? OneLine(note_, r.note, joint_) : std::string_view(),
           .category = categories_[r.category],
           .project = projects_[r.project],
           .trip = trips_[r.trip],
           .cleared = r.cleared != 0,
           .receipt = r.receipt != 0,
           .billable = r.billable != 0,
           .transfer = row.transfer,
           .other_account = 0,
           .transfer_to = {},
           .held_here = row.held_here,
           .other_currency = false,
           .other_amount = {},
           .other_currency_name = {}};
  if (row.transfer == TransferKind::kNone) return true;
  entry.other_account = row.held_here ? r.transfer : r.account;
  if (row.transfer != TransferKind::kBetweenAccounts) return true;
  entry.transfer_to = names_[entry.other_account];
  // Has a value here, as a transfer between accounts implies that both have records.
  const std::optional<std::int32_t> other_currency = AccountCurrency(texts_.data(), entry.other_account);
  entry.other_currency = other_currency != texts_.SelectedAccountCurrency();
  if (entry.other_currency) {
    other_amount_.clear();
    AppendAmount(other_amount_, OtherAmount(row));
    entry.other_amount = other_amount_;
    entry.other_currency_name = currencies_[*other_currency];
  }
  return true;
}

// Built on first use and kept, because only transfers between currencies need it and many rows may
// share the same other account.
const viewer_view::CellTexts& AccountStatement::TextsOf(std::int32_t account_id) {
  std::unique_ptr<viewer_view::CellTexts>& texts = other_texts_[account_id];
  if (!texts)
    texts = std::make_unique<viewer_view::CellTexts>(texts_.data(), StatementState(texts_.data(), state_, account_id));
  return *texts;
}

// With the other amount, a transfer to Savings reads "Transfer: Savings (12.50 EUR)", or "(12.50)"
// when the currency has no name.
void Memo::AddTransfer(const StatementEntry& entry, bool other_amount) {
  switch (entry.transfer) {
    case TransferKind::kNone:
      return;
    case TransferKind::kBetweenAccounts: {
      std::string other(entry.transfer_to);
      if (other_amount && entry.other_currency) {
        other.append(" (").append(entry.other_amount);
        if (!entry.other_currency_name.empty()) other.append(" ").append(entry.other_currency_name);
        other.append(")");
      }
      return Add("Transfer: ", other);
    }
    case TransferKind::kToItself:
      // The wording goes in as the text and not the label, because Add drops a part whose text is
      // empty.
      return Add("", "Transfer to its own account");
    case TransferKind::kWithMissingAccount:
      // A record held here sends to the missing account; otherwise the transfer came from it.
      return Add(entry.held_here ? "Transfer to missing account #" : "Transfer from missing account #",
                 std::to_string(entry.other_account));
  }
}

// The widths are minimums, which is why a longer year is not cut: 5 March 2024 gives "03/05/2024"
// or "20240305". The buffer has room for the longest int year, so the returned count is the text's
// true length.
std::string DigitDate(std::int32_t days, DigitDates order) {
  const pdb::CalendarDate d = pdb::DaysToDate(days);
  char text[32];
  const int n = order == DigitDates::kMonthDayYear
                    ? std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.month, d.day, d.year)
                    : std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
  return std::string(text, static_cast<std::size_t>(n));
}

pdb::DateMemo DigitDateMemo(DigitDates order) {
  // The order is captured by value, since the memo outlives this call.
  return pdb::DateMemo([order](std::int32_t days) { return DigitDate(days, order); });
}

}  // namespace viewer_export
