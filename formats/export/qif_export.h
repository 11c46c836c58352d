// The QIF export: the lists of the selected accounts as finance programs
// import them. For each account with rows, in data-set order, an account
// block ("!Account", N the name, "TBank", "^"), then "!Type:Bank" and one
// entry per row of the account's list:
//   D  the date as MM/DD/YYYY
//   T  the list's "Total amount" in the account's currency, "." as the
//      decimal point (a transfer shows in both accounts, signs opposite)
//   P  the description
//   M  the note (line breaks become the delimiter) and the trip, receipt
//      and billable marks as words; left out when empty
//   L  the category, or [Other account] for a transfer, with /Project when
//      the row has one; left out when there is neither
//   C* when the cleared mark is set
//   ^  ends the entry.
// Texts are UTF-8; every line ends in CR LF. No rows, no bytes.
#pragma once

#include <filesystem>
#include <string>

#include "formats/export/export_file.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

// The rows `state` selects (its account or all of them, its filter, its
// precision and delimiter; the kind is always the ordinary transactions).
// False when the sink stopped it.
bool WriteQif(const MoneyData& data, const ViewState& state, const ExportSink& sink);

// Writes the QIF to `path` as ExportToFile does.
WriteResult ExportQif(const std::filesystem::path& path, const MoneyData& data, const ViewState& state);

}  // namespace viewer_view
