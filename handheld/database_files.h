// The handheld's databases by name, and finding their backup files in a
// folder whatever the case of the file names (Windows backups are often
// upper case, and most other file systems are case-sensitive).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace handheld {

inline constexpr char kCreatorId[] = "RUV2";

// Databases of the current application (the conduit opens them by name).
inline constexpr std::string_view kTransactionDb = "RUV_W_DB";
inline constexpr std::string_view kRepeatingDb = "RUV_M_DB";
inline constexpr std::string_view kAccountDb = "RUV_W_Account";
inline constexpr std::string_view kCurrencyDb = "RUV_W_Currency";
inline constexpr std::string_view kCategoryDb = "RUV_W_Category";
inline constexpr std::string_view kTripDb = "RUV_W_Trip";
inline constexpr std::string_view kProjectDb = "RUV_W_Project";

// The path of `name` in `folder`: the existing entry whose name equals it
// ignoring ASCII case (an exact match first), else folder/name as given.
std::filesystem::path FindDatabaseFile(const std::filesystem::path& folder, std::string_view name);

// The whole content of a file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

}  // namespace handheld
