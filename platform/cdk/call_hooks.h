// Inside the stand-in: every sync manager call passes through RunCall, which
// fires an injected failure or runs the call, and records it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/cdk/call_control.h"

namespace cdk::detail {

std::optional<std::int32_t> TakeFailure(SyncCall call, std::string_view database);
void NoteCall(SyncCall call, std::string_view database, std::int32_t status);

template <typename Body>
std::int32_t RunCall(SyncCall call, std::string_view database, Body&& body) {
  const std::optional<std::int32_t> injected = TakeFailure(call, database);
  const std::int32_t status = injected ? *injected : body();
  NoteCall(call, database, status);
  return status;
}

}  // namespace cdk::detail
