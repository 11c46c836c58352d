// The sync manager as a conduit calls it: registering, the handheld's
// databases, records and application preferences. This stand-in serves the
// handheld put into the cradle with cdk::ConnectHandheld (handheld.h).
#pragma once

#include <cstddef>
#include <cstdint>

using ConduitHandle = std::uint32_t;
using DbHandle = std::uint8_t;

// Statuses of the sync manager; 0 is success.
namespace sync_error {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kNoHandheld = 0x4001;  // nothing in the cradle
inline constexpr std::int32_t kNotRegistered = 0x4002;
inline constexpr std::int32_t kAlreadyRegistered = 0x4003;
inline constexpr std::int32_t kBadHandle = 0x4004;
inline constexpr std::int32_t kNotFound = 0x4005;  // database, record or preference
inline constexpr std::int32_t kAlreadyOpen = 0x4006;
inline constexpr std::int32_t kTooManyOpen = 0x4007;
inline constexpr std::int32_t kBadArgument = 0x4008;
inline constexpr std::int32_t kBufferTooSmall = 0x4009;  // nothing is copied
inline constexpr std::int32_t kDamagedDatabase = 0x400A;
inline constexpr std::int32_t kWriteFailed = 0x400B;
}  // namespace sync_error

// Open modes of SyncOpenDB.
namespace open_mode {
inline constexpr std::uint8_t kRead = 0x80;
inline constexpr std::uint8_t kWrite = 0x40;
inline constexpr std::uint8_t kExclusive = 0x20;
inline constexpr std::uint8_t kShowSecret = 0x10;
}  // namespace open_mode

#pragma pack(push, 1)
// Request of SyncReadAppPreference. "set" marks what the sync manager fills in.
struct SyncPreferenceRequest {
  std::uint16_t version = 0;
  std::uint32_t creator = 0;        // first character most significant
  std::uint16_t preference_id = 0;
  std::uint16_t reserved1 = 0;
  std::uint16_t returned_size = 0;  // set: bytes placed in the buffer
  std::uint16_t actual_size = 0;    // set: the preference's whole size
  std::uint32_t saved = 0;          // 1: the saved preferences, 0: the unsaved ones
  std::uint32_t buffer_size = 0;
  std::uint8_t* buffer = nullptr;
  std::uint32_t reserved2 = 0;
};

// Request of SyncReadRecordByIndex and SyncReadRecordByID.
struct SyncRecordRequest {
  DbHandle db = 0;
  std::uint32_t record_id = 0;     // by ID: the one asked for; by index: set
  std::uint16_t record_index = 0;  // by index: the one asked for
  std::uint8_t attributes = 0;     // set: deleted, dirty, busy and secret bits
  std::uint16_t category = 0;      // set: the handheld category, 0-15
  std::uint32_t reserved1 = 0;
  std::uint32_t record_size = 0;   // set: the record's length (also when it did not fit)
  std::uint16_t buffer_size = 0;
  std::uint8_t* buffer = nullptr;
  std::uint32_t reserved2 = 0;
};
#pragma pack(pop)

static_assert(offsetof(SyncPreferenceRequest, creator) == 2);
static_assert(offsetof(SyncPreferenceRequest, preference_id) == 6);
static_assert(offsetof(SyncPreferenceRequest, saved) == 14);
static_assert(offsetof(SyncPreferenceRequest, buffer_size) == 18);
static_assert(offsetof(SyncPreferenceRequest, buffer) == 22);
static_assert(offsetof(SyncPreferenceRequest, reserved2) == 22 + sizeof(void*));
static_assert(offsetof(SyncRecordRequest, record_id) == 1);
static_assert(offsetof(SyncRecordRequest, record_index) == 5);
static_assert(offsetof(SyncRecordRequest, buffer_size) == 18);
static_assert(offsetof(SyncRecordRequest, buffer) == 20);
static_assert(offsetof(SyncRecordRequest, reserved2) == 20 + sizeof(void*));

std::int32_t SyncRegisterConduit(ConduitHandle* handle);
std::int32_t SyncUnRegisterConduit(ConduitHandle handle);

// Databases are named as on the handheld ("RUV_W_DB"); card 0 is the only card.
std::int32_t SyncOpenDB(const char* name, std::int32_t card, DbHandle* handle, std::uint8_t mode);
std::int32_t SyncCloseDB(DbHandle handle);
std::int32_t SyncGetDBRecordCount(DbHandle handle, std::uint16_t* count);

// A record that does not fit the buffer fails with kBufferTooSmall.
std::int32_t SyncReadRecordByIndex(SyncRecordRequest& request);
std::int32_t SyncReadRecordByID(SyncRecordRequest& request);
// Drops the records marked deleted, on the handheld and in its backup file.
std::int32_t SyncPurgeDeletedRecs(DbHandle handle);

// Copies as much of the preference as the buffer holds.
std::int32_t SyncReadAppPreference(SyncPreferenceRequest& request);

// A 16-bit word as it lies in handheld memory (most significant byte first),
// in the desktop's order.
std::uint16_t SyncHHToHostWord(std::uint16_t handheld_word);
