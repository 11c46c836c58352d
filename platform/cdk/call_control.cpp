/*
 * Holds the failures that tests inject and the calls they want recorded, in one state shared by
 * the whole process. RunCall asks TakeFailure before a call and hands the resulting status to
 * NoteCall afterwards, so an injected failure is recorded like a real one. Failures and records
 * stay until they are used up or cleared, so a test that leaves some behind affects the next.
 */
#include "platform/cdk/call_control.h"

#include <algorithm>

#include "platform/cdk/call_hooks.h"

namespace cdk {
namespace {

struct Control {
  std::vector<CallFailure> failures;
  bool recording = false;
  std::vector<CallRecord> calls;
};

Control& TheControl() {
  static Control control;
  return control;
}

}  // namespace

std::string_view SyncCallName(SyncCall call) {
  // Without a default, so that compilers can warn when a new SyncCall has no name here.
  switch (call) {
    case SyncCall::kRegisterConduit: return "SyncRegisterConduit";
    case SyncCall::kUnRegisterConduit: return "SyncUnRegisterConduit";
    case SyncCall::kOpenDB: return "SyncOpenDB";
    case SyncCall::kCloseDB: return "SyncCloseDB";
    case SyncCall::kGetDBRecordCount: return "SyncGetDBRecordCount";
    case SyncCall::kReadRecordByIndex: return "SyncReadRecordByIndex";
    case SyncCall::kReadRecordByID: return "SyncReadRecordByID";
    case SyncCall::kPurgeDeletedRecs: return "SyncPurgeDeletedRecs";
    case SyncCall::kReadAppPreference: return "SyncReadAppPreference";
  }
  return "?";
}

void FailCall(CallFailure failure) {
  TheControl().failures.push_back(std::move(failure));
}

void ClearCallFailures() {
  TheControl().failures.clear();
}

void RecordCalls(bool on) {
  TheControl().recording = on;
}

// Refers to the live list: a later recorded call may move its elements, so copy what must last.
const std::vector<CallRecord>& RecordedCalls() { return TheControl().calls; }

void ClearRecordedCalls() { TheControl().calls.clear(); }

int CountCalls(SyncCall call, std::string_view database) {
  const auto& calls = TheControl().calls;
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const CallRecord& r) {
    return r.call == call && (database.empty() || r.database == database);
  }));
}

namespace detail {

// The earliest failure that matches and has no skips left fires and is removed. With skip 2, two
// matching calls lower it to 1 and 0 and the third fails. A call that fires stops the search, so
// failures further down do not count it against their own skip.
std::optional<std::int32_t> TakeFailure(SyncCall call, std::string_view database) {
  auto& failures = TheControl().failures;
  for (auto it = failures.begin(); it != failures.end(); ++it) {
    if (it->call != call || (!it->database.empty() && it->database != database)) continue;
    if (it->skip > 0) {
      --it->skip;
      continue;
    }
    // Read before the erase, which ends the life of the element.
    const std::int32_t status = it->status;
    failures.erase(it);
    return status;
  }
  return std::nullopt;
}

void NoteCall(SyncCall call, std::string_view database, std::int32_t status) {
  Control& control = TheControl();
  if (control.recording) control.calls.push_back({call, std::string(database), status});
}

}  // namespace detail

void SetHandheldFileFaultHook(safe_write::FileFaultHook hook) { safe_write::SetFileFaultHook(std::move(hook)); }

}  // namespace cdk
