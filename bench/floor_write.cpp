// The floor of a command that reads files and writes files: reads each
// input whole, gives each file the command kept under a further name that
// name (a hard link), then writes each output's size in bytes the way our
// programs replace a file (a temporary file beside it, written, synced,
// renamed over it, the folder synced) or make a folder of files (a
// temporary folder beside it, its files written and synced, the folder
// synced, renamed, its parent synced; a new one each run, as the command
// makes), and the given number of bytes to standard output.
//
//   floor_write [--stdout N] [--link FROM TO]... [--write PATH SIZE]...
//               [--in-new-folder PATH SIZE]... [--read PATH]...
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Die(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void ReadWhole(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die(path);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  ::lseek(fd, 0, SEEK_SET);
  std::vector<char> bytes(static_cast<std::size_t>(size));
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) Die(path);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) Die(folder);
  ::close(dir);
}

void WriteNew(const std::string& path, const std::vector<char>& bytes, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0 || !WriteAll(fd, bytes.data(), size) || ::fsync(fd) != 0 || ::close(fd) != 0) Die(path);
}

// The files of one new folder, named beside `folder` by this process.
void MakeFolder(const std::string& folder, const std::vector<std::pair<std::string, std::size_t>>& files,
                const std::vector<char>& bytes) {
  const std::string temporary = folder + ".floor" + std::to_string(::getpid());
  const std::string made = folder + "." + std::to_string(::getpid());
  if (::mkdir(temporary.c_str(), 0755) != 0) Die(temporary);
  for (const auto& [name, size] : files) WriteNew(temporary + "/" + name, bytes, size);
  SyncFolder(temporary);
  if (::rename(temporary.c_str(), made.c_str()) != 0) Die(made);
  SyncFolder(FolderOf(folder));
}

void Link(const std::string& from, const std::string& to) {
  ::unlink(to.c_str());  // the command's own, from the run the floor was taken from
  if (::link(from.c_str(), to.c_str()) != 0) Die(to);
  SyncFolder(FolderOf(to));
}

void Replace(const std::string& path, const std::vector<char>& bytes, std::size_t size) {
  const std::string temporary = path + ".floor";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || !WriteAll(fd, bytes.data(), size) || ::fsync(fd) != 0 || ::close(fd) != 0) Die(temporary);
  if (::rename(temporary.c_str(), path.c_str()) != 0) Die(path);
  SyncFolder(FolderOf(path));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> reads;
  std::vector<std::pair<std::string, std::size_t>> writes;
  std::vector<std::pair<std::string, std::string>> links;
  std::map<std::string, std::vector<std::pair<std::string, std::size_t>>> folders;
  std::size_t to_stdout = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--read" && i + 1 < argc) {
      reads.push_back(argv[++i]);
    } else if (arg == "--write" && i + 2 < argc) {
      writes.emplace_back(argv[i + 1], std::strtoull(argv[i + 2], nullptr, 10));
      i += 2;
    } else if (arg == "--link" && i + 2 < argc) {
      links.emplace_back(argv[i + 1], argv[i + 2]);
      i += 2;
    } else if (arg == "--in-new-folder" && i + 2 < argc) {
      const std::string path = argv[i + 1];
      folders[FolderOf(path)].emplace_back(path.substr(path.rfind('/') + 1), std::strtoull(argv[i + 2], nullptr, 10));
      i += 2;
    } else if (arg == "--stdout" && i + 1 < argc) {
      to_stdout = std::strtoull(argv[++i], nullptr, 10);
    } else {
      std::fprintf(stderr,
                   "usage: floor_write [--stdout N] [--link FROM TO]... [--write PATH SIZE]... "
                   "[--in-new-folder PATH SIZE]... [--read PATH]...\n");
      return 2;
    }
  }
  for (const char* path : reads) ReadWhole(path);
  std::size_t largest = to_stdout;
  for (const auto& [path, size] : writes) largest = std::max(largest, size);
  for (const auto& [folder, files] : folders) {
    for (const auto& [name, size] : files) largest = std::max(largest, size);
  }
  const std::vector<char> bytes(largest, 'x');
  for (const auto& [from, to] : links) Link(from, to);
  for (const auto& [path, size] : writes) Replace(path, bytes, size);
  for (const auto& [folder, files] : folders) MakeFolder(folder, files, bytes);
  if (to_stdout > 0 && !WriteAll(STDOUT_FILENO, bytes.data(), to_stdout)) Die("stdout");
  return 0;
}
