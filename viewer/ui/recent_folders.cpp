/*
 * Keeps a most-recent-first list of folders, at most eight, and turns it into and out of a flat
 * run of bytes: a digit, a path and a NUL for an entry.
 */
#include "viewer/ui/recent_folders.h"

#include <algorithm>

#include <QFile>

namespace viewer_ui {

void RecentFolders::Add(const FolderToOpen& folder) {
  // Erasing before inserting moves a known folder to the front instead of listing it twice.
  std::erase(entries_, folder);
  entries_.insert(entries_.begin(), folder);
  if (entries_.size() > kMaxEntries) entries_.resize(kMaxEntries);
}

std::vector<std::uint8_t> RecentFolders::Encode() const {
  std::vector<std::uint8_t> bytes;
  for (const FolderToOpen& entry : entries_) {
    const QByteArray path = QFile::encodeName(entry.folder);
    bytes.push_back(entry.generation == kFirstGeneration ? '1' : '0');
    bytes.insert(bytes.end(), path.begin(), path.end());
    bytes.push_back('\0');
  }
  return bytes;
}

RecentFolders RecentFolders::Decode(std::span<const std::uint8_t> bytes) {
  RecentFolders recent;
  auto at = bytes.begin();
  while (at != bytes.end() && recent.entries_.size() < kMaxEntries) {
    const auto end = std::find(at, bytes.end(), std::uint8_t{0});
    // A record needs its digit and at least one path byte, so "1" followed directly by a NUL is
    // skipped.
    if (end - at >= 2 && (*at == '0' || *at == '1')) {
      const QByteArray path(reinterpret_cast<const char*>(&*(at + 1)), static_cast<qsizetype>(end - at - 1));
      recent.entries_.push_back({QFile::decodeName(path), *at == '1' ? kFirstGeneration : kSecondGeneration});
    }
    at = end == bytes.end() ? end : end + 1;
  }
  return recent;
}

}  // namespace viewer_ui
