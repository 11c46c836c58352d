// The folders the window opened last, newest first, as the list's context
// menu offers them and the settings keep them: each with its generation,
// a folder opened with both generations' files being two entries.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "viewer/ui/data_folder.h"

namespace viewer_ui {

class RecentFolders {
 public:
  static constexpr std::size_t kMaxEntries = 8;

  // `folder` becomes the newest entry; an entry for it already there moves
  // up, the oldest beyond kMaxEntries goes.
  void Add(const FolderToOpen& folder);
  const std::vector<FolderToOpen>& Entries() const { return entries_; }

  // The settings value: per entry the generation's digit, the folder's path
  // in the file system's bytes and a NUL. Decode skips what it cannot read.
  std::vector<std::uint8_t> Encode() const;
  static RecentFolders Decode(std::span<const std::uint8_t> bytes);

 private:
  std::vector<FolderToOpen> entries_;
};

}  // namespace viewer_ui
