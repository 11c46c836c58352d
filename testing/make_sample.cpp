// Writes the bundled sample backups: OUT/current (the current application's
// files, usable as a handheld folder too) and OUT/first-generation.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "testing/sample_backup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-sample OUTPUT_FOLDER\n");
    return 2;
  }
  try {
    const std::filesystem::path out = argv[1];
    fixtures::SampleBackup().Write(out / "current");
    fixtures::SampleFirstGenerationBackup().Write(out / "first-generation");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-sample: %s\n", e.what());
    return 1;
  }
  return 0;
}
