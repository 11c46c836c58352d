/*
 * Keeps a short list of opened folders, newest first, and turns it into one run of NUL-ended
 * records for the settings and back, in the same order.
 */
#include "viewer/ui/recent_folders.h"

#include <algorithm>

#include "viewer/view/path_bytes.h"

namespace viewer_ui {

void RecentFolders::Add(const FolderToOpen& folder) {
  std::erase(entries_, folder);
  entries_.insert(entries_.begin(), folder);
  if (entries_.size() > kMaxEntries) entries_.resize(kMaxEntries);
}

std::vector<std::uint8_t> RecentFolders::Encode() const {
  std::vector<std::uint8_t> bytes;
  for (const FolderToOpen& entry : entries_) {
    const std::string path = viewer_view::BytesOfText(entry.folder);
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
    // A record needs its digit and at least one path byte, so a lone "1" is passed over; skipped
    // records do not count towards kMaxEntries.
    if (end - at >= 2 && (*at == '0' || *at == '1')) {
      const std::string_view path(reinterpret_cast<const char*>(&*(at + 1)), static_cast<std::size_t>(end - at - 1));
      recent.entries_.push_back(
          {viewer_view::TextKeepingBytes(path), *at == '1' ? kFirstGeneration : kSecondGeneration});
    }
    // A last record without its NUL has still been read; there is then nothing to step over.
    at = end == bytes.end() ? end : end + 1;
  }
  return recent;
}

}  // namespace viewer_ui
