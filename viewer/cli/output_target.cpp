/*
 * Recognises output names that mean an already open descriptor, identifies files by device and
 * inode so that two can be compared, and writes bytes to a descriptor. Link chains are followed
 * one step at a time, with the name test applied at each step.
 */
#include "viewer/cli/output_target.h"

#include <cerrno>
#include <charconv>
#include <algorithm>
#include <climits>
#include <system_error>

#include <sys/stat.h>

#ifndef _WIN32
#include <unistd.h>
#else
#include <io.h>
#endif

namespace viewer_cli {

std::optional<int> DescriptorNamed(std::string_view name) {
  if (name == "-" || name == "/dev/stdout") return 1;
  if (name == "/dev/stderr") return 2;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!name.starts_with(folder)) continue;
    const std::string_view number = name.substr(folder.size());
    int fd = -1;
    // `from_chars` accepts no plus sign or leading space, and fails on an empty or overflowing
    // number. Whether the descriptor is open is not tested here.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), fd);
    // Digits only: "/dev/fd/3/x" or "/dev/fd/+3" name something else.
    if (error == std::errc() && end == number.data() + number.size() && !number.empty() && number[0] != '-') {
      return fd;
    }
  }
  return std::nullopt;
}

std::optional<int> DescriptorBehind(std::filesystem::path path) {
  constexpr int kMaxLinks = 40;  // as many as the system follows
  // The bound also ends a circle of links, which then counts as no descriptor.
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    if (const auto fd = DescriptorNamed(path.string())) return fd;
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) return std::nullopt;
    const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
    if (ec) return std::nullopt;
    // A relative target counts from the folder of its link: "logs/a" pointing to "b" leads to
    // "logs/b".
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return std::nullopt;
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

std::optional<FileIdentity> IdentityOfFile(const std::filesystem::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

int WriteToDescriptor(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // Capped so that the count fits the `int` that the Windows `write` returns; longer data takes
    // several rounds.
    const auto size = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX));
    const auto written = ::write(fd, bytes.data(), size);
    // A signal interrupted the call before it wrote anything, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // Zero bytes written would repeat this loop forever, so it is reported as a full device.
    if (written == 0) return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace viewer_cli
