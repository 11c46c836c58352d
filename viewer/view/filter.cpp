/*
 * Decides which records are rows of the current list, and puts the filter's settings into words. A
 * record has to pass the repeat mode, the account and the filter in turn. In the settings -1
 * stands for no condition, while 0 is a value of its own that records must equal. Date bounds are
 * on the desktop's day count and records on the handheld's, so one side is converted before
 * comparing or printing.
 */
#include "viewer/view/filter.h"

#include "viewer/view/text_format.h"

namespace viewer_view {
namespace {

// A setting of 0 is a real condition: it passes records whose field is 0 and fails one whose field
// is 3.
bool Fails(std::int32_t setting, std::int32_t field) { return setting != -1 && setting != field; }

bool MatchesDate(const FilterSettings& f, std::int32_t date) {
  if (f.FilterDateState == 0) return true;
  // Widened to 64 bits first, so that adding the offset to an extreme date from a file cannot
  // overflow.
  const std::int64_t d = static_cast<std::int64_t>(date) + pdb::kDesktopDayOffset;
  // Both bounds are inclusive: a record dated on the start or the end day passes.
  if ((f.FilterDateState & kDateStartBit) != 0 && d < f.FilterDateStart) return false;
  if ((f.FilterDateState & kDateEndBit) != 0 && d > f.FilterDateEnd && f.FilterDateEnd != 0) return false;
  return true;
}

// Gives "On" for -1 as well; the caller's line helper drops that text before it is shown.
const char* OnOff(std::int32_t setting) { return setting == 0 ? "Off" : "On"; }

// A date bound's day on the handheld's count, which dates are written from.
std::int32_t HandheldDay(std::int32_t desktop_day) { return static_cast<std::int32_t>(pdb::HandheldDayOf(desktop_day)); }

}  // namespace

bool FilterMatches(const MoneyData& data, const ViewState& state, std::int32_t row) {
  if (!state.FilterActive) return true;
  // Indexed by record number, so when set it needs an entry for every record. It narrows the list
  // only while the filter is active, because of the return above.
  if (state.only_records && !(*state.only_records)[static_cast<std::size_t>(row)]) return false;
  const MV_RECORD& r = data.records[row];
  const FilterSettings& f = state.filter;
  if (Fails(f.FilterCategory, r.category) || Fails(f.FilterProject, r.project) || Fails(f.FilterTrip, r.trip) ||
      Fails(f.FilterCleared, r.cleared) || Fails(f.FilterBillable, r.billable) ||
      Fails(f.FilterReceipt, r.receipt)) {
    return false;
  }
  return MatchesDate(f, r.date);
}

RowClass ClassifyRow(const MoneyData& data, const ViewState& state, std::int32_t row) {
  const MV_RECORD& r = data.records[row];
  // Repeating and ordinary records never share a list: each mode hides the other sort.
  if (state.RepeatMode != (r.repeating != 0)) return RowClass::Hidden;
  // An AccountId of -1 takes in all accounts. Otherwise a transfer from account 2 into account 5
  // passes for 2 by its own account and for 5 by the transfer test.
  if (state.AccountId != -1 && r.account != state.AccountId && !IsTransferInto(r, state.AccountId)) {
    return RowClass::Hidden;
  }
  if (!FilterMatches(data, state, row)) return RowClass::Hidden;
  // The class says that the record is a transfer, not from which of its two accounts it is being
  // seen.
  return r.transfer != 0 ? RowClass::Transfer : RowClass::Ordinary;
}

std::string FilterSummary(const MoneyData& data, const ViewState& state) {
  const TextFormat format(state);
  const FilterSettings& f = state.filter;
  std::string text;
  // Arguments are evaluated before the -1 test, so the name lookups below run with -1 too and have
  // to accept it.
  const auto line = [&](std::int32_t setting, const char* label, const char* value) {
    if (setting == -1) return;
    text.append(label);
    format.AppendHandheldText(text, value);
    text.append("\r\n");
  };
  line(f.FilterProject, "P: ", data.ProjectName(f.FilterProject));
  line(f.FilterCategory, "C: ", data.CategoryName(f.FilterCategory));
  line(f.FilterTrip, "T: ", data.TripName(f.FilterTrip));
  line(f.FilterCleared, "Cl: ", OnOff(f.FilterCleared));
  line(f.FilterReceipt, "Rc: ", OnOff(f.FilterReceipt));
  line(f.FilterBillable, "Bl: ", OnOff(f.FilterBillable));
  // One bound is enough to show the whole block; with only the start bit set, the end line reads
  // "E: Any".
  if (f.FilterDateState != 0) {
    const auto bound = [&](std::int32_t bit, std::int32_t desktop_day) {
      if ((f.FilterDateState & bit) == 0) {
        text.append("Any");
      } else {
        format.AppendCalendarDate(text, HandheldDay(desktop_day), false);
      }
    };
    text.append(" - Date - \r\nS: ");
    bound(kDateStartBit, f.FilterDateStart);
    text.append("\r\nE: ");
    bound(kDateEndBit, f.FilterDateEnd);
    text.append("\r\n");
  }
  // Each line has a label and ends in CR LF, so a text this short means that no setting was in
  // force. Otherwise the last CR LF is cut off.
  if (text.size() <= 2) return "- None -";
  text.resize(text.size() - 2);
  return text;
}

// Builds the sentence in a fixed order. The date part is always written, so each later part can
// begin with "; " without checking whether something precedes it.
QString FilterWords(const MoneyData& data, const ViewState& state) {
  const TextFormat format(state);
  const FilterSettings& f = state.filter;
  QString text;
  // The bounds that select rows: an end of 0 is none.
  const bool from = (f.FilterDateState & kDateStartBit) != 0;
  const bool to = (f.FilterDateState & kDateEndBit) != 0 && f.FilterDateEnd != 0;
  if (from && to) {
    format.AppendCalendarDate(text, HandheldDay(f.FilterDateStart), false);
    AppendAscii(text, " to ");
    format.AppendCalendarDate(text, HandheldDay(f.FilterDateEnd), false);
  } else if (from) {
    AppendAscii(text, "From ");
    format.AppendCalendarDate(text, HandheldDay(f.FilterDateStart), false);
  } else if (to) {
    AppendAscii(text, "Up to ");
    format.AppendCalendarDate(text, HandheldDay(f.FilterDateEnd), false);
  } else {
    AppendAscii(text, "All dates");
  }
  const auto name = [&](std::int32_t setting, const char* what, const char* entry_name) {
    if (setting == -1) return;
    AppendAscii(text, "; ");
    // Here 0 is worded as an absence, giving "; no category" instead of a looked-up name.
    if (setting == 0) {
      AppendAscii(text, "no ");
      AppendAscii(text, what);
      return;
    }
    AppendAscii(text, what);
    AppendAscii(text, " ");
    format.AppendHandheldText(text, entry_name);
  };
  // The category is the one condition mentioned even when unset. The helper returns at once for
  // -1, so the two wordings never appear together.
  if (f.FilterCategory == -1) AppendAscii(text, "; any category");
  name(f.FilterCategory, "category", data.CategoryName(f.FilterCategory));
  name(f.FilterProject, "project", data.ProjectName(f.FilterProject));
  name(f.FilterTrip, "trip", data.TripName(f.FilterTrip));
  // For the yes-or-no fields, where each state has a phrase of its own and there is no name to
  // look up.
  const auto mark = [&](std::int32_t setting, const char* on, const char* off) {
    if (setting == -1) return;
    AppendAscii(text, "; ");
    AppendAscii(text, setting == 0 ? off : on);
  };
  mark(f.FilterCleared, "cleared", "not cleared");
  mark(f.FilterReceipt, "with a receipt", "without a receipt");
  mark(f.FilterBillable, "billable", "not billable");
  return text;
}

}  // namespace viewer_view
