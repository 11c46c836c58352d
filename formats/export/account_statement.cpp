#include "formats/export/account_statement.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "viewer/view/columns.h"
#include "viewer/view/transaction_list.h"

namespace viewer_view {
namespace {

// The view of the account's own list; amounts with a decimal point, texts
// in UTF-8 as finance programs read them.
ViewState StatementState(const MoneyData& data, ViewState state, std::int32_t account_id) {
  // The state came by value, so these changes stay in the statement; the filter, precision and
  // other settings carry over from the caller.
  state.AccountId = account_id;
  state.RepeatMode = false;
  state.locale = QLocale::c();
  state.encoding = TextEncoding::Utf8;
  state.BalanceCurrencyId = ResetBalanceCurrency(data, account_id).balance_currency_id;
  return state;
}

// The first CR or LF in `text`, or npos. A loop of our own: find_first_of
// searches its set of two for every byte, and one comparison a byte passes
// all but the lowest control characters.
std::size_t FindLineBreak(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= '\r' && (c == '\r' || c == '\n')) return i;
  }
  return std::string_view::npos;
}

// Whether handheld text `text` is already one line of UTF-8: ASCII without
// CR or LF, as nearly every text is. A pass without early exit, which the
// compiler turns into vector compares.
bool IsOneLineAscii(std::string_view text) {
  unsigned char other = 0;  // not bool: GCC vectorizes no reduction of bools
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    other |= static_cast<unsigned char>((c >= 0x80) | (c == '\r') | (c == '\n'));
  }
  return other == 0;
}

// A list's names in UTF-8, each line break a blank: made once, not each row.
template <typename Entry>
NameTable OneLineNames(const Array<Entry>& list, const TextFormat& format, std::string_view absent) {
  std::vector<std::string> names;
  for (const Entry& e : list) {
    std::string name = format.HandheldText(e.name);
    std::replace_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    names.push_back(std::move(name));
  }
  return NameTable(Ids(list), std::move(names), absent);
}

}  // namespace

std::vector<std::unique_ptr<AccountStatement>> AccountStatements(const MoneyData& data, const ViewState& state) {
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
  const ById<std::int32_t> position(ids, positions, -1);
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    const MV_RECORD& r = data.records[i];
    if (const std::int32_t p = position[r.account]; p >= 0) statements[p]->Consider(i);
    if (r.transfer == r.account) continue;
    if (const std::int32_t p = position[r.transfer]; p >= 0) statements[p]->Consider(i);
  }
  return statements;
}

AccountStatement::AccountStatement(const MoneyData& data, const ViewState& state, std::int32_t account_id)
    : state_(StatementState(data, state, account_id)),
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
  const RowClass c = texts_.ClassifyRow(index);
  if (c == RowClass::Hidden) return;
  const std::int32_t day = texts_.data().records[index].date;
  first_day_ = rows_.empty() ? day : std::min(first_day_, day);
  last_day_ = rows_.empty() ? day : std::max(last_day_, day);
  rows_.push_back({index, c});
}

// A hidden record adds +0.0 to the list's total, which changes no sum that
// starts at +0.0: the rows alone give it.
std::string AccountStatement::Balance() const {
  double total = 0.0;
  for (const Row& r : rows_) total += texts_.RowAmount(r.index, r.row_class);
  return BalanceOfTotal(texts_, total).text;
}

bool AccountStatement::Next(StatementEntry& entry) {
  if (next_ == rows_.size()) return false;
  const auto [row, c] = rows_[next_++];
  const MV_RECORD& r = texts_.data().records[row];
#if defined(__GNUC__)
  // One account's rows lie apart among the records: fetching a few ahead
  // takes about a tenth off a QIF export of 65,535 rows (bench_view).
  if (next_ + 4 < rows_.size()) {
    const MV_RECORD& ahead = texts_.data().records[rows_[next_ + 4].index];
    __builtin_prefetch(&ahead.description);
    __builtin_prefetch(&ahead.note);
  }
#endif
  amount_.clear();
  texts_.AppendCellText(amount_, row, column::kTotalAmount, c, true);
  const std::string_view description = OneLine(description_, r.description, " ");
  const std::string_view note = r.note != nullptr ? OneLine(note_, r.note, delimiter_) : std::string_view();
  std::string_view transfer_to;
  if (c == RowClass::Transfer) transfer_to = accounts_[IsTransferInto(r, account_id()) ? r.account : r.transfer];
  entry = {.row = row,
           .row_class = c,
           .date = r.date,
           .amount = amount_.view(),
           .description = description,
           .note = note,
           .category = categories_[r.category],
           .transfer_to = transfer_to,
           .project = projects_[r.project],
           .trip = trips_[r.trip],
           .cleared = r.cleared != 0,
           .receipt = r.receipt != 0,
           .billable = r.billable != 0};
  return true;
}

// Unlike the list's full form of a note, a carriage return breaks a line
// here too.
std::string_view AccountStatement::OneLine(TextBuffer& buffer, std::string_view text, std::string_view joint) const {
  if (IsOneLineAscii(text)) return text;
  buffer.clear();
  for (;;) {
    const std::size_t line_break = FindLineBreak(text);
    texts_.format().AppendHandheldText(buffer, text.substr(0, line_break));
    if (line_break == std::string_view::npos) return buffer.view();
    buffer.append(joint);
    const bool crlf = text[line_break] == '\r' && line_break + 1 < text.size() && text[line_break + 1] == '\n';
    text.remove_prefix(line_break + (crlf ? 2 : 1));
  }
}

void AppendZeroPadded(TextBuffer& out, std::int32_t value, int width) {
  char digits[16];
  const std::size_t count = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  const std::size_t zeros = width > 0 && count < static_cast<std::size_t>(width) ? width - count : 0;
  out.append(zeros, '0');
  out.append(digits, digits + count);
}

}  // namespace viewer_view
