/* The floor of a command that reads files and writes files: the least a
   program can do for the same bytes. It reads each input to its end, then
   writes each output's size in bytes the way our programs replace a file (a
   temporary file beside it, written, synced, renamed over it, the folder
   synced), then the given number of bytes to standard output; every read
   and write goes through one 64 KiB buffer, as the command's own do.

     floor_write [--stdout N] [--write PATH SIZE]... [--read PATH]...

   Plain C on the system's calls, linked statically where the toolchain
   can: no start-up beyond the program's own. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

static void Replace(const char* path, unsigned long long size) {
  char temporary[4096], folder[4096];
  if (snprintf(temporary, sizeof temporary, "%s.floor", path) >= (int)sizeof temporary) Die(path);
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Die(temporary);
  WriteBytes(fd, size, temporary);
  if (fsync(fd) != 0 || close(fd) != 0) Die(temporary);
  if (rename(temporary, path) != 0) Die(path);
  const char* slash = strrchr(path, '/');
  if (slash == NULL) {
    strcpy(folder, ".");
  } else {
    const size_t length = slash == path ? 1 : (size_t)(slash - path);
    memcpy(folder, path, length);
    folder[length] = '\0';
  }
  const int dir = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || fsync(dir) != 0) Die(folder);
  close(dir);
}

static int Usage(void) {
  fprintf(stderr, "usage: floor_write [--stdout N] [--write PATH SIZE]... [--read PATH]...\n");
  return 2;
}

int main(int argc, char** argv) {
  unsigned long long to_stdout = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--read") == 0 && i + 1 < argc) {
      i += 1;
    } else if (strcmp(argv[i], "--write") == 0 && i + 2 < argc) {
      i += 2;
    } else if (strcmp(argv[i], "--stdout") == 0 && i + 1 < argc) {
      to_stdout = strtoull(argv[++i], NULL, 10);
    } else {
      return Usage();
    }
  }
  /* The command reads all it needs before it writes anything. */
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--read") == 0) ReadToEnd(argv[++i]);
    else if (strcmp(argv[i], "--write") == 0) i += 2;
    else ++i;
  }
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--write") == 0) {
      Replace(argv[i + 1], strtoull(argv[i + 2], NULL, 10));
      i += 2;
    } else {
      ++i;
    }
  }
  WriteBytes(STDOUT_FILENO, to_stdout, "stdout");
  return 0;
}
