// Sorting the list by one of its columns, as a view over the rows FillList
// chose: the rows keep their order, which the balance, the export and the
// details panel read, and the list shows them through a permutation made
// from one sort key per row. The chosen column and direction are kept in
// the settings value "ListSort", one for each of the two lists.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "viewer/view/transaction_list.h"

namespace viewer_view {

class SettingsKey;

struct ListSort {
  std::int32_t column_id = -1;  // a catalogue id; -1: the list's own order
  bool descending = false;

  bool sorted() const { return column_id != -1; }
  friend bool operator==(const ListSort&, const ListSort&) = default;
};

// The sort of the list of ordinary and of the list of repeating transactions.
struct ListSorts {
  ListSort ordinary;
  ListSort repeating;

  ListSort& Active(bool repeat_mode) { return repeat_mode ? repeating : ordinary; }
  const ListSort& Active(bool repeat_mode) const { return repeat_mode ? repeating : ordinary; }
};

inline constexpr char kListSortValue[] = "ListSort";
// The stored value: four little-endian 32-bit integers, the ordinary list's
// column id and direction (1 descending), then the repeating list's. A value
// missing, of another size or naming no catalogue column leaves a list in its
// own order.
ListSorts ReadListSorts(const SettingsKey& registry);
void WriteListSorts(SettingsKey& registry, const ListSorts& sorts);

// The next sort after a click on the header of the column with `column_id`:
// another column sorts ascending, the sorted one reverses, and a click on a
// column sorted descending returns to the list's own order.
ListSort NextSort(const ListSort& current, std::int32_t column_id);

// The positions of `rows` in the order of the `column`-th column of `cells`:
// dates and amounts by value, texts by the cells' locale's collation,
// ignoring case. Equal keys keep the list's order, in both directions. The
// running balance's column sorts by `balances`, one per row.
std::vector<std::int32_t> SortedPositions(const ListCells& cells, std::span<const ListRow> rows, std::size_t column,
                                          bool descending, std::span<const double> balances);

}  // namespace viewer_view
