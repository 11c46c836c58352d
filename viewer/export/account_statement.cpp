#include "viewer/export/account_statement.h"

#include <algorithm>
#include <cstdio>

#include "viewer/export/decimal_sum.h"
#include "formats/pdb/day_count.h"
#include "viewer/view/amount_text.h"
#include "viewer/view/columns.h"
#include "viewer/view/transaction_list.h"

namespace viewer_export {
namespace {

// The view of the account's own list; amounts with a decimal point, texts
// in UTF-8 as finance programs read them.
viewer_view::ViewState StatementState(const MoneyData& data, viewer_view::ViewState state, std::int32_t account_id) {
  state.AccountId = account_id;
  state.RepeatMode = false;
  state.locale = QLocale::c();
  state.encoding = viewer_view::TextEncoding::Utf8;
  state.BalanceCurrencyId = viewer_view::ResetBalanceCurrency(data, account_id).balance_currency_id;
  return state;
}

viewer_view::ViewState Unfiltered(viewer_view::ViewState state) {
  state.FilterActive = false;
  return state;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Whether handheld text `text` is already one line of UTF-8: ASCII without
// CR or LF, as nearly every text is.
bool IsOneLineAscii(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80 || IsLineBreak(c); });
}

// A list's names in UTF-8, each line break a blank: made once, not each row.
template <typename Entry>
viewer_view::NameTable OneLineNames(const Array<Entry>& list, const viewer_view::TextFormat& format,
                                    std::string_view absent) {
  std::vector<std::string> names;
  for (const Entry& e : list) {
    std::string name = format.HandheldText(e.name);
    std::replace_if(name.begin(), name.end(), IsLineBreak, ' ');
    names.push_back(std::move(name));
  }
  return viewer_view::NameTable(viewer_view::Ids(list), std::move(names), absent);
}

std::optional<std::int32_t> AccountCurrency(const MoneyData& data, std::int32_t account_id) {
  if (data.accounts.count() == 0) return std::nullopt;
  return data.accounts[data.AccountIndex(account_id)].currency;
}

// A filter bound (a desktop day, whatever the settings held) as a handheld
// day count.
std::int32_t HandheldDay(std::int32_t desktop_day) {
  return static_cast<std::int32_t>(std::max<std::int64_t>(std::int64_t{desktop_day} - pdb::kDesktopDayOffset, 0));
}

}  // namespace

std::vector<std::unique_ptr<AccountStatement>> AccountStatements(const MoneyData& data,
                                                                 const viewer_view::ViewState& state) {
  std::vector<std::unique_ptr<AccountStatement>> statements;
  std::vector<std::int32_t> ids, positions;
  for (const MV_ACC& a : data.accounts) {
    if (state.AccountId != -1 && a.id != state.AccountId) continue;
    if (std::find(ids.begin(), ids.end(), a.id) != ids.end()) continue;
    positions.push_back(static_cast<std::int32_t>(ids.size()));
    ids.push_back(a.id);
    statements.push_back(std::make_unique<AccountStatement>(data, state, a.id));
  }
  // A record can be a row only in the lists of its account and of its
  // transfer's other account; the list's own rule decides.
  const viewer_view::ById<std::int32_t> position(ids, positions, -1);
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    const MV_RECORD& r = data.records[i];
    if (r.repeating != 0 || data.Origin(i).deleted()) continue;
    if (const std::int32_t p = position[r.account]; p >= 0) statements[p]->Consider(i);
    if (r.transfer == r.account) continue;
    if (const std::int32_t p = position[r.transfer]; p >= 0) statements[p]->Consider(i);
  }
  for (const auto& statement : statements) statement->SetDays();
  return statements;
}

AccountStatement::AccountStatement(const MoneyData& data, const viewer_view::ViewState& state, std::int32_t account_id)
    : state_(StatementState(data, state, account_id)),
      unfiltered_(Unfiltered(state_)),
      texts_(data, state_),
      accounts_(OneLineNames(data.accounts, texts_.format(), "None")),
      currencies_(OneLineNames(data.currencies, texts_.format(), "")),
      categories_(OneLineNames(data.categories, texts_.format(), "")),
      trips_(OneLineNames(data.trips, texts_.format(), "")),
      projects_(OneLineNames(data.projects, texts_.format(), "")) {
  if (const std::int32_t delimiter = state.ExportDelimiter & 0xFF; delimiter != 0) {
    const char byte = static_cast<char>(delimiter);
    delimiter_ = texts_.format().HandheldText(std::string_view(&byte, 1));
  }
  account_name_ = accounts_[account_id];
  if (const auto currency = texts_.SelectedAccountCurrency()) currency_name_ = currencies_[*currency];
}

void AccountStatement::Consider(std::int32_t index) {
  const viewer_view::RowClass c = viewer_view::ClassifyRow(texts_.data(), unfiltered_, index);
  if (c == viewer_view::RowClass::Hidden) return;
  transactions_.push_back({index, c});
  if (viewer_view::FilterMatches(texts_.data(), state_, index)) rows_.push_back({index, c});
}

void AccountStatement::SetDays() {
  const auto by_date = [this](const Row& a, const Row& b) {
    return texts_.data().records[a.index].date < texts_.data().records[b.index].date;
  };
  if (!transactions_.empty()) {
    const auto [first, last] = std::minmax_element(transactions_.begin(), transactions_.end(), by_date);
    start_day_ = texts_.data().records[first->index].date;
    end_day_ = texts_.data().records[last->index].date;
  }
  const viewer_view::FilterSettings& f = state_.filter;
  if (!state_.FilterActive) return;
  if ((f.FilterDateState & viewer_view::kDateStartBit) != 0) {
    start_day_ = HandheldDay(f.FilterDateStart);
    if (end_day_) end_day_ = std::max(*end_day_, *start_day_);  // a start after the last transaction
  }
  if ((f.FilterDateState & viewer_view::kDateEndBit) != 0 && f.FilterDateEnd != 0)
    end_day_ = HandheldDay(f.FilterDateEnd);
}

// Each amount as the statement writes it, so that a reader's sum of the
// rows is the balance; the rounded sum of the values only where an amount
// has no decimal form (beyond 16 digits, or not a number).
std::string AccountStatement::Balance() const {
  DecimalSum sum(viewer_view::ClampPrecision(state_.Precision));
  bool exact = true;
  double total = 0.0;
  std::string amount;
  for (const Row& r : transactions_) {
    if (end_day_ && texts_.data().records[r.index].date > *end_day_) continue;
    amount.clear();
    texts_.AppendCellText(amount, r.index, viewer_view::column::kTotalAmount, r.row_class, true);
    exact = sum.Add(amount) && exact;
    total += texts_.RowAmount(r.index, r.row_class);
  }
  return exact ? sum.Text() : texts_.format().AmountText(total);
}

bool AccountStatement::Next(StatementEntry& entry) {
  if (next_ == rows_.size()) return false;
  const auto [row, c] = rows_[next_++];
  const MV_RECORD& r = texts_.data().records[row];
  amount_.clear();
  texts_.AppendCellText(amount_, row, viewer_view::column::kTotalAmount, c, true);
  entry = {.row = row,
           .row_class = c,
           .date = r.date,
           .amount = amount_,
           .description = OneLine(description_, r.description, " "),
           .note = r.note != nullptr ? OneLine(note_, r.note, delimiter_) : std::string_view(),
           .category = categories_[r.category],
           .project = projects_[r.project],
           .trip = trips_[r.trip],
           .cleared = r.cleared != 0,
           .receipt = r.receipt != 0,
           .billable = r.billable != 0,
           .transfer_to = {},
           .held_here = true,
           .other_currency = false,
           .other_amount = {},
           .other_currency_name = {}};
  if (c != viewer_view::RowClass::Transfer) return true;
  entry.held_here = !viewer_view::IsTransferInto(r, account_id());
  const std::int32_t other = entry.held_here ? r.transfer : r.account;
  entry.transfer_to = accounts_[other];
  const std::optional<std::int32_t> other_currency = AccountCurrency(texts_.data(), other);
  entry.other_currency = other_currency && other_currency != texts_.SelectedAccountCurrency();
  if (entry.other_currency) {
    other_amount_.clear();
    TextsOf(other).AppendCellText(other_amount_, row, viewer_view::column::kTotalAmount, c, true);
    entry.other_amount = other_amount_;
    entry.other_currency_name = currencies_[*other_currency];
  }
  return true;
}

const viewer_view::CellTexts& AccountStatement::TextsOf(std::int32_t account_id) {
  std::unique_ptr<viewer_view::CellTexts>& texts = other_texts_[account_id];
  if (!texts)
    texts = std::make_unique<viewer_view::CellTexts>(texts_.data(), StatementState(texts_.data(), state_, account_id));
  return *texts;
}

// Unlike the list's full form of a note, a carriage return breaks a line
// here too.
std::string_view AccountStatement::OneLine(std::string& buffer, std::string_view text,
                                           std::string_view joint) const {
  if (IsOneLineAscii(text)) return text;
  buffer.clear();
  for (;;) {
    const std::size_t line_break = text.find_first_of("\r\n");
    texts_.format().AppendHandheldText(buffer, text.substr(0, line_break));
    if (line_break == std::string_view::npos) return buffer;
    buffer.append(joint);
    const bool crlf = text.substr(line_break, 2) == "\r\n";
    text.remove_prefix(line_break + (crlf ? 2 : 1));
  }
}

pdb::DateMemo DigitDateMemo(DigitDates order) {
  return pdb::DateMemo([order](std::int32_t days) {
    const pdb::CalendarDate d = pdb::DaysToDate(days);
    char text[32];
    const int n = order == DigitDates::kMonthDayYear
                      ? std::snprintf(text, sizeof text, "%02d/%02d/%04d", d.month, d.day, d.year)
                      : std::snprintf(text, sizeof text, "%04d%02d%02d", d.year, d.month, d.day);
    return std::string(text, static_cast<std::size_t>(n));
  });
}

}  // namespace viewer_export
