// The life of one transaction across the conduit's history: the sync that
// first held it, each edit from one sync to the next, its deletion, and a
// new transaction given its ID again, with the lines of changes.h.
#pragma once

#include <string>
#include <vector>

#include <QString>

#include "viewer/changes/changes.h"
#include "viewer/changes/history.h"
#include "viewer/view/report.h"
#include "viewer/view/text_format.h"

namespace viewer_changes {

struct LifeLine {
  QDateTime sync;  // of the entry that first showed the change
  ChangeLine change;
};

// Over the entries of `history` that hold databases, oldest first;
// `problem` names an entry that could not be read, which is left out.
std::vector<LifeLine> LifeOf(const std::string& id, const std::vector<HistoryEntry>& history,
                             const viewer_view::TextFormat& format, QString& problem);

// Sync (its time), then the columns of ChangesTable.
viewer_view::ReportTable LifeTable(const std::vector<LifeLine>& life, const viewer_view::TextFormat& format);

}  // namespace viewer_changes
