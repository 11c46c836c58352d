/*
 * Follows one record ID through the history by comparing each loaded sync with the one loaded
 * before it, and lays the result out as a table. At most two syncs are held in memory at a time.
 */
#include "viewer/changes/transaction_life.h"

#include <memory>
#include <utility>

#include "viewer/changes/since.h"
#include "viewer/view/path_bytes.h"

namespace viewer_changes {

std::vector<LifeLine> LifeOf(const std::string& id, const std::vector<HistoryEntry>& history,
                             const viewer_view::TextFormat& format, QString& problem) {
  std::vector<LifeLine> life;
  // Against an empty data set, a record in the first sync comes out as added.
  auto before = std::make_unique<MoneyData>();  // nothing, before the first sync
  for (const HistoryEntry& entry : history) {
    if (!entry.has_databases) continue;
    auto now = std::make_unique<MoneyData>();
    if (const outcome::Result<> loaded = LoadBackup(entry.folder, *now); !loaded) {
      problem = viewer_view::TextKeepingBytes(loaded.failure().message);
      // before stays as it was, so changes made in the unreadable sync appear under the next one
      // that loads.
      continue;
    }
    for (ChangeLine& line : CompareBackups(*before, *now, {}, format, &id).lines) {
      life.push_back({entry.time, std::move(line)});
    }
    before = std::move(now);
  }
  return life;
}

viewer_view::ReportTable LifeTable(const std::vector<LifeLine>& life, const viewer_view::TextFormat& format) {
  Changes changes;
  for (const LifeLine& line : life) changes.lines.push_back(line.change);
  viewer_view::ReportTable table = ChangesTable(changes);
  table.header.insert(table.header.begin(), "Sync");
  for (std::size_t i = 0; i < life.size(); ++i) {
    // Needs ChangesTable to give one row for each change, in the same order.
    table.lines[i].insert(table.lines[i].begin(), format.Encode(TimeLabel(life[i].sync)));
  }
  return table;
}

}  // namespace viewer_changes
