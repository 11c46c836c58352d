#include "handheld/database_files.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <system_error>

#include "handheld/ascii_case.h"

namespace handheld {

std::filesystem::path FindDatabaseFile(const std::filesystem::path& folder, std::string_view name) {
  std::filesystem::path exact = folder / std::filesystem::path(std::string(name));
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (EqualsIgnoringCase(candidate, name)) return it->path();
  }
  return exact;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  // Only regular files: a folder or a pipe of the same name is no database
  // (and a folder's end offset is no length).
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::FILE* f = std::fopen(path.string().c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(f) : -1;
  ok = ok && length >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  try {
    if (ok) {
      bytes.resize(static_cast<std::size_t>(length));
      ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
  } catch (const std::bad_alloc&) {
    ok = false;  // too large to hold: as unreadable
  } catch (const std::length_error&) {
    ok = false;
  }
  std::fclose(f);
  if (!ok) return std::nullopt;
  return bytes;
}

}  // namespace handheld
