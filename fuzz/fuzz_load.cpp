// Feeds damaged backup folders to both generations' loads. The input's first
// byte picks the generation; the rest is split at kSeparator into the
// folder's files, in loading order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/pdb/database_files.h"
#include "fuzz/load_input.h"
#include "viewer/data/MoneyData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int generation = (data[0] & 1) ? 1 : 2;
  const auto& names = fuzz_load::FileNames(generation);
  const auto parts = fuzz_load::Split({data + 1, size - 1});
  // The folder lives in memory: writing files would cost far more than the load.
  pdb::MemoryFiles files;
  for (std::size_t i = 0; i < names.size() && i < parts.size(); ++i) files.Put("/backup/" + names[i], parts[i]);
  MoneyData money;
  const outcome::Result<std::int32_t> loaded = money.Load(files, "/backup", generation);
  // What a load leaves must be consistent whatever the files held.
  if (!loaded && loaded.failure().message.empty()) __builtin_trap();
  if (loaded && money.last_serial != money.records.count()) __builtin_trap();
  for (std::int32_t i = 0; i < money.records.count(); ++i) {
    if (money.records[i].serial != i + 1) __builtin_trap();
  }
  return 0;
}
