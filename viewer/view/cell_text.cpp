#include "viewer/view/cell_text.h"

#include <cstring>
#include <string_view>

#include "viewer/view/columns.h"

namespace viewer_view {
namespace {

struct RepeatWords {
  const char* frequency;
  const char* unit;
  const char* letter;
};

constexpr RepeatWords kRepeatWords[] = {
    {"None", "None", "N"},       {"Daily", "Days", "D"},     {"Weekly", "Weeks", "W"},
    {"Monthly", "Months", "M"},  {"Yearly", "Years", "Y"},
};

RepeatWords WordsOf(std::int32_t kind) {
  if (kind >= 0 && kind < static_cast<std::int32_t>(std::size(kRepeatWords))) return kRepeatWords[kind];
  return {kUnknownRepeatWord, kUnknownRepeatWord, kUnknownRepeatLetter};
}

const char* YesNo(std::int32_t mark) { return mark != 0 ? "Yes" : "No"; }

}  // namespace

CellTexts::CellTexts(const MoneyData& data, const ViewState& state)
    : data_(data), state_(state), format_(state) {
  if (data.accounts.count() > 0) {
    selected_account_currency_ = data.accounts[data.AccountIndex(state.AccountId)].currency;
  }
  if (const std::int32_t delimiter = state.ExportDelimiter & 0xFF; delimiter != 0) {
    const char byte = static_cast<char>(delimiter);
    format_.AppendHandheldText(delimiter_, std::string_view(&byte, 1));
  }
}

double CellTexts::CurrencyRate(std::int32_t id) const {
  if (data_.currencies.count() == 0) return 1.0;
  return data_.currencies[data_.CurrencyIndex(id)].rate;
}

double CellTexts::AccountRate(std::int32_t account_id) const {
  if (data_.accounts.count() == 0) return 1.0;
  return CurrencyRate(data_.accounts[data_.AccountIndex(account_id)].currency);
}

double CellTexts::Sign(const MV_RECORD& r, RowClass row_class) const {
  return row_class == RowClass::Transfer && IsTransferInto(r, state_.AccountId) ? -1.0 : 1.0;
}

double CellTexts::RowAmount(std::int32_t row, RowClass row_class) const {
  if (row_class == RowClass::Hidden) return 0.0;
  const MV_RECORD& r = data_.records[row];
  if (state_.AccountId == -1) {
    // A transfer moves money between two accounts: nothing for all of them.
    if (row_class == RowClass::Transfer) return 0.0;
    return r.amount * r.rate * AccountRate(r.account);
  }
  const double sign = Sign(r, row_class);
  if (!selected_account_currency_ || *selected_account_currency_ == r.currency) return sign * r.amount;
  return sign * r.amount * r.rate;
}

double CellTexts::Rate(const MV_RECORD& r, RowClass row_class) const {
  if (row_class == RowClass::Transfer) {
    return !selected_account_currency_ || *selected_account_currency_ == r.currency ? 1.0 : r.rate;
  }
  if (state_.AccountId == -1) return r.rate * AccountRate(r.account);
  return r.rate;
}

std::string CellTexts::CellText(std::int32_t row, std::int32_t column_id, RowClass row_class, bool full) const {
  std::string out;
  AppendCellText(out, row, column_id, row_class, full);
  return out;
}

void CellTexts::AppendCellText(std::string& out, std::int32_t row, std::int32_t column_id, RowClass row_class,
                               bool full) const {
  const MV_RECORD& r = data_.records[row];
  const auto text = [&](const char* s) { format_.AppendHandheldText(out, s); };
  switch (column_id) {
    case column::kDescription: return text(r.description);
    case column::kCurrency: return text(data_.CurrencyName(r.currency));
    case column::kAmount: return format_.AppendAmountText(out, Sign(r, row_class) * r.amount);
    case column::kRate: return format_.AppendAmountText(out, Rate(r, row_class));
    case column::kTotalAmount: return format_.AppendAmountText(out, RowAmount(row, row_class));
    case column::kDate: return format_.AppendDateText(out, r.date, false);
    case column::kAccount: return text(data_.AccountName(r.account));
    case column::kCategory: return text(data_.CategoryName(r.category));
    case column::kTrip: return text(data_.TripName(r.trip));
    case column::kProject: return text(data_.ProjectName(r.project));
    case column::kTransfer: return text(data_.AccountName(r.transfer));
    case column::kNote: return AppendNote(out, r.note, full);
    case column::kCleared: return text(YesNo(r.cleared));
    case column::kReceipt: return text(YesNo(r.receipt));
    case column::kBillable: return text(YesNo(r.billable));
    case column::kRepeat: return AppendRepeat(out, r, full);
    default: return;
  }
}

void CellTexts::AppendNote(std::string& out, const char* note, bool full) const {
  if (note == nullptr || *note == '\0') {
    out.push_back(' ');
    return;
  }
  std::string_view rest(note);
  for (;;) {
    const std::size_t line_feed = rest.find('\n');
    format_.AppendHandheldText(out, rest.substr(0, line_feed));
    if (line_feed == std::string_view::npos || !full) return;
    out.append(delimiter_);
    rest.remove_prefix(line_feed + 1);
  }
}

void CellTexts::AppendRepeat(std::string& out, const MV_RECORD& r, bool full) const {
  format_.AppendDateText(out, r.repeat_start, false);
  out.append(" - ");
  format_.AppendDateText(out, r.repeat_end, false);
  out.append(", ");
  const RepeatWords words = WordsOf(r.repeat_kind);
  if (r.repeat_every > 1) {
    if (full) out.append("Every ");
    out.append(std::to_string(r.repeat_every));
    if (full) out.push_back(' ');
    out.append(full ? words.unit : words.letter);
  } else {
    out.append(full ? words.frequency : words.letter);
  }
}

}  // namespace viewer_view
