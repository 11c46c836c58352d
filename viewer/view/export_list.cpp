#include "viewer/view/export_list.h"

#include <cstring>

#include "handheld/database_files.h"
#include "viewer/view/cell_text.h"

namespace viewer_view {
namespace {

// Lines are gathered and handed on in pieces of about this size.
constexpr std::size_t kPieceSize = 64 * 1024;

// Doubles every quote of out[from..], as a spreadsheet reads a quoted field.
void DoubleQuotes(std::string& out, std::size_t from) {
  std::size_t quote = out.find('"', from);
  while (quote != std::string::npos) {
    out.insert(quote, 1, '"');
    quote = out.find('"', quote + 2);
  }
}

void EndLine(std::string& out) {
  out.back() = '\r';  // the final comma
  out.push_back('\n');
}

void AppendHeaderLine(std::string& out, const ColumnList& list) {
  for (const COLUMN_DATA& entry : list) {
    const std::int32_t row = FindColumn(entry.column_id);
    out.push_back('"');
    out.append(row < 0 ? "" : ColumnCatalogue[row].export_header);
    out.append("\",");
  }
  EndLine(out);
}

void AppendRecordLine(std::string& out, const CellTexts& texts, std::int32_t row, RowClass row_class,
                      const ColumnList& list) {
  for (const COLUMN_DATA& entry : list) {
    out.push_back('"');
    const std::size_t field = out.size();
    texts.AppendCellText(out, row, entry.column_id, row_class, true);
    if (std::memchr(out.data() + field, '"', out.size() - field) != nullptr) DoubleQuotes(out, field);
    out.append("\",");
  }
  EndLine(out);
}

}  // namespace

bool WriteExport(const MoneyData& data, const ViewState& state, const ColumnList& list, const ExportSink& sink) {
  if (list.count() == 0) return true;
  std::string piece;
  piece.reserve(kPieceSize + 4096);
  AppendHeaderLine(piece, list);
  const CellTexts texts(data, state);
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    const RowClass c = texts.ClassifyRow(i);
    if (c == RowClass::Hidden) continue;
    AppendRecordLine(piece, texts, i, c, list);
    if (piece.size() >= kPieceSize) {
      if (!sink(piece)) return false;
      piece.clear();
    }
  }
  return piece.empty() || sink(piece);
}

std::string ExportList(const std::filesystem::path& path, const MoneyData& data, const ViewState& state,
                       const ColumnList& list) {
  handheld::AtomicFile file(path);
  WriteExport(data, state, list, [&](std::string_view bytes) { return file.Write(bytes); });
  const std::string error = file.Commit();
  if (error.empty()) return {};
  return "Could not write file\r\n" + path.string() + "\r\n" + error;
}

}  // namespace viewer_view
