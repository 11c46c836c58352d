// For tests: making any sync manager call fail with a chosen status, and
// reading back the calls that were made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "safe_write/atomic_file_faults.h"

namespace cdk {

enum class SyncCall {
  kRegisterConduit,
  kUnRegisterConduit,
  kOpenDB,
  kCloseDB,
  kGetDBRecordCount,
  kReadRecordByIndex,
  kReadRecordByID,
  kPurgeDeletedRecs,
  kReadAppPreference,
};

std::string_view SyncCallName(SyncCall call);

struct CallFailure {
  SyncCall call;
  std::int32_t status;
  std::string database;  // only calls on this database count; empty: any
  int skip = 0;          // matching calls let through before the one that fails
};

// The matching call returns `status` and does nothing else. Each failure
// fires once.
void FailCall(CallFailure failure);
void ClearCallFailures();

struct CallRecord {
  SyncCall call;
  std::string database;  // empty for calls not about a database
  std::int32_t status;

  friend bool operator==(const CallRecord&, const CallRecord&) = default;
};

// Off by default: a dump makes some twenty calls per transaction.
void RecordCalls(bool on);
const std::vector<CallRecord>& RecordedCalls();
void ClearRecordedCalls();

// How many recorded calls of `call` there were (on `database`, when given).
int CountCalls(SyncCall call, std::string_view database = {});

// The file steps of the stand-in's own writes (a purge replacing a
// database file), which a hook set in the caller's copy of the file code
// does not see.
void SetHandheldFileFaultHook(safe_write::FileFaultHook hook);

}  // namespace cdk
