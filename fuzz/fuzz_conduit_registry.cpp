// The conduit registry's text: whatever it reads, it writes back so that it
// reads the same conduits again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/condmgr/conduit_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto conduits = condmgr::ParseRegistry(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!conduits) return 0;
  for (const condmgr::Conduit& c : *conduits)
    if (!condmgr::IsValidConduit(c)) std::abort();
  if (condmgr::ParseRegistry(condmgr::FormatRegistry(*conduits)) != conduits) std::abort();
  return 0;
}
