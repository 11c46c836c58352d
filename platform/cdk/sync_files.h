// The files a synchronisation writes in steps of its own, outside any
// conduit: the handheld's databases, their backup copies, the host's log and
// settings. A conduit never writes one of them, or a later step would
// replace what it wrote (or it what that step wrote).
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "safe_write/file_entry.h"

namespace cdk {

// Named by the sync host before it runs the conduits; kept until it names
// others. Paths that do not exist yet count by their folder and name.
void SetFilesTheSyncWrites(std::vector<std::filesystem::path> files);

// The one of those files that a write landing at `landing` would be: the
// same folder and name (in any case, as backup files are found), or the same
// file through another name or a hard link. None when it is none of them.
std::optional<std::filesystem::path> FileTheSyncAlsoWrites(const safe_write::Landing& landing);

}  // namespace cdk
