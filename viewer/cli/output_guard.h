// An output file must never be one of the database files the export reads:
// writing it would replace the backup with its own export.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace ruvexport {

// The database file of `generation` in `folder` that `output` is, as the
// file system sees it (device and inode: another spelling, a symbolic or a
// hard link of it counts); nothing when it is none of them.
std::optional<std::filesystem::path> LoadedFileAt(const std::filesystem::path& output,
                                                  const std::filesystem::path& folder, std::int32_t generation);

}  // namespace ruvexport
