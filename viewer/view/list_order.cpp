/*
 * Works out the display order of a list's rows for one column, and loads and saves the chosen
 * sorts. Whatever the column holds is first reduced to one double a row: the caller's balance, the
 * cell's figure, or the rank of its text. A stable sort of positions by these keys follows, so
 * rows with equal keys keep the order they came in. The rows themselves are not moved; the result
 * holds indexes into them.
 */
#include "viewer/view/list_order.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

#include <QCollator>
#include <QHash>

#include "viewer/view/little_endian.h"
#include "viewer/view/settings_key.h"

namespace viewer_view {
namespace {

// Two halves of 8 bytes, the ordinary list's sort and then the repeating list's, each a column ID
// followed by a direction flag.
constexpr std::size_t kStoredBytes = 16;

ListSort StoredSort(const std::uint8_t* p) {
  const std::int32_t id = ReadLE32(p);
  // An ID the catalogue does not know gives a default ListSort, and the direction stored with it
  // is dropped.
  if (FindColumn(id) < 0) return {};
  return {id, ReadLE32(p + 4) != 0};
}

// A rank per row: the place of its text among the distinct texts in the
// locale's order. Names repeat over thousands of rows; each distinct text
// is collated once.
std::vector<double> TextRanks(const ListCells& cells, std::span<const ListRow> rows, std::size_t column) {
  QHash<QString, std::int32_t> distinct;
  std::vector<std::int32_t> text_of_row;
  text_of_row.reserve(rows.size());
  std::vector<QString> texts;
  for (const ListRow& row : rows) {
    const QString text = cells.Text(row, column);
    // The hash maps a text to its index in `texts`, and each row remembers only that index.
    auto found = distinct.constFind(text);
    if (found == distinct.constEnd()) {
      found = distinct.insert(text, static_cast<std::int32_t>(texts.size()));
      texts.push_back(text);
    }
    text_of_row.push_back(*found);
  }
  QCollator collator(cells.Locale());
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Sort keys are made once for each text, so the comparisons below need no further collation of
  // the strings.
  std::vector<QCollatorSortKey> keys;
  keys.reserve(texts.size());
  for (const QString& text : texts) keys.push_back(collator.sortKey(text));
  std::vector<std::int32_t> by_text(texts.size());
  std::iota(by_text.begin(), by_text.end(), 0);
  // The order of equal texts does not matter here, since they are given the same rank below.
  std::sort(by_text.begin(), by_text.end(), [&](std::int32_t a, std::int32_t b) {
    return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
  });
  std::vector<double> rank_of_text(texts.size());
  for (std::size_t rank = 0; rank < by_text.size(); ++rank) {
    // Texts the collation finds equal ("Food", "food") share a rank.
    const bool same = rank > 0 && keys[static_cast<std::size_t>(by_text[rank])].compare(
                                      keys[static_cast<std::size_t>(by_text[rank - 1])]) == 0;
    // For "Food", "auto", "food" and "Rent" the ranks are 1, 0, 1 and 3. The gap after a tie does
    // no harm, as ranks are only compared.
    rank_of_text[static_cast<std::size_t>(by_text[rank])] =
        same ? rank_of_text[static_cast<std::size_t>(by_text[rank - 1])] : static_cast<double>(rank);
  }
  std::vector<double> ranks;
  ranks.reserve(rows.size());
  for (const std::int32_t text : text_of_row) ranks.push_back(rank_of_text[static_cast<std::size_t>(text)]);
  return ranks;
}

std::vector<double> SortKeys(const ListCells& cells, std::span<const ListRow> rows, std::size_t column,
                             std::span<const double> balances) {
  // Balances are taken as given; the caller of this function checks that there is one for each
  // row.
  if (cells.ColumnId(column) == column::kBalance) return {balances.begin(), balances.end()};
  if (!CellTexts::HasFigureValue(cells.ColumnId(column))) return TextRanks(cells, rows, column);
  std::vector<double> keys;
  keys.reserve(rows.size());
  // A cell without a figure sorts as 0, between the negative and the positive ones.
  for (const ListRow& row : rows) keys.push_back(cells.FigureValue(row, column).value_or(0.0));
  return keys;
}

// A damaged file's NaN has no place among numbers: it goes first, so that
// the keys stay ordered.
void PlaceNotANumber(std::vector<double>& keys) {
  for (double& key : keys) {
    // In a descending sort the same key puts the row last.
    if (std::isnan(key)) key = -std::numeric_limits<double>::infinity();
  }
}

}  // namespace

ListSorts ReadListSorts(const SettingsKey& registry) {
  std::array<std::uint8_t, kStoredBytes> stored{};
  // Any size other than 16 bytes, or a short read, drops both sorts and not just one.
  if (registry.DataSize(kListSortValue) != static_cast<std::int32_t>(kStoredBytes) ||
      registry.ReadBinary(kListSortValue, stored) != static_cast<std::int32_t>(kStoredBytes)) {
    return {};
  }
  return {StoredSort(&stored[0]), StoredSort(&stored[8])};
}

void WriteListSorts(SettingsKey& registry, const ListSorts& sorts) {
  std::array<std::uint8_t, kStoredBytes> stored{};
  WriteLE32(&stored[0], sorts.ordinary.column_id);
  WriteLE32(&stored[4], sorts.ordinary.descending ? 1 : 0);
  WriteLE32(&stored[8], sorts.repeating.column_id);
  WriteLE32(&stored[12], sorts.repeating.descending ? 1 : 0);
  registry.WriteBinary(kListSortValue, stored);
}

// Repeated calls for one column go from ascending to descending to a default ListSort. A different
// column starts ascending, whatever the direction was before.
ListSort NextSort(const ListSort& current, std::int32_t column_id) {
  if (current.column_id != column_id) return {column_id, false};
  if (!current.descending) return {column_id, true};
  return {};
}

std::vector<std::int32_t> SortedPositions(const ListCells& cells, std::span<const ListRow> rows, std::size_t column,
                                          bool descending, std::span<const double> balances) {
  std::vector<std::int32_t> positions(rows.size());
  std::iota(positions.begin(), positions.end(), 0);
  // A column index out of range leaves the rows in their incoming order.
  if (column >= cells.ColumnCount()) return positions;
  std::vector<double> keys = SortKeys(cells, rows, column, balances);
  // Balances of another length end up here; sorting with them could index past the keys.
  if (keys.size() != rows.size()) return positions;
  PlaceNotANumber(keys);
  const auto key = [&](std::int32_t position) { return keys[static_cast<std::size_t>(position)]; };
  // Descending has its own comparison because reversing an ascending result would also reverse
  // ties. Keys 5, 7, 5 give positions 1, 0, 2 here, where a reversal would give 1, 2, 0.
  if (descending) {
    std::stable_sort(positions.begin(), positions.end(), [&](std::int32_t a, std::int32_t b) { return key(a) > key(b); });
  } else {
    std::stable_sort(positions.begin(), positions.end(), [&](std::int32_t a, std::int32_t b) { return key(a) < key(b); });
  }
  return positions;
}

}  // namespace viewer_view
