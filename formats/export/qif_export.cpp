/*
 * Writes the selected accounts' statements as QIF text into the buffer that ExportPieces lends
 * out, and calls Flush after each entry so that a refusing sink ends the export early. WriteQif
 * puts down the account block, then pulls entries with Next and passes them to AppendEntry, which
 * adds the lines in order and closes with "^". One DateLine serves all the statements, so a date
 * formatted for one account can be reused by the next.
 */
#include "formats/export/qif_export.h"

#include "formats/export/account_statement.h"
#include "formats/pdb/day_count.h"

namespace viewer_view {
namespace {

void AppendField(TextBuffer& out, char code, std::string_view text) {
  out.push_back(code);
  out.append(text);
  out.append("\r\n");
}

// The date line; rows in date order share it, so the last one is kept.
class DateLine {
 public:
  void Append(TextBuffer& out, std::int32_t days) {
    // The empty test covers the first call: days_ starts at 0, itself a real day (01/01/1904), so
    // comparing days alone would give a first row on that day no date line.
    if (days != days_ || line_.empty()) {
      days_ = days;
      line_.clear();
      const handheld::CalendarDate date = handheld::DaysToDate(days);
      if (date.year >= 0 && date.year <= 9999) {
        // The digits overwrite MM, DD and YYYY at offsets 1, 4 and 7; sizeof less 1 leaves out the
        // closing NUL. The template has room for four year digits, so year 10000 takes the other
        // branch and gives D01/01/10000.
        char line[] = "DMM/DD/YYYY\r\n";
        PutDigits(line + 1, date.month, 2);
        PutDigits(line + 4, date.day, 2);
        PutDigits(line + 7, date.year, 4);
        line_.append(std::string_view(line, sizeof line - 1));
      } else {
        line_.push_back('D');
        AppendZeroPadded(line_, date.month, 2);
        line_.push_back('/');
        AppendZeroPadded(line_, date.day, 2);
        line_.push_back('/');
        AppendZeroPadded(line_, date.year, 4);
        line_.append("\r\n");
      }
    }
    out.append(line_.view());
  }

 private:
  std::int32_t days_ = 0;
  TextBuffer line_;
};

void AppendCategory(TextBuffer& out, const StatementEntry& e) {
  // A transfer gets its L line in any case and its category is not written; another row needs a
  // category or a project. A project alone gives "L/Garden".
  if (e.row_class != RowClass::Transfer && e.category.empty() && e.project.empty()) return;
  out.push_back('L');
  if (e.row_class == RowClass::Transfer) {
    out.push_back('[');
    out.append(e.transfer_to);
    out.push_back(']');
  } else {
    out.append(e.category);
  }
  if (!e.project.empty()) {
    out.push_back('/');
    out.append(e.project);
  }
  out.append("\r\n");
}

void AppendEntry(TextBuffer& out, DateLine& date, const StatementEntry& e) {
  date.Append(out, e.date);
  AppendField(out, 'T', e.amount);
  AppendField(out, 'P', e.description);
  // The memo is built in place, so M is written before it is known whether any text follows; an
  // empty memo is undone by cutting back to this size.
  const std::size_t memo_line = out.size();
  out.push_back('M');
  Memo memo(out);
  memo.Add("", e.note);
  memo.AddMarkWords(e);
  if (memo.empty()) {
    out.truncate(memo_line);
  } else {
    out.append("\r\n");
  }
  AppendCategory(out, e);
  if (e.cleared) out.append("C*\r\n");
  out.append("^\r\n");
}

}  // namespace

bool WriteQif(const MoneyData& data, const ViewState& state, const ExportSink& sink) {
  ExportPieces pieces(sink);
  TextBuffer& out = pieces.out();
  DateLine date;
  for (const auto& statement : AccountStatements(data, state)) {
    if (statement->row_count() == 0) continue;
    out.append("!Account\r\n");
    AppendField(out, 'N', statement->account_name());
    out.append("TBank\r\n^\r\n!Type:Bank\r\n");
    StatementEntry entry;
    while (statement->Next(entry)) {
      AppendEntry(out, date, entry);
      if (!pieces.Flush()) return false;
    }
  }
  return pieces.Finish();
}

WriteResult ExportQif(const std::filesystem::path& path, const MoneyData& data, const ViewState& state) {
  return ExportToFile(path, [&](const ExportSink& sink) { return WriteQif(data, state, sink); });
}

}  // namespace viewer_view
