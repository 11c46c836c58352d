// The column catalogue (every column a list or an export can show), the
// column list entry, the four list kinds with their defaults, and a list's
// stored form: a 4-byte little-endian count, then 16 bytes an entry.
#pragma once

#include <cstdint>
#include <string_view>

#include "viewer/data/Array.h"

namespace viewer_view {

class SettingsKey;

enum class ListKind : std::int32_t { View = 0, Export = 1, RepeatView = 2, RepeatExport = 3 };

constexpr std::int32_t KindBit(ListKind kind) { return 1 << static_cast<std::int32_t>(kind); }
// "Columns", "ExportColumns", "RepeatColumns" or "RepeatExportColumns".
const char* ColumnListValueName(ListKind kind);

// Column IDs; the cell text of a column is chosen by its ID.
namespace column {
inline constexpr std::int32_t kDescription = 0;
inline constexpr std::int32_t kCurrency = 1;
inline constexpr std::int32_t kAmount = 2;
inline constexpr std::int32_t kRate = 3;
inline constexpr std::int32_t kTotalAmount = 4;
inline constexpr std::int32_t kDate = 5;
inline constexpr std::int32_t kAccount = 6;
inline constexpr std::int32_t kCategory = 7;
inline constexpr std::int32_t kTrip = 8;
inline constexpr std::int32_t kProject = 9;
inline constexpr std::int32_t kTransfer = 10;
inline constexpr std::int32_t kNote = 11;
inline constexpr std::int32_t kCleared = 12;
inline constexpr std::int32_t kReceipt = 13;
inline constexpr std::int32_t kBillable = 14;
inline constexpr std::int32_t kRepeat = 15;
// The balance after the row, in the list's own order: the window's lists only.
inline constexpr std::int32_t kBalance = 16;
}  // namespace column

// Alignment of a list view column.
inline constexpr std::int32_t kAlignLeft = 0;
inline constexpr std::int32_t kAlignRight = 1;
inline constexpr std::int32_t kAlignCentre = 2;

struct CatalogueRow {
  std::int32_t id;  // -1 ends the catalogue
  const char* header;         // list view caption
  const char* title;          // name in the columns dialog
  const char* export_header;  // name in an export's header line
  std::int32_t default_width; // percent
  std::int32_t alignment;
  std::int32_t default_kinds;    // kind bits of the default lists holding the column
  std::int32_t available_kinds;  // kind bits in which it may be chosen
};

// The 17 columns followed by the terminator row.
extern const CatalogueRow ColumnCatalogue[];

// Rows before the terminator, counted once on first use.
std::int32_t CatalogueCount();
// Index of the first catalogue row with `id`, or -1.
std::int32_t FindColumn(std::int32_t id);
// Index of the row whose title equals `title` ignoring ASCII case, or -1.
std::int32_t FindColumnByTitle(std::string_view title);
// Whether the column shows a figure, a number or a date: a cut figure would
// read as another one, so the list never shows one cut.
bool IsFigureColumn(std::int32_t column_id);

struct COLUMN_DATA {
  std::int32_t user_added;  // 1 when added in the columns dialog; persisted only
  std::int32_t always_one;  // persisted only
  std::int32_t column_id;
  // > 0 pixels; -p p percent of the list view's width less 25; 0 an equal share
  std::int32_t width;
};

using ColumnList = Array<COLUMN_DATA>;

// Appends the default entries of the kind whose bit is `kind_bit`.
void AppendDefaultColumns(ColumnList& list, std::int32_t kind_bit);

// Appends the entries stored under `value_name`, or the defaults of the kind
// when the value is missing or its size unknown. Entries whose column is not
// in the catalogue are dropped; a value shorter than its count gives the
// whole entries inside it. The caller empties the list first.
void ReadColumnList(const SettingsKey& registry, std::string_view value_name, ColumnList& list,
                    std::int32_t kind_bit);
void WriteColumnList(SettingsKey& registry, std::string_view value_name, const ColumnList& list);

// The four lists of the main window, named after their stored values.
struct ColumnLists {
  ColumnList Columns{0, nullptr, 8};
  ColumnList ExportColumns{0, nullptr, 8};
  ColumnList RepeatColumns{0, nullptr, 8};
  ColumnList RepeatExportColumns{0, nullptr, 8};

  ColumnList& ActiveView(bool repeat_mode) { return repeat_mode ? RepeatColumns : Columns; }
  ColumnList& ActiveExport(bool repeat_mode) { return repeat_mode ? RepeatExportColumns : ExportColumns; }
  const ColumnList& ActiveView(bool repeat_mode) const { return repeat_mode ? RepeatColumns : Columns; }
  const ColumnList& ActiveExport(bool repeat_mode) const {
    return repeat_mode ? RepeatExportColumns : ExportColumns;
  }
};

// Empties the four lists and reads them, in the order of the start-up.
void ReadColumnLists(const SettingsKey& registry, ColumnLists& lists);
// Writes the four lists, in the order of the close.
void WriteColumnLists(SettingsKey& registry, const ColumnLists& lists);

}  // namespace viewer_view
