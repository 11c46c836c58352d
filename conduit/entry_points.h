// The conduit's five exports, which HotSync Manager finds by name. Nothing
// else leaves the library (see RUV.map).
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/cdk/conduit_api.h"

#define RUV_EXPORT __attribute__((visibility("default")))

extern "C" {

// Runs one synchronisation: the transaction dump when the handheld
// overwrites the desktop, log entries only otherwise.
RUV_EXPORT std::int32_t OpenConduit(ProgressCallback progress, SyncProperties* properties);

// "RUV", cut to length - 1 characters; all `length` bytes zeroed first.
RUV_EXPORT std::int32_t GetConduitName(char* name, std::uint16_t length);

// 0x0101: version 1.1.
RUV_EXPORT std::int32_t GetConduitVersion();

RUV_EXPORT std::int32_t GetConduitInfo(std::int32_t type, void* request, void* out,
                                       std::uint32_t* out_size);

// Lets the user choose the sync action; 0 confirmed, -1 cancelled.
RUV_EXPORT std::int32_t ConfigureConduit(SyncPreference* preference);

}  // extern "C"

static_assert(std::is_same_v<decltype(&OpenConduit), OpenConduitFn>);
static_assert(std::is_same_v<decltype(&GetConduitName), GetConduitNameFn>);
static_assert(std::is_same_v<decltype(&GetConduitVersion), GetConduitVersionFn>);
static_assert(std::is_same_v<decltype(&GetConduitInfo), GetConduitInfoFn>);
static_assert(std::is_same_v<decltype(&ConfigureConduit), ConfigureConduitFn>);
