// The QIF export: the lists of the selected accounts as finance programs
// import them. For each account, in data-set order, an account block
// ("!Account", N the name, "TBank", for an account without a record D
// saying so, "^"), then "!Type:Bank" and one entry per row of the
// account's list:
//   D  the date as MM/DD/YYYY
//   T  the amount in the account's currency (account_statement.h)
//   P  the description
//   M  the note, then a transfer's category and project, the other end of
//      an unlinked transfer, the trip, and the receipt and billable marks;
//      left out when empty
//   L  the category, with /Project when the row has one; for a linked
//      transfer [Other account] alone (money moved is no expense or
//      income, and an importer takes anything after it for a category);
//      left out when there is none
//   C* when the cleared mark is set
//   ^  ends the entry.
// QIF has no currency: a transfer between accounts of one currency is
// linked ("[Other account]"), and shows in both accounts with opposite
// signs (or, with TransferRows::kOnce, only in the account whose record
// it is, for importers that book the other side themselves); a transfer
// between currencies is written unlinked in both, each with its own
// amount, the other account's amount and currency in the memo. A transfer
// to its own account, or with an account without a record, is written
// once and unlinked, the memo saying so.
// QIF has no escape either: in names (N and L) the characters importers
// split on become look-alikes ("/" "∕", ":" "∶", "[" "［", "]" "］",
// "^" "ˆ"); no text holds a line break or a control character.
// Texts are UTF-8; every line ends in CR LF.
#pragma once

#include <filesystem>
#include <string>

#include "viewer/export/account_statement.h"
#include "viewer/export/export_file.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/view_state.h"

namespace viewer_export {

enum class TransferRows { kBoth, kOnce };

struct QifOptions {
  TransferRows transfers = TransferRows::kBoth;
};

// The rows `state` selects (its account or all of them, its filter, its
// precision and delimiter; the kind is always the ordinary transactions).
// False when the sink stopped it. `summary`, when given, receives what was
// written.
bool WriteQif(const MoneyData& data, const viewer_view::ViewState& state, const ExportSink& sink,
              const QifOptions& options = {}, ExportSummary* summary = nullptr);

// Writes the QIF to `path` as ExportToFile does.
outcome::Result<> ExportQif(const std::filesystem::path& path, const MoneyData& data, const viewer_view::ViewState& state,
                      const QifOptions& options = {});

}  // namespace viewer_export
