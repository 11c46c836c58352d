/*
 * Fills the details panel's value for one record, found by its serial. The record's ids are
 * resolved to names through the data set, and the texts then pass through one TextFormat owned by
 * the CellTexts object. The date and rate cells share their formatting with the list, while the
 * note is split into lines here.
 */
#include "viewer/view/transaction_details.h"

#include <string_view>

#include "viewer/view/cell_text.h"
#include "viewer/view/columns.h"

namespace viewer_view {
namespace {

// One memo line per line of the note; an empty line inside it becomes " ",
// and a line feed at its end adds nothing.
std::vector<std::string> NoteLines(const TextFormat& format, const char* note) {
  std::vector<std::string> lines;
  if (note == nullptr) return lines;
  std::string_view rest(note);
  while (!rest.empty()) {
    const std::size_t line_feed = rest.find('\n');
    // Without a line feed the length is npos, which takes the whole remainder.
    std::string_view piece = rest.substr(0, line_feed);
    if (piece.empty() && line_feed != std::string_view::npos) piece = " ";
    // Steps past the line feed too. For "x\n\ny" the rest shrinks from "\ny" to "y", giving "x", "
    // " and "y"; for "a\n" it is empty after the first piece and the loop ends.
    rest.remove_prefix(line_feed == std::string_view::npos ? rest.size() : line_feed + 1);
    if (!piece.empty()) lines.push_back(format.HandheldText(piece));
  }
  return lines;
}

}  // namespace

TransactionDetails ShowTransactionDetails(const MoneyData& data, const ViewState& state,
                                          std::optional<std::int32_t> serial) {
  TransactionDetails details;
  const std::int32_t row = serial ? data.RecordIndexBySerial(*serial) : -1;
  // Covers both no selection and an unknown serial, and leaves date_label unset so that the window
  // keeps its caption.
  if (row < 0) return details;
  const MV_RECORD& r = data.records[row];
  const CellTexts texts(data, state);
  // A reference into texts, which therefore has to live until the last field is filled.
  const TextFormat& format = texts.format();
  // Decided by the record itself and not by the state's repeat mode.
  if (r.repeating != 0) {
    details.date_label = "Repeat:";
    details.date = texts.CellText(row, column::kRepeat, RowClass::Hidden, true);
  } else {
    details.date_label = "Date:";
    details.date = format.DateText(r.date, true);
  }
  // A transfer is stored once, with the sign of the paying account. Viewed from the receiving
  // account, -100 is shown as 100.00.
  details.amount = format.AmountText(IsTransferInto(r, state.AccountId) ? -r.amount : r.amount);
  details.currency = format.HandheldText(data.CurrencyName(r.currency));
  // The row class depends on the record alone, so a transfer counts as one from either account,
  // unlike the sign above.
  details.rate =
      texts.CellText(row, column::kRate, r.transfer != 0 ? RowClass::Transfer : RowClass::Ordinary, false);
  details.description = format.HandheldText(r.description);
  details.category = format.HandheldText(data.CategoryName(r.category));
  details.trip = format.HandheldText(data.TripName(r.trip));
  details.project = format.HandheldText(data.ProjectName(r.project));
  // A zero transfer id comes back as "None", so the field is filled for ordinary records too.
  details.transfer = format.HandheldText(data.AccountName(r.transfer));
  details.notes = NoteLines(format, r.note);
  details.cleared = r.cleared != 0;
  details.receipt = r.receipt != 0;
  details.billable = r.billable != 0;
  return details;
}

}  // namespace viewer_view
