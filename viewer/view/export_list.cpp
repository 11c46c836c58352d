#include "viewer/view/export_list.h"

#include <cstring>

#include "viewer/view/cell_text.h"

namespace viewer_view {
namespace {

// Appends `text` with every quote doubled, as a spreadsheet reads a quoted field.
void AppendDoublingQuotes(TextBuffer& out, std::string_view text) {
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos; quote = text.find('"')) {
    out.append(text.substr(0, quote + 1));
    out.push_back('"');
    text.remove_prefix(quote + 1);
  }
  out.append(text);
}

// Fields are joined by quote, comma, quote; the line opens with a quote and
// ends with one and CR LF.
template <typename AppendField>
void AppendLine(TextBuffer& out, const ColumnList& list, AppendField append_field) {
  out.push_back('"');
  for (std::int32_t i = 0; i < list.count(); ++i) {
    if (i > 0) out.append("\",\"");
    append_field(list[i]);
  }
  out.append("\"\r\n");
}

void AppendHeaderLine(TextBuffer& out, const ColumnList& list) {
  AppendLine(out, list, [&](const COLUMN_DATA& entry) {
    const std::int32_t row = FindColumn(entry.column_id);
    out.append(row < 0 ? "" : ColumnCatalogue[row].export_header);
  });
}

// Quote characters in `text`, eight bytes at a time: one pass over a whole
// line is far cheaper than a search in each of its fields.
std::size_t CountQuotes(std::string_view text) {
  constexpr std::uint64_t kQuotes = 0x2222222222222222ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  std::size_t count = 0, i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t x = word ^ kQuotes;  // a zero byte where a quote was
    const std::uint64_t zeros = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;  // 1 in each such byte
    count += static_cast<std::size_t>((zeros * 0x0101010101010101ULL) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == '"';
  return count;
}

void AppendFields(TextBuffer& out, const CellTexts& texts, std::int32_t row, RowClass row_class,
                  const ColumnList& list, bool double_quotes) {
  TextBuffer cell;
  AppendLine(out, list, [&](const COLUMN_DATA& entry) {
    if (!double_quotes) return texts.AppendCellText(out, row, entry.column_id, row_class, true);
    cell.clear();
    texts.AppendCellText(cell, row, entry.column_id, row_class, true);
    AppendDoublingQuotes(out, cell.view());
  });
}

void AppendRecordLine(TextBuffer& out, const CellTexts& texts, std::int32_t row, RowClass row_class,
                      const ColumnList& list) {
  const std::size_t start = out.size();
  AppendFields(out, texts, row, row_class, list, false);
  // Two quotes a field are ours; any other came from a text.
  if (CountQuotes(out.view().substr(start)) != 2 * static_cast<std::size_t>(list.count())) {
    out.truncate(start);
    AppendFields(out, texts, row, row_class, list, true);
  }
}

}  // namespace

bool WriteExport(const MoneyData& data, const ViewState& state, const ColumnList& list, const ExportSink& sink) {
  if (list.count() == 0) return true;
  ExportPieces pieces(sink);
  AppendHeaderLine(pieces.out(), list);
  const CellTexts texts(data, state);
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    const RowClass c = texts.ClassifyRow(i);
    if (c == RowClass::Hidden) continue;
    AppendRecordLine(pieces.out(), texts, i, c, list);
    if (!pieces.Flush()) return false;
  }
  return pieces.Finish();
}

std::string ExportList(const std::filesystem::path& path, const MoneyData& data, const ViewState& state,
                       const ColumnList& list) {
  return ExportToFile(path, [&](const ExportSink& sink) { return WriteExport(data, state, list, sink); });
}

}  // namespace viewer_view
