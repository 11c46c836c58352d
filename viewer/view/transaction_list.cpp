#include "viewer/view/transaction_list.h"

#include "viewer/view/cell_text.h"

namespace viewer_view {

std::vector<ListRow> ListRows(const MoneyData& data, const ViewState& state, const ColumnList& columns) {
  std::vector<ListRow> rows;
  if (columns.count() == 0) return rows;
  const CellTexts texts(data, state);
  TextBuffer cell;
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    const RowClass c = texts.ClassifyRow(i);
    if (c == RowClass::Hidden) continue;
    ListRow row{data.records[i].serial, c, {}};
    row.cells.reserve(static_cast<std::size_t>(columns.count()));
    for (const COLUMN_DATA& entry : columns) {
      cell.clear();
      texts.AppendCellText(cell, i, entry.column_id, c, false);
      row.cells.emplace_back(cell.view());
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

BalanceCurrency ResetBalanceCurrency(const MoneyData& data, std::int32_t account_id) {
  std::int32_t id = 0;
  if (account_id == -1) {
    id = data.base_currency;
  } else if (data.accounts.count() > 0) {
    id = data.accounts[data.AccountIndex(account_id)].currency;
  }
  return {id, id == 0 ? -1 : id};
}

Balance UpdateBalance(const MoneyData& data, const ViewState& state) {
  if (state.RepeatMode) return {false, 0.0, kBalanceNotAvailable};
  const CellTexts texts(data, state);
  double total = 0.0;
  for (std::int32_t i = 0; i < data.records.count(); ++i) total += texts.RowAmount(i);
  return BalanceOfTotal(texts, total);
}

Balance BalanceOfTotal(const CellTexts& texts, double total) {
  total = ConvertTotal(texts, total);
  return {true, total, texts.format().AmountText(total)};
}

double ConvertTotal(const CellTexts& texts, double total) {
  const ViewState& state = texts.state();
  if (state.BalanceCurrencyId == -1) return total;
  if (state.AccountId != -1) {
    const auto ac = texts.SelectedAccountCurrency();
    if (ac && *ac != state.BalanceCurrencyId) {
      total = total * texts.CurrencyRate(*ac) / texts.CurrencyRate(state.BalanceCurrencyId);
    }
    return total;
  }
  return total / texts.CurrencyRate(state.BalanceCurrencyId);
}

ListContents FillList(const MoneyData& data, const ViewState& state, const ColumnList& columns) {
  ListContents contents{ListRows(data, state, columns), FilterSummary(data, state),
                        ResetBalanceCurrency(data, state.AccountId), {}};
  ViewState reset = state;
  reset.BalanceCurrencyId = contents.balance_currency.balance_currency_id;
  contents.balance = UpdateBalance(data, reset);
  return contents;
}

}  // namespace viewer_view
