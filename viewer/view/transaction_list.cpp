/*
 * Computes what the transaction list shows: its rows, their cell texts, and the balance with its
 * currency. FillList ties the steps together, resetting the balance currency before it totals the
 * records. Rows keep both a record index and a serial, so that ListCells can tell when the data
 * set has changed beneath them. UpdateBalance and RunningBalances both convert through
 * ConvertTotal, which keeps their results in step.
 */
#include "viewer/view/transaction_list.h"

namespace viewer_view {

std::vector<ListRow> ListRows(const MoneyData& data, const ViewState& state, const ColumnList& columns) {
  std::vector<ListRow> rows;
  if (columns.count() == 0) return rows;
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    const RowClass c = ClassifyRow(data, state, i);
    if (c != RowClass::Hidden) rows.push_back({data.records[i].serial, c, i});
  }
  return rows;
}

ListCells::ListCells(const MoneyData& data, const ViewState& state, const ColumnList& columns) : texts_(data, state) {
  // Only the ids are copied, so a later change to the column list does not shift these cells.
  for (const COLUMN_DATA& entry : columns) column_ids_.push_back(entry.column_id);
}

// The index gives direct access and the serial proves it still points at the same record. If
// record 2 is removed and the rest move up, a row made for index 3 finds another serial there and
// counts as gone, although its record now sits at index 2.
bool ListCells::Holds(const ListRow& row) const {
  const MoneyData& data = texts_.data();
  return row.record >= 0 && row.record < data.records.count() && data.records[row.record].serial == row.serial;
}

QString ListCells::Text(const ListRow& row, std::size_t column) const {
  if (column >= column_ids_.size() || !Holds(row)) return {};
  return texts_.ScreenText(row.record, column_ids_[column], row.row_class, false);
}

std::optional<double> ListCells::FigureValue(const ListRow& row, std::size_t column) const {
  if (column >= column_ids_.size() || !Holds(row)) return std::nullopt;
  return texts_.FigureValue(row.record, column_ids_[column], row.row_class);
}

QString ListCells::BalanceText(double balance) const {
  QString text;
  texts_.format().AppendAmountText(text, balance);
  return text;
}

std::vector<QString> ListCells::Texts(const ListRow& row) const {
  std::vector<QString> texts;
  for (std::size_t column = 0; column < column_ids_.size(); ++column) texts.push_back(Text(row, column));
  return texts;
}

BalanceCurrency ResetBalanceCurrency(const MoneyData& data, std::int32_t account_id) {
  std::int32_t id = 0;
  // With no accounts to index, id stays 0 and the result is {0, -1}, which leaves the total
  // unconverted.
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

// Rates are per unit in the base currency. For one account, 10 at an account rate of 2 and a
// balance rate of 0.5 gives 10 * 2 / 0.5 = 40; for all accounts the sum is in the base currency
// already, so 10 / 0.5 = 20. An account whose currency is unknown or equals the target keeps its
// total untouched.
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

std::vector<double> RunningBalances(const MoneyData& data, const ViewState& state, std::span<const ListRow> rows) {
  std::vector<double> balances;
  if (state.RepeatMode) return balances;
  const CellTexts texts(data, state);
  balances.reserve(rows.size());
  // The same sum in the same order as UpdateBalance's (its hidden records
  // add nothing), so that the last row ends on the balance exactly.
  double total = 0.0;
  for (const ListRow& row : rows) {
    total += texts.RowAmount(row.record, row.row_class);
    // Converts the sum so far, not each amount, so rounding does not build up differently from the
    // balance. Amounts 10, -40 and 5 give 10, -30 and -25 when unconverted.
    balances.push_back(ConvertTotal(texts, total));
  }
  return balances;
}

ListContents FillList(const MoneyData& data, const ViewState& state, const ColumnList& columns) {
  ListContents contents{ListRows(data, state, columns), std::make_unique<const ListCells>(data, state, columns),
                        FilterSummary(data, state), ResetBalanceCurrency(data, state.AccountId), {}};
  // Works on a copy because the caller's state may still name another balance currency. The caller
  // has to take over the returned id itself before calling RunningBalances, or its last entry may
  // differ from this balance.
  ViewState reset = state;
  reset.BalanceCurrencyId = contents.balance_currency.balance_currency_id;
  contents.balance = UpdateBalance(data, reset);
  return contents;
}

}  // namespace viewer_view
