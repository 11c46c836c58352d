// What FillList puts into the window: the rows (each with its record's
// serial), the texts of their cells in the active view list, the Filter
// button's hint, the balance currency it resets to, and the balance.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "viewer/data/MoneyData.h"
#include "viewer/view/cell_text.h"
#include "viewer/view/columns.h"
#include "viewer/view/filter.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

struct ListRow {
  std::int32_t serial;  // finds the record again (MoneyData::RecordIndexBySerial)
  RowClass row_class;
  std::int32_t record;  // its index in the data set's records

  friend bool operator==(const ListRow&, const ListRow&) = default;
};

// The visible records in data-set order; none for an empty column list.
std::vector<ListRow> ListRows(const MoneyData& data, const ViewState& state, const ColumnList& columns);

// The list-form texts of the rows' cells, for the screen, made when asked
// for: a window shows a page of a handheld's 65,535 rows at a time. The data
// set must outlive it.
class ListCells {
 public:
  ListCells(const MoneyData& data, const ViewState& state, const ColumnList& columns);

  // The text of the `column`-th entry of the column list for `row`; empty
  // once the data set no longer holds the row's record, and for the running
  // balance, which is the list's (RunningBalances).
  QString Text(const ListRow& row, std::size_t column) const;
  // Every column's text.
  std::vector<QString> Texts(const ListRow& row) const;
  // The number a figure column shows for `row` (CellTexts::FigureValue).
  std::optional<double> FigureValue(const ListRow& row, std::size_t column) const;
  // A running balance as its column shows it.
  QString BalanceText(double balance) const;

  std::size_t ColumnCount() const { return column_ids_.size(); }
  std::int32_t ColumnId(std::size_t column) const { return column_ids_[column]; }
  const QLocale& Locale() const { return texts_.state().locale; }

 private:
  bool Holds(const ListRow& row) const;

  CellTexts texts_;
  std::vector<std::int32_t> column_ids_;
};

struct BalanceCurrency {
  std::int32_t selector_id;          // the Currency selector shows the item carrying it, if any
  std::int32_t balance_currency_id;  // BalanceCurrencyId; -1 instead of 0
};
// The base currency for all accounts, else the account's own currency.
BalanceCurrency ResetBalanceCurrency(const MoneyData& data, std::int32_t account_id);

inline constexpr char kBalanceNotAvailable[] = "Not available";

struct Balance {
  bool available;  // false in repeat mode: the selector and the field are hidden
  double total;    // converted into BalanceCurrencyId, when it is not -1
  std::string text;
};
// The total of the rows of the list, filter included, as UpdateBalance shows it.
Balance UpdateBalance(const MoneyData& data, const ViewState& state);
// The same from `total`, the sum in data-set order of the RowAmount of the
// list's rows, for a caller that has found them already.
Balance BalanceOfTotal(const CellTexts& texts, double total);
// A sum of RowAmounts (in the account's currency, or the base currency for
// all accounts) in the state's BalanceCurrencyId, as the balance converts it.
double ConvertTotal(const CellTexts& texts, double total);
// The balance after each of `rows`, in their order and in the state's
// BalanceCurrencyId, summed and converted as UpdateBalance does: the last
// is the balance. None in repeat mode, which has no balance.
std::vector<double> RunningBalances(const MoneyData& data, const ViewState& state, std::span<const ListRow> rows);

struct ListContents {
  std::vector<ListRow> rows;  // the window selects the first one
  std::unique_ptr<const ListCells> cells;
  std::string filter_summary;
  BalanceCurrency balance_currency;
  Balance balance;  // in balance_currency
};
ListContents FillList(const MoneyData& data, const ViewState& state, const ColumnList& columns);

}  // namespace viewer_view
