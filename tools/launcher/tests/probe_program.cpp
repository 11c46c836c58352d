// Stands in for ConduitInstall.exe in the launcher tests: writes the folder
// it runs in to $PROBE_REPORT and exits with $PROBE_EXIT.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main() {
  if (const char* report = std::getenv("PROBE_REPORT")) {
    if (std::FILE* f = std::fopen(report, "w")) {
      std::fputs(std::filesystem::current_path().c_str(), f);
      std::fclose(f);
    }
  }
  const char* exit_code = std::getenv("PROBE_EXIT");
  return exit_code != nullptr ? std::atoi(exit_code) : 0;
}
