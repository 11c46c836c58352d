/*
 * Turns one record and a column ID into text, through one template that writes either bytes for
 * files or a QString for the screen, and works out the signed, converted figures behind the money
 * columns. The constructor prepares names, account rates, the selected account's currency and the
 * delimiter once; cells then read these tables, so later changes to the data set's lists do not
 * reach them. Text and sort value both draw on Sign, Rate and RowAmount, so a money column is
 * ordered by the number it shows.
 */
#include "viewer/view/cell_text.h"

#include <cstring>
#include <string_view>
#include <type_traits>

#include "viewer/view/columns.h"

namespace viewer_view {
namespace {

// `frequency` stands alone in the full form, `unit` follows a count there, and `letter` serves the
// list form for both.
struct RepeatWords {
  const char* frequency;
  const char* unit;
  const char* letter;
};

// Indexed by repeat_kind, so the order of the entries is fixed by the stored values 0 to 4.
constexpr RepeatWords kRepeatWords[] = {
    {"None", "None", "N"},       {"Daily", "Days", "D"},     {"Weekly", "Weeks", "W"},
    {"Monthly", "Months", "M"},  {"Yearly", "Years", "Y"},
};

// The kind comes from the record unchecked, so both ends are tested before it is used as an index.
RepeatWords WordsOf(std::int32_t kind) {
  if (kind >= 0 && kind < static_cast<std::int32_t>(std::size(kRepeatWords))) return kRepeatWords[kind];
  return {kUnknownRepeatWord, kUnknownRepeatWord, kUnknownRepeatLetter};
}

std::string_view YesNo(std::int32_t mark) { return mark != 0 ? "Yes" : "No"; }

double RateOf(const MoneyData& data, std::int32_t currency_id) {
  return data.currencies.count() == 0 ? 1.0 : data.currencies[data.CurrencyIndex(currency_id)].rate;
}

// Each account's currency's rate; an absent ID takes the first account's.
ById<double> AccountRates(const MoneyData& data) {
  // Filled in the order of data.accounts, because ById pairs the i-th rate with the i-th ID.
  std::vector<double> rates;
  for (const MV_ACC& a : data.accounts) rates.push_back(RateOf(data, a.currency));
  const double absent = rates.empty() ? 1.0 : rates.front();
  return ById<double>(Ids(data.accounts), std::move(rates), absent);
}

}  // namespace

// The tables encode their names with format_, so format_ must stay declared ahead of them in the
// class. The state is copied, while the data is only referred to.
CellTexts::CellTexts(const MoneyData& data, const ViewState& state)
    : data_(data),
      state_(state),
      format_(state),
      accounts_(data.accounts, format_),
      currencies_(data.currencies, format_),
      categories_(data.categories, format_),
      trips_(data.trips, format_),
      projects_(data.projects, format_),
      account_rates_(AccountRates(data)) {
  // Without accounts the currency stays unset, which RowAmount and Rate treat as equal to the
  // record's own.
  if (data.accounts.count() > 0) {
    selected_account_currency_ = data.accounts[data.AccountIndex(state.AccountId)].currency;
  }
  // Only the low byte counts: 300 gives 44, a comma. Both forms are kept because the screen
  // decodes the handheld's byte and files take the encoded text.
  if (const std::int32_t delimiter = state.ExportDelimiter & 0xFF; delimiter != 0) {
    delimiter_byte_ = std::string(1, static_cast<char>(delimiter));
    delimiter_ = format_.HandheldText(delimiter_byte_);
  }
}

double CellTexts::CurrencyRate(std::int32_t id) const { return RateOf(data_, id); }

double CellTexts::AccountRate(std::int32_t account_id) const { return account_rates_[account_id]; }

// A transfer into the selected account is seen from its other side, so a stored -50 counts as 50
// there.
double CellTexts::Sign(const MV_RECORD& r, RowClass row_class) const {
  return row_class == RowClass::Transfer && IsTransferInto(r, state_.AccountId) ? -1.0 : 1.0;
}

// The result depends on the view: one account gives its own currency, all accounts the base
// currency. Hidden rows add nothing in either.
double CellTexts::RowAmount(std::int32_t row, RowClass row_class) const {
  if (row_class == RowClass::Hidden) return 0.0;
  const MV_RECORD& r = data_.records[row];
  if (state_.AccountId == -1) {
    // A transfer moves money between two accounts: nothing for all of them.
    if (row_class == RowClass::Transfer) return 0.0;
    // Two steps: the record's rate leads to its account's currency, the account's rate from there
    // to the base. An amount of 10 at 2 and 1.5 gives 30.
    return r.amount * r.rate * AccountRate(r.account);
  }
  const double sign = Sign(r, row_class);
  // In the account's own currency the amount counts as it stands, whatever rate the record holds.
  if (!selected_account_currency_ || *selected_account_currency_ == r.currency) return sign * r.amount;
  return sign * r.amount * r.rate;
}

double CellTexts::Rate(const MV_RECORD& r, RowClass row_class) const {
  if (row_class == RowClass::Transfer) {
    return !selected_account_currency_ || *selected_account_currency_ == r.currency ? 1.0 : r.rate;
  }
  // Matches RowAmount for all accounts: an ordinary row's amount times this rate is its total.
  if (state_.AccountId == -1) return r.rate * AccountRate(r.account);
  return r.rate;
}

std::string CellTexts::CellText(std::int32_t row, std::int32_t column_id, RowClass row_class, bool full) const {
  std::string out;
  AppendCellText(out, row, column_id, row_class, full);
  return out;
}

QString CellTexts::ScreenText(std::int32_t row, std::int32_t column_id, RowClass row_class, bool full) const {
  QString out;
  AppendCellText(out, row, column_id, row_class, full);
  return out;
}

// The one place that maps column IDs to texts; CellText and ScreenText differ only in the Out they
// pass. An unknown column appends nothing.
template <class Out>
void CellTexts::AppendCellText(Out& out, std::int32_t row, std::int32_t column_id, RowClass row_class,
                               bool full) const {
  const MV_RECORD& r = data_.records[row];
  const auto text = [&](const char* s) { format_.AppendHandheldText(out, s); };
  // Files take the names ready in their encoding; the screen decodes the data set's own.
  const auto name = [&](const NameTable& table, std::int32_t id, const char* handheld) {
    if constexpr (std::is_same_v<Out, QString>) {
      format_.AppendHandheldText(out, handheld);
    } else {
      out.append(table[id]);
    }
  };
  switch (column_id) {
    case column::kDescription: return text(r.description);
    case column::kCurrency: return name(currencies_, r.currency, data_.CurrencyName(r.currency));
    case column::kAmount: return format_.AppendAmountText(out, Sign(r, row_class) * r.amount);
    case column::kRate: return format_.AppendAmountText(out, Rate(r, row_class));
    case column::kTotalAmount: return format_.AppendAmountText(out, RowAmount(row, row_class));
    case column::kDate: return format_.AppendDateText(out, r.date, false);
    case column::kAccount: return name(accounts_, r.account, data_.AccountName(r.account));
    case column::kCategory: return name(categories_, r.category, data_.CategoryName(r.category));
    case column::kTrip: return name(trips_, r.trip, data_.TripName(r.trip));
    case column::kProject: return name(projects_, r.project, data_.ProjectName(r.project));
    case column::kTransfer: return name(accounts_, r.transfer, data_.AccountName(r.transfer));
    case column::kNote: return AppendNote(out, r.note, full);
    case column::kCleared: return AppendAscii(out, YesNo(r.cleared));
    case column::kReceipt: return AppendAscii(out, YesNo(r.receipt));
    case column::kBillable: return AppendAscii(out, YesNo(r.billable));
    case column::kRepeat: return AppendRepeat(out, r, full);
    default: return;  // the running balance is the list's, not a record's
  }
}

// Must list the same columns as the switch in FigureValue, which asks here first: a column added
// only there would still yield nothing.
bool CellTexts::HasFigureValue(std::int32_t column_id) {
  switch (column_id) {
    case column::kAmount:
    case column::kRate:
    case column::kTotalAmount:
    case column::kDate:
    case column::kRepeat:
      return true;
    default:
      return false;
  }
}

std::optional<double> CellTexts::FigureValue(std::int32_t row, std::int32_t column_id, RowClass row_class) const {
  if (!HasFigureValue(column_id)) return std::nullopt;
  const MV_RECORD& r = data_.records[row];
  switch (column_id) {
    case column::kAmount: return Sign(r, row_class) * r.amount;
    case column::kRate: return Rate(r, row_class);
    case column::kTotalAmount: return RowAmount(row, row_class);
    case column::kDate: return r.date;
    // Schedules by their start, then their end (no end, 0, sorts as the latest).
    case column::kRepeat: {
      // The start outweighs any end below 1e9. Start 100 with no end gives 101000000000, still
      // below start 101 with end 105, which gives 101000000105.
      const double end = r.repeat_end == 0 ? 1e9 : r.repeat_end;
      return r.repeat_start * 1e9 + end;
    }
    default: return std::nullopt;
  }
}

// The list form stops at the first line feed. The full form puts the delimiter in place of each
// one, so "a\nb" with a comma becomes "a,b", and a line feed at the end leaves a delimiter there.
// A null or empty note becomes a single blank.
template <class Out>
void CellTexts::AppendNote(Out& out, const char* note, bool full) const {
  if (note == nullptr || *note == '\0') {
    AppendAscii(out, " ");
    return;
  }
  std::string_view rest(note);
  for (;;) {
    const std::size_t line_feed = rest.find('\n');
    format_.AppendHandheldText(out, rest.substr(0, line_feed));
    if (line_feed == std::string_view::npos || !full) return;
    if constexpr (std::is_same_v<Out, QString>) {
      format_.AppendHandheldText(out, delimiter_byte_);
    } else {
      out.append(delimiter_);
    }
    rest.remove_prefix(line_feed + 1);
  }
}

// After the two dates, kind 2 with a count of 2 reads "Every 2 Weeks" in full and "2W" in the
// list; with a count of 1 or less it reads "Weekly" and "W".
template <class Out>
void CellTexts::AppendRepeat(Out& out, const MV_RECORD& r, bool full) const {
  format_.AppendDateText(out, r.repeat_start, false);
  AppendAscii(out, " - ");
  format_.AppendDateText(out, r.repeat_end, false);
  AppendAscii(out, ", ");
  const RepeatWords words = WordsOf(r.repeat_kind);
  if (r.repeat_every > 1) {
    if (full) AppendAscii(out, "Every ");
    AppendAscii(out, std::to_string(r.repeat_every));
    if (full) AppendAscii(out, " ");
    AppendAscii(out, full ? words.unit : words.letter);
  } else {
    AppendAscii(out, full ? words.frequency : words.letter);
  }
}

// The template's body is in this source file, so other sources can link only to the forms
// instantiated here; another Out type needs its own line.
template void CellTexts::AppendCellText(std::string&, std::int32_t, std::int32_t, RowClass, bool) const;
template void CellTexts::AppendCellText(QString&, std::int32_t, std::int32_t, RowClass, bool) const;

}  // namespace viewer_view
