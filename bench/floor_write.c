/* The floor of a command that reads files and writes files: the least a
   program can do for the same bytes. It reads each input to its end, gives
   each file the command kept under a further name that name (a hard link),
   then writes each output's size in bytes the way our programs replace a
   file (a temporary file beside it, written, synced, renamed over it, the
   folder synced) or make a folder of files (a temporary folder beside it,
   its files written and synced, the folder synced, renamed, its parent
   synced; a new one each run, as the command makes), then the given number
   of bytes to standard output; every read and write goes through one
   64 KiB buffer, as the command's own do.

     floor_write [--stdout N] [--link FROM TO]... [--write PATH SIZE]...
                 [--in-new-folder PATH SIZE]... [--read PATH]...

   Plain C on the system's calls, linked statically where the toolchain
   can: no start-up beyond the program's own. */
#define _POSIX_C_SOURCE 200809L /* O_CLOEXEC, O_DIRECTORY */

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char buffer[64 * 1024];

static void Die(const char* what) {
  perror(what);
  exit(1);
}

static void WriteBytes(int fd, unsigned long long size, const char* what) {
  while (size > 0) {
    const size_t piece = size < sizeof buffer ? (size_t)size : sizeof buffer;
    const ssize_t n = write(fd, buffer, piece);
    if (n <= 0) Die(what);
    size -= (unsigned long long)n;
  }
}

static void ReadToEnd(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die(path);
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
  }
  if (n < 0) Die(path);
  close(fd);
}

/* The number of operands after `option`; 0 for no option of ours. */
static int Operands(const char* option) {
  if (strcmp(option, "--read") == 0 || strcmp(option, "--stdout") == 0) return 1;
  if (strcmp(option, "--write") == 0 || strcmp(option, "--link") == 0 || strcmp(option, "--in-new-folder") == 0) {
    return 2;
  }
  return 0;
}

/* The folder that holds `path`, into `folder` (PATH_MAX bytes). */
static void FolderOf(const char* path, char* folder) {
  const char* slash = strrchr(path, '/');
  if (slash == NULL) {
    strcpy(folder, ".");
    return;
  }
  const size_t length = slash == path ? 1 : (size_t)(slash - path);
  memcpy(folder, path, length);
  folder[length] = '\0';
}

static void SyncFolder(const char* folder) {
  const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) Die(folder);
  close(dir);
}

static void SyncFolderOf(const char* path) {
  char folder[4096];
  FolderOf(path, folder);
  SyncFolder(folder);
}

static void Link(const char* from, const char* to) {
  unlink(to); /* the command's own, from the run the floor was taken from */
  if (link(from, to) != 0) Die(to);
  SyncFolderOf(to);
}

static void Replace(const char* path, unsigned long long size) {
  char temporary[4096];
  if (snprintf(temporary, sizeof temporary, "%s.floor", path) >= (int)sizeof temporary) Die(path);
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Die(temporary);
  WriteBytes(fd, size, temporary);
  if (fsync(fd) != 0 || close(fd) != 0) Die(temporary);
  if (rename(temporary, path) != 0) Die(path);
  SyncFolderOf(path);
}

/* The files of `argv` named --in-new-folder in `folder`, made in a new
   folder beside it. */
static void MakeFolder(const char* folder, int argc, char** argv) {
  char temporary[4096], made[4096], file[4096], other[4096];
  if (snprintf(temporary, sizeof temporary, "%s.floor%ld", folder, (long)getpid()) >= (int)sizeof temporary ||
      snprintf(made, sizeof made, "%s.%ld", folder, (long)getpid()) >= (int)sizeof made) {
    Die(folder);
  }
  if (mkdir(temporary, 0755) != 0) Die(temporary);
  for (int i = 1; i < argc; i += 1 + Operands(argv[i])) {
    if (strcmp(argv[i], "--in-new-folder") != 0) continue;
    FolderOf(argv[i + 1], other);
    if (strcmp(other, folder) != 0) continue;
    if (snprintf(file, sizeof file, "%s/%s", temporary, strrchr(argv[i + 1], '/') + 1) >= (int)sizeof file) {
      Die(argv[i + 1]);
    }
    const int fd = open(file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Die(file);
    WriteBytes(fd, strtoull(argv[i + 2], NULL, 10), file);
    if (fsync(fd) != 0 || close(fd) != 0) Die(file);
  }
  SyncFolder(temporary);
  if (rename(temporary, made) != 0) Die(made);
  SyncFolderOf(folder);
}

/* Whether an --in-new-folder before argv[at] named a file in the same folder. */
static int FolderSeen(int at, char** argv) {
  char folder[4096], other[4096];
  FolderOf(argv[at + 1], folder);
  for (int i = 1; i < at; i += 1 + Operands(argv[i])) {
    if (strcmp(argv[i], "--in-new-folder") != 0) continue;
    FolderOf(argv[i + 1], other);
    if (strcmp(other, folder) == 0) return 1;
  }
  return 0;
}

static int Usage(void) {
  fprintf(stderr,
          "usage: floor_write [--stdout N] [--link FROM TO]... [--write PATH SIZE]... "
          "[--in-new-folder PATH SIZE]... [--read PATH]...\n");
  return 2;
}

int main(int argc, char** argv) {
  unsigned long long to_stdout = 0;
  for (int i = 1; i < argc; i += 1 + Operands(argv[i])) {
    const int operands = Operands(argv[i]);
    if (operands == 0 || i + operands >= argc) return Usage();
    if (strcmp(argv[i], "--in-new-folder") == 0 && strchr(argv[i + 1], '/') == NULL) return Usage();
    if (strcmp(argv[i], "--stdout") == 0) to_stdout = strtoull(argv[i + 1], NULL, 10);
  }
  /* As the command: all it reads before anything it writes. */
  for (int i = 1; i < argc; i += 1 + Operands(argv[i])) {
    if (strcmp(argv[i], "--read") == 0) ReadToEnd(argv[i + 1]);
  }
  for (int i = 1; i < argc; i += 1 + Operands(argv[i])) {
    if (strcmp(argv[i], "--link") == 0) Link(argv[i + 1], argv[i + 2]);
  }
  for (int i = 1; i < argc; i += 1 + Operands(argv[i])) {
    if (strcmp(argv[i], "--write") == 0) Replace(argv[i + 1], strtoull(argv[i + 2], NULL, 10));
  }
  for (int i = 1; i < argc; i += 1 + Operands(argv[i])) {
    if (strcmp(argv[i], "--in-new-folder") != 0 || FolderSeen(i, argv)) continue;
    char folder[4096];
    FolderOf(argv[i + 1], folder);
    MakeFolder(folder, argc, argv);
  }
  WriteBytes(STDOUT_FILENO, to_stdout, "stdout");
  return 0;
}
