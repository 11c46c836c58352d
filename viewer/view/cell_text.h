// The text of every catalogue column for a record, in the list form or the
// full form (they differ for Note and Repeat only), and the amount a record
// adds to the balance of the view.
//
// Accounts and currencies are found by index, an absent ID giving the first
// entry. With no accounts at all an account's currency counts as the one it
// is compared with (nothing is converted) and its rate as 1; with no
// currencies every currency's rate is 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "viewer/data/MoneyData.h"
#include "viewer/view/filter.h"
#include "viewer/view/text_format.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

// The words of a repeat_kind outside 0 to 4.
inline constexpr char kUnknownRepeatWord[] = "Unknown";
inline constexpr char kUnknownRepeatLetter[] = "?";

// Values of a list's entries by ID: the first entry's value with the ID,
// else `absent`. IDs a byte can hold (as both generations store them) are
// one look-up away; others are searched for.
template <typename T>
class ById {
 public:
  ById(std::vector<std::int32_t> ids, std::vector<T> values, T absent)
      : ids_(std::move(ids)), values_(std::move(values)), absent_(absent) {
    by_id_.fill(absent);
    for (std::size_t i = ids_.size(); i-- > 0;) {
      if (ids_[i] >= 0 && ids_[i] < static_cast<std::int32_t>(by_id_.size())) by_id_[ids_[i]] = values_[i];
    }
  }

  T operator[](std::int32_t id) const {
    if (id >= 0 && id < static_cast<std::int32_t>(by_id_.size())) return by_id_[id];
    for (std::size_t i = 0; i < ids_.size(); ++i) {
      if (ids_[i] == id) return values_[i];
    }
    return absent_;
  }

 private:
  std::vector<std::int32_t> ids_;
  std::vector<T> values_;
  T absent_;
  std::array<T, 256> by_id_;
};

template <typename Entry>
std::vector<std::int32_t> Ids(const Array<Entry>& list) {
  std::vector<std::int32_t> ids;
  for (const Entry& e : list) ids.push_back(e.id);
  return ids;
}

// The names of one list in the output encoding, by ID (`absent` when no
// entry has it).
class NameTable {
 public:
  template <typename Entry>
  NameTable(const Array<Entry>& list, const TextFormat& format, std::string_view absent = "None")
      : names_(Encoded(list, format)), by_id_(Ids(list), Views(names_), absent) {}
  // Names ready in the output encoding, one per ID.
  NameTable(std::vector<std::int32_t> ids, std::vector<std::string> names, std::string_view absent)
      : names_(std::move(names)), by_id_(std::move(ids), Views(names_), absent) {}
  NameTable(const NameTable&) = delete;
  NameTable& operator=(const NameTable&) = delete;

  std::string_view operator[](std::int32_t id) const { return by_id_[id]; }

 private:
  template <typename Entry>
  static std::vector<std::string> Encoded(const Array<Entry>& list, const TextFormat& format) {
    std::vector<std::string> names;
    for (const Entry& e : list) names.push_back(format.HandheldText(e.name));
    return names;
  }
  static std::vector<std::string_view> Views(const std::vector<std::string>& names) {
    return {names.begin(), names.end()};
  }

  std::vector<std::string> names_;
  ById<std::string_view> by_id_;
};

// Texts of one view state over one data set; `data` must outlive it.
class CellTexts {
 public:
  CellTexts(const MoneyData& data, const ViewState& state);
  CellTexts(const CellTexts&) = delete;
  CellTexts& operator=(const CellTexts&) = delete;

  RowClass ClassifyRow(std::int32_t row) const { return viewer_view::ClassifyRow(data_, state_, row); }
  // The signed amount record `row` adds to the balance: in the base currency
  // for all accounts (0 for a transfer), else in the account's currency.
  double RowAmount(std::int32_t row) const { return RowAmount(row, ClassifyRow(row)); }
  double RowAmount(std::int32_t row, RowClass row_class) const;

  std::string CellText(std::int32_t row, std::int32_t column_id, RowClass row_class, bool full) const;
  // The same text for the screen, never in bytes on its way there.
  QString ScreenText(std::int32_t row, std::int32_t column_id, RowClass row_class, bool full) const;
  // Out is std::string (the output encoding's bytes) or QString (the screen's).
  template <class Out>
  void AppendCellText(Out& out, std::int32_t row, std::int32_t column_id, RowClass row_class, bool full) const;
  // What a figure column shows as a number, to order rows by: the amount,
  // rate or total, the date's day count, a schedule's start day. Nothing
  // for a text column.
  std::optional<double> FigureValue(std::int32_t row, std::int32_t column_id, RowClass row_class) const;
  // Whether FigureValue gives a number for the column.
  static bool HasFigureValue(std::int32_t column_id);

  // The rate into the base currency of the currency with `id`.
  double CurrencyRate(std::int32_t id) const;
  // The currency of account AccountIndex(AccountId); none without accounts.
  std::optional<std::int32_t> SelectedAccountCurrency() const { return selected_account_currency_; }

  const TextFormat& format() const { return format_; }
  const MoneyData& data() const { return data_; }
  const ViewState& state() const { return state_; }

 private:
  double Sign(const MV_RECORD& r, RowClass row_class) const;
  double Rate(const MV_RECORD& r, RowClass row_class) const;
  double AccountRate(std::int32_t account_id) const;
  template <class Out>
  void AppendNote(Out& out, const char* note, bool full) const;
  template <class Out>
  void AppendRepeat(Out& out, const MV_RECORD& r, bool full) const;

  const MoneyData& data_;
  ViewState state_;
  TextFormat format_;
  NameTable accounts_, currencies_, categories_, trips_, projects_;
  ById<double> account_rates_;  // into the base currency, of each account's currency
  std::optional<std::int32_t> selected_account_currency_;
  std::string delimiter_;       // ExportDelimiter in the output encoding; empty for 0
  std::string delimiter_byte_;  // the handheld's byte of it
};

}  // namespace viewer_view
