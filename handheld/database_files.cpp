#include "handheld/database_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <stdexcept>
#include <system_error>

namespace handheld {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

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

std::string WriteFileAtomically(const std::filesystem::path& path,
                                const std::vector<std::uint8_t>& bytes) {
  std::random_device entropy;
  std::string temp_name = path.filename().string();
  temp_name.insert(0, 1, '.');
  temp_name += '.';
  temp_name += std::to_string(entropy());
  temp_name += ".tmp";
  const std::filesystem::path temp = path.parent_path() / temp_name;
  std::FILE* f = std::fopen(temp.string().c_str(), "wbx");
  if (f == nullptr) return temp.string() + ": " + std::strerror(errno);
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int write_errno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return temp.string() + ": " + std::strerror(written ? errno : write_errno);
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return path.string() + ": " + ec.message();
  }
  return {};
}

}  // namespace handheld
