#include "viewer/export/export_list.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/view/cell_text.h"

namespace viewer_export {
namespace {

// Fields are joined by quote, comma, quote; the line opens with a quote and
// ends with one and CR LF.
template <typename Fields, typename AppendField>
void AppendLine(std::string& out, const Fields& fields, AppendField append_field) {
  out.push_back('"');
  bool first = true;
  for (const auto& field : fields) {
    if (!first) out.append("\",\"");
    first = false;
    append_field(field);
  }
  out.append("\"\r\n");
}

void AppendHeaderLine(std::string& out, const viewer_view::ColumnList& list) {
  AppendLine(out, list, [&](const viewer_view::COLUMN_DATA& entry) {
    const std::int32_t row = viewer_view::FindColumn(entry.column_id);
    out.append(row < 0 ? "" : viewer_view::ColumnCatalogue[row].export_header);
  });
}

template <typename Entry>
bool AnyNameHoldsQuote(const Array<Entry>& list) {
  for (const Entry& e : list) {
    if (std::strchr(e.name, '"') != nullptr) return true;
  }
  return false;
}

// Whether the cell texts of a column can hold a quote at all: amounts only
// through the locale's decimal separator, names only when one of their list
// has one, marks never.
bool MayHoldQuotes(const viewer_view::CellTexts& texts, std::int32_t column_id) {
  const MoneyData& data = texts.data();
  switch (column_id) {
    case viewer_view::column::kAmount:
    case viewer_view::column::kRate:
    case viewer_view::column::kTotalAmount:
      return texts.format().AmountText(0.5).find('"') != std::string::npos;
    case viewer_view::column::kCurrency:
      return AnyNameHoldsQuote(data.currencies);
    case viewer_view::column::kAccount:
    case viewer_view::column::kTransfer:
      return AnyNameHoldsQuote(data.accounts);
    case viewer_view::column::kCategory:
      return AnyNameHoldsQuote(data.categories);
    case viewer_view::column::kTrip:
      return AnyNameHoldsQuote(data.trips);
    case viewer_view::column::kProject:
      return AnyNameHoldsQuote(data.projects);
    case viewer_view::column::kCleared:
    case viewer_view::column::kReceipt:
    case viewer_view::column::kBillable:
      return false;
    default:
      return viewer_view::FindColumn(column_id) >= 0;
  }
}

// Whether a column's texts can come from the backup (names, notes), and so
// be anything a spreadsheet would compute; figures and marks are ours.
bool MayHoldBackupText(std::int32_t column_id) {
  using namespace viewer_view::column;
  for (const std::int32_t ours : {kAmount, kRate, kTotalAmount, kDate, kCleared, kReceipt, kBillable, kBalance}) {
    if (column_id == ours) return false;
  }
  return true;
}

// The record lines of one export, the columns looked at once for all rows:
// only a field that may hold a quote is searched for one, only one that may
// hold a text from the backup looked at for a formula.
class RecordLines {
 public:
  RecordLines(const viewer_view::CellTexts& texts, const viewer_view::ColumnList& list) : texts_(texts) {
    for (const viewer_view::COLUMN_DATA& entry : list)
      fields_.push_back({entry.column_id, MayHoldQuotes(texts, entry.column_id), MayHoldBackupText(entry.column_id)});
  }

  void Append(std::string& out, std::int32_t row, viewer_view::RowClass row_class) {
    AppendLine(out, fields_, [&](const Field& field) {
      const std::size_t start = out.size();
      texts_.AppendCellText(out, row, field.column_id, row_class, true);
      if (field.may_hold_quotes) DoubleQuotesFrom(out, start);
      if (field.may_hold_backup_text) DisarmFormulaFrom(out, start);
    });
  }

 private:
  struct Field {
    std::int32_t column_id;
    bool may_hold_quotes;
    bool may_hold_backup_text;
  };

  // Doubles the quotes of the field that starts at `start`.
  void DoubleQuotesFrom(std::string& out, std::size_t start) {
    const std::string_view field = std::string_view(out).substr(start);
    if (field.find('"') == std::string_view::npos) return;
    quoted_.clear();
    quoted_.append(field);
    out.resize(start);
    AppendDoublingQuotes(out, quoted_);
  }

  const viewer_view::CellTexts& texts_;
  std::vector<Field> fields_;
  std::string quoted_;
};

}  // namespace

bool WriteExport(const MoneyData& data, const viewer_view::ViewState& state, const viewer_view::ColumnList& list,
                 const ExportSink& sink) {
  if (list.count() == 0) return true;
  ExportPieces pieces(sink);
  AppendHeaderLine(pieces.out(), list);
  const viewer_view::CellTexts texts(data, state);
  RecordLines lines(texts, list);
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    const viewer_view::RowClass c = texts.ClassifyRow(i);
    if (c == viewer_view::RowClass::Hidden) continue;
    lines.Append(pieces.out(), i, c);
    if (!pieces.Flush()) return false;
  }
  return pieces.Finish();
}

outcome::Result<> ExportList(const std::filesystem::path& path, const MoneyData& data, const viewer_view::ViewState& state,
                       const viewer_view::ColumnList& list) {
  return ExportToFile(path, [&](const ExportSink& sink) { return WriteExport(data, state, list, sink); });
}

}  // namespace viewer_export
