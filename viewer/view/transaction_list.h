// What FillList puts into the window: the rows (each with its record's
// serial and the list-form texts of the active view list), the Filter
// button's hint, the balance currency it resets to, and the balance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/data/MoneyData.h"
#include "viewer/view/columns.h"
#include "viewer/view/filter.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

class CellTexts;

struct ListRow {
  std::int32_t serial;  // finds the record again (MoneyData::RecordIndexBySerial)
  RowClass row_class;
  std::vector<std::string> cells;  // one per entry of the column list

  friend bool operator==(const ListRow&, const ListRow&) = default;
};

// The visible records in data-set order; none for an empty column list.
std::vector<ListRow> ListRows(const MoneyData& data, const ViewState& state, const ColumnList& columns);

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

struct ListContents {
  std::vector<ListRow> rows;  // the window selects the first one
  std::string filter_summary;
  BalanceCurrency balance_currency;
  Balance balance;  // in balance_currency
};
ListContents FillList(const MoneyData& data, const ViewState& state, const ColumnList& columns);

}  // namespace viewer_view
