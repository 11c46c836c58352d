// Outputs that name a descriptor the program was given: "-", /dev/stdout,
// /dev/stderr, /dev/fd/N (and /proc/self/fd/N, which it stands for). Those
// are written to the descriptor itself, so that its position and append mode
// hold (`-o /dev/stdout >> file` appends); opened again by name, the file
// behind it would be replaced.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace viewer_cli {

// The descriptor `name` stands for, or nothing for a name of a file.
std::optional<int> DescriptorNamed(std::string_view name);

// The same for `path` itself or a chain of symbolic links from it to such
// a name (a link to /dev/stdout), looked at before the system resolves the
// name to the file behind the descriptor.
std::optional<int> DescriptorBehind(std::filesystem::path path);

// A file as the system knows it: its device and inode.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
// The file open as `fd`; nothing when the descriptor is closed.
std::optional<FileIdentity> IdentityOfDescriptor(int fd);
// The file `path` names, its links followed; nothing when there is none.
std::optional<FileIdentity> IdentityOfFile(const std::filesystem::path& path);

// Writes every byte of `bytes` to `fd`; the system's error number, 0 on success.
int WriteToDescriptor(int fd, std::string_view bytes);

}  // namespace viewer_cli
