// Which records are rows of the list (and of the export and the balance):
// the kind of transactions, the account, and the filter while it is active;
// and the summary of the filter settings the Filter button shows as its hint.
#pragma once

#include <cstdint>
#include <string>

#include <QString>

#include "formats/pdb/day_count.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

enum class RowClass : std::int32_t { Hidden = 0, Ordinary = 1, Transfer = 2 };

// Whether `r` is a transfer into account `account_id`, so that it is seen
// from the transfer's other account. A transfer of 0 is no transfer, even
// for a first-generation account whose ID is 0.
inline bool IsTransferInto(const MV_RECORD& r, std::int32_t account_id) {
  return r.transfer != 0 && r.transfer == account_id;
}

// Whether record `row` passes the filter (always, while it is inactive).
bool FilterMatches(const MoneyData& data, const ViewState& state, std::int32_t row);
// Whether and how record `row` is a row of the list. A transfer is a row in
// the lists of both accounts it joins.
RowClass ClassifyRow(const MoneyData& data, const ViewState& state, std::int32_t row);

// One line per setting in force ("P: Garden", "Cl: On", the date range...),
// joined by CR LF, or "- None -"; whether or not the filter is active.
std::string FilterSummary(const MoneyData& data, const ViewState& state);

// The same settings as a reader of a statement says them: the dates, the
// category, then each other condition in force, joined by "; " ("All
// dates; any category", "From 3/1/99; category Food; not cleared"), for
// the screen.
QString FilterWords(const MoneyData& data, const ViewState& state);

}  // namespace viewer_view
