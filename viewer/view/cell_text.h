// The text of every catalogue column for a record, in the list form or the
// full form (they differ for Note and Repeat only), and the amount a record
// adds to the balance of the view.
//
// Accounts and currencies are found by index, an absent ID giving the first
// entry. With no accounts at all an account's currency counts as the one it
// is compared with (nothing is converted) and its rate as 1; with no
// currencies every currency's rate is 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "viewer/data/MoneyData.h"
#include "viewer/view/filter.h"
#include "viewer/view/text_format.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

// The words of a repeat_kind outside 0 to 4.
inline constexpr char kUnknownRepeatWord[] = "Unknown";
inline constexpr char kUnknownRepeatLetter[] = "?";

// Texts of one view state over one data set; `data` must outlive it.
class CellTexts {
 public:
  CellTexts(const MoneyData& data, const ViewState& state);

  RowClass ClassifyRow(std::int32_t row) const { return viewer_view::ClassifyRow(data_, state_, row); }
  // The signed amount record `row` adds to the balance: in the base currency
  // for all accounts (0 for a transfer), else in the account's currency.
  double RowAmount(std::int32_t row) const { return RowAmount(row, ClassifyRow(row)); }
  double RowAmount(std::int32_t row, RowClass row_class) const;

  std::string CellText(std::int32_t row, std::int32_t column_id, RowClass row_class, bool full) const;
  void AppendCellText(std::string& out, std::int32_t row, std::int32_t column_id, RowClass row_class,
                      bool full) const;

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
  void AppendNote(std::string& out, const char* note, bool full) const;
  void AppendRepeat(std::string& out, const MV_RECORD& r, bool full) const;

  const MoneyData& data_;
  ViewState state_;
  TextFormat format_;
  std::optional<std::int32_t> selected_account_currency_;
  std::string delimiter_;  // ExportDelimiter in the output encoding; empty for 0
};

}  // namespace viewer_view
