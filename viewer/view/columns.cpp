/*
 * Keeps the table of columns and carries the user's column lists between memory and the settings
 * key. A list is fetched by its value name: bytes that can be read are decoded into entries, and
 * otherwise the table's kind bits pick the defaults. Lookups scan the table row by row and give an
 * index into it, which is not the column's ID. Reading one list appends to it, so the function
 * that loads all four clears them first. Reader and writer share one byte layout and have to
 * change together.
 */
#include "viewer/view/columns.h"

#include <span>
#include <vector>

#include "formats/pdb/ascii_case.h"
#include "viewer/view/little_endian.h"
#include "viewer/view/settings_key.h"

namespace viewer_view {
namespace {

// Each list kind has its own bit: View 1, Export 2, RepeatView 4, RepeatExport 8. The unions below
// are therefore 3 for the ordinary kinds, 12 for the repeat kinds, 10 for the exports and 5 for
// the views.
constexpr std::int32_t kViewBit = KindBit(ListKind::View);
constexpr std::int32_t kExportBit = KindBit(ListKind::Export);
constexpr std::int32_t kRepeatViewBit = KindBit(ListKind::RepeatView);
constexpr std::int32_t kRepeatExportBit = KindBit(ListKind::RepeatExport);
constexpr std::int32_t kRepeatKinds = kRepeatViewBit | kRepeatExportBit;
constexpr std::int32_t kOrdinaryKinds = kViewBit | kExportBit;
constexpr std::int32_t kExportKinds = kExportBit | kRepeatExportBit;
constexpr std::int32_t kAllKinds = kOrdinaryKinds | kRepeatKinds;
constexpr std::int32_t kViewKinds = kViewBit | kRepeatViewBit;

// Four 32-bit fields an entry. Settings already stored use this stride, so another size would make
// them decode as different entries.
constexpr std::size_t kEntrySize = 16;

std::int32_t CountCatalogue() {
  std::int32_t count = 0;
  while (ColumnCatalogue[count].id != -1) ++count;
  return count;
}

// The entries of a stored value, as many whole ones as it holds of its count.
void AppendStoredColumns(std::span<const std::uint8_t> value, ColumnList& list) {
  // A value too short for its count adds nothing, and the defaults do not step in for it.
  if (value.size() < 4) return;
  const std::int64_t stored = ReadLE32(value.data());
  // The length check above keeps this unsigned subtraction from wrapping. A value of 40 bytes
  // holds (40 - 4) / 16 = 2 whole entries, so a stored count of 5 is cut to 2 and the last 4 bytes
  // are ignored.
  const std::int64_t inside = static_cast<std::int64_t>((value.size() - 4) / kEntrySize);
  // A negative stored count wins this comparison and makes the loop run zero times.
  const std::int64_t n = stored < inside ? stored : inside;
  for (std::int64_t k = 0; k < n; ++k) {
    const std::uint8_t* p = value.data() + 4 + kEntrySize * static_cast<std::size_t>(k);
    const COLUMN_DATA entry{ReadLE32(p), ReadLE32(p + 4), ReadLE32(p + 8), ReadLE32(p + 12)};
    // Captions, alignments and cell texts are looked up by ID: keep only known columns.
    if (FindColumn(entry.column_id) >= 0) list.Insert(-1, entry);
  }
}

}  // namespace

// Row order matters: default lists take their columns in this order, so moving a row changes the
// default layout. It is not ID order; kDate is 5 but stands at index 1. Titles must stay distinct
// because lookup by title returns the first match, whereas captions such as "C" may repeat.
// Balance has no default kinds, so it enters a list only by being chosen or stored.
const CatalogueRow ColumnCatalogue[] = {
    {column::kRepeat, "Repeat", "Repeat", "Repeat", 35, kAlignLeft, kRepeatKinds, kRepeatKinds},
    {column::kDate, "Date", "Date", "Date", 15, kAlignRight, kOrdinaryKinds, kOrdinaryKinds},
    {column::kDescription, "Description", "Description", "Description", 40, kAlignLeft, kAllKinds, kAllKinds},
    {column::kCurrency, "C", "Currency", "Currency", 10, kAlignLeft, kAllKinds, kAllKinds},
    {column::kAmount, "Amount", "Amount", "Amount", 12, kAlignRight, kAllKinds, kAllKinds},
    {column::kRate, "Rate", "Rate", "Rate", 15, kAlignRight, kExportKinds, kAllKinds},
    {column::kTotalAmount, "Total amount", "Total amount", "Total amount", 25, kAlignRight, kExportKinds, kAllKinds},
    {column::kAccount, "Account", "Account", "Account", 20, kAlignLeft, kExportKinds, kAllKinds},
    {column::kCategory, "Category", "Category", "Category", 20, kAlignRight, kOrdinaryKinds | kRepeatExportBit,
     kAllKinds},
    {column::kTrip, "Trip", "Trip", "Trip", 20, kAlignRight, kExportKinds, kAllKinds},
    {column::kProject, "Project", "Project", "Project", 20, kAlignRight, kExportKinds, kAllKinds},
    {column::kTransfer, "Transfer", "Transfer", "Transfer", 20, kAlignRight, kExportKinds, kAllKinds},
    {column::kNote, "Note", "Note", "Note", 20, kAlignLeft, kExportKinds, kAllKinds},
    {column::kCleared, "C", "Cleared", "Cleared", 20, kAlignCentre, kExportKinds, kAllKinds},
    {column::kReceipt, "R", "Receipt", "Receipt", 20, kAlignCentre, kExportKinds, kAllKinds},
    {column::kBillable, "B", "Billable", "Billable", 20, kAlignCentre, kExportKinds, kAllKinds},
    {column::kBalance, "Balance", "Balance", "Balance", 15, kAlignRight, 0, kViewKinds},
    {-1, "", "", "", 0, 0, 0, 0},
};

const char* ColumnListValueName(ListKind kind) {
  switch (kind) {
    case ListKind::View: return "Columns";
    case ListKind::Export: return "ExportColumns";
    case ListKind::RepeatView: return "RepeatColumns";
    case ListKind::RepeatExport: return "RepeatExportColumns";
  }
  // Reached only when `kind` holds a number outside the enumeration.
  return "";
}

std::int32_t CatalogueCount() {
  static const std::int32_t count = CountCatalogue();
  return count;
}

// The scan stops before the terminator, so asking for -1 gives -1 and not the index of the closing
// row.
std::int32_t FindColumn(std::int32_t id) {
  for (std::int32_t i = 0; i < CatalogueCount(); ++i) {
    if (ColumnCatalogue[i].id == id) return i;
  }
  return -1;
}

std::int32_t FindColumnByTitle(std::string_view title) {
  for (std::int32_t i = 0; i < CatalogueCount(); ++i) {
    if (pdb::EqualsIgnoringCase(ColumnCatalogue[i].title, title)) return i;
  }
  return -1;
}

// Alignment cannot replace this test: Category, Trip, Project and Transfer are right-aligned too,
// yet they give false.
bool IsFigureColumn(std::int32_t column_id) {
  switch (column_id) {
    case column::kDate:
    case column::kAmount:
    case column::kRate:
    case column::kTotalAmount:
    case column::kBalance: return true;
    default: return false;
  }
}

void AppendDefaultColumns(ColumnList& list, std::int32_t kind_bit) {
  for (std::int32_t i = 0; i < CatalogueCount(); ++i) {
    const CatalogueRow& row = ColumnCatalogue[i];
    // A column must be both available and a default for the kind. For the View bit that leaves
    // Date, Description, Currency, Amount and Category, whose widths of 15, 40, 10, 12 and 20 add
    // up to 97 percent.
    if ((row.available_kinds & kind_bit) != 0 && (row.default_kinds & kind_bit) != 0) {
      // The width is negated because an entry holds a percentage as a negative number: 40 becomes
      // -40, while a positive 40 would mean pixels.
      list.Insert(-1, COLUMN_DATA{0, 1, row.id, -row.default_width});
    }
  }
}

void ReadColumnList(const SettingsKey& registry, std::string_view value_name, ColumnList& list,
                    std::int32_t kind_bit) {
  if (registry.ValueExists(value_name)) {
    const std::int32_t size = registry.DataSize(value_name);
    if (size != -1) {
      std::vector<std::uint8_t> buffer(static_cast<std::size_t>(size));
      const std::int32_t read = registry.ReadBinary(value_name, buffer);
      // A read that fails after the size was found still falls through to the defaults.
      if (read != -1) {
        // Only the bytes actually read are decoded. The return follows even if no entry was kept,
        // so a list stored with a count of 0 stays empty.
        AppendStoredColumns(std::span(buffer).first(static_cast<std::size_t>(read)), list);
        return;
      }
    }
  }
  AppendDefaultColumns(list, kind_bit);
}

void WriteColumnList(SettingsKey& registry, std::string_view value_name, const ColumnList& list) {
  // Sized in full before any write, as the loop stores through raw pointers: three entries take 4
  // + 48 = 52 bytes.
  std::vector<std::uint8_t> buffer(4 + kEntrySize * static_cast<std::size_t>(list.count()));
  WriteLE32(buffer.data(), list.count());
  for (std::int32_t k = 0; k < list.count(); ++k) {
    std::uint8_t* p = buffer.data() + 4 + kEntrySize * static_cast<std::size_t>(k);
    WriteLE32(p, list[k].user_added);
    WriteLE32(p + 4, list[k].always_one);
    WriteLE32(p + 8, list[k].column_id);
    WriteLE32(p + 12, list[k].width);
  }
  registry.WriteBinary(value_name, buffer);
}

void ReadColumnLists(const SettingsKey& registry, ColumnLists& lists) {
  // Without this, loading a second time would put the stored entries behind the old ones.
  for (ColumnList* list : {&lists.Columns, &lists.ExportColumns, &lists.RepeatColumns, &lists.RepeatExportColumns}) {
    list->Clear(true);
  }
  // The kind supplies both the value name and the default bit, so the two cannot disagree for a
  // list.
  const auto read = [&](ListKind kind, ColumnList& list) {
    ReadColumnList(registry, ColumnListValueName(kind), list, KindBit(kind));
  };
  read(ListKind::View, lists.Columns);
  read(ListKind::Export, lists.ExportColumns);
  read(ListKind::RepeatView, lists.RepeatColumns);
  read(ListKind::RepeatExport, lists.RepeatExportColumns);
}

void WriteColumnLists(SettingsKey& registry, const ColumnLists& lists) {
  const auto write = [&](ListKind kind, const ColumnList& list) {
    WriteColumnList(registry, ColumnListValueName(kind), list);
  };
  // This order differs from the reading order, but each list has its own value name, so what is
  // stored under each is the same.
  write(ListKind::View, lists.Columns);
  write(ListKind::RepeatView, lists.RepeatColumns);
  write(ListKind::Export, lists.ExportColumns);
  write(ListKind::RepeatExport, lists.RepeatExportColumns);
}

}  // namespace viewer_view
