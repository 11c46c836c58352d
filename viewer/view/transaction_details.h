// The texts of the details panel for the selected row, as a value the
// window copies into its fields. Moving DDateLabel and DCur beside their
// neighbours is the window's own layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/data/MoneyData.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

struct TransactionDetails {
  std::optional<std::string> date_label;  // "Date:" or "Repeat:"; none keeps the caption
  std::string date;                       // DDate's text and its hint
  std::string amount;
  std::string currency;
  std::string rate;
  std::string description;
  std::string category;
  std::string trip;
  std::string project;
  std::string transfer;
  std::vector<std::string> notes;  // the memo's lines
  bool cleared = false;
  bool receipt = false;
  bool billable = false;

  friend bool operator==(const TransactionDetails&, const TransactionDetails&) = default;
};

// The panel for the row carrying `serial`; every field empty when there is
// no such row (or no selection).
TransactionDetails ShowTransactionDetails(const MoneyData& data, const ViewState& state,
                                          std::optional<std::int32_t> serial);

}  // namespace viewer_view
