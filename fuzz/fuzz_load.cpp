// Feeds damaged backup folders to both generations' loads. The input's first
// byte picks the generation; the rest is split at kSeparator into the
// folder's files, in loading order.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "fuzz/load_input.h"
#include "testing/fixtures.h"
#include "viewer/data/MoneyData.h"

namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("ruv-fuzz-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int generation = (data[0] & 1) ? 1 : 2;
  const auto& names = fuzz_load::FileNames(generation);
  const auto parts = fuzz_load::Split({data + 1, size - 1});
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto path = Folder() / names[i];
    if (i < parts.size()) {
      fixtures::WriteBytes(path, {parts[i].begin(), parts[i].end()});
    } else {
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  }
  MoneyData money;
  std::string message;
  const std::int32_t result = money.Load(Folder().string(), generation, message);
  // What a load leaves must be consistent whatever the files held.
  if (result == kLoadFailed && message.empty()) __builtin_trap();
  if (result != kLoadFailed && money.last_serial != money.records.count()) __builtin_trap();
  for (std::int32_t i = 0; i < money.records.count(); ++i) {
    if (money.records[i].serial != i + 1) __builtin_trap();
  }
  return 0;
}
