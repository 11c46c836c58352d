// An output file must never be one of the database files the export reads:
// writing it would replace the backup with its own export. Nor may it add a
// database file that the next load of the folder would read, or prefer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace viewer_cli {

// The database file of `generation` in `folder` that `output` is, as the
// file system sees it (device and inode: another spelling, a symbolic or a
// hard link of it counts); nothing when it is none of them.
std::optional<std::filesystem::path> LoadedFileAt(const std::filesystem::path& output,
                                                  const std::filesystem::path& folder, std::int32_t generation);

// The database file name `output` would be written under in `folder`, in any
// case (symbolic links followed to the name they finally give): a file of
// `generation`'s set, or for the first generation the current one's
// transaction file, which a load would take instead. Nothing for another
// name or another folder.
std::optional<std::string> DatabaseNameAt(const std::filesystem::path& output, const std::filesystem::path& folder,
                                          std::int32_t generation);

}  // namespace viewer_cli
