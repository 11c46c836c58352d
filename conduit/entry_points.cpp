/*
 * Turns HotSync Manager's calls into the conduit's work, with a module scope opened first in each
 * export. A sync registers the conduit, runs the dump when the handheld overwrites the desktop,
 * logs the outcome and unregisters; the dump's status is what the manager gets back. The name and
 * information calls fill buffers of the caller, within the size it gives. The configuration call
 * translates a sync type into a dialog choice and back.
 */
#include "conduit/entry_points.h"

#include <algorithm>
#include <cstring>

#include "conduit/conduit_app.h"
#include "conduit/transaction_dump.h"
#include "platform/cdk/action_dialog.h"
#include "platform/cdk/hotsync_log.h"
#include "platform/cdk/sync_manager.h"

namespace {

using conduit::kConduitModule;

constexpr char kConduitName[] = "RUV";
constexpr std::int32_t kConduitVersion = 0x0101;
constexpr std::uint32_t kWindowLibraryVersion = 0x0500;

// The dialog's choice for a sync type; compared unsigned, so negative types do nothing.
int ChoiceForSyncType(std::int32_t type) {
  switch (static_cast<std::uint32_t>(type)) {
    case sync_type::kFast:
    case sync_type::kSlow: return CHotSyncActionDlg::kSynchronize;
    case sync_type::kHandheldOverwritesDesktop: return CHotSyncActionDlg::kHandheldOverwritesDesktop;
    case sync_type::kDesktopOverwritesHandheld: return CHotSyncActionDlg::kDesktopOverwritesHandheld;
    default: return CHotSyncActionDlg::kDoNothing;
  }
}

// Not a full inverse of ChoiceForSyncType(): a slow sync is shown as "synchronize" and comes back
// as kFast.
std::int32_t SyncTypeForChoice(int choice) {
  switch (choice) {
    case CHotSyncActionDlg::kSynchronize: return sync_type::kFast;
    case CHotSyncActionDlg::kDesktopOverwritesHandheld: return sync_type::kDesktopOverwritesHandheld;
    case CHotSyncActionDlg::kHandheldOverwritesDesktop: return sync_type::kHandheldOverwritesDesktop;
    default: return sync_type::kDoNothing;
  }
}

// The name in the first `room` bytes of `out`, zero-filled after it, with no
// terminator of its own when it fills them.
void CopyName(char* out, std::size_t room) {
  std::memset(out, 0, room);
  // Copies at most the three letters: a room of 2 gives "RU", a room of 5 gives "RUV" and two
  // zeros.
  std::memcpy(out, kConduitName, std::min(room, sizeof kConduitName - 1));
}

std::int32_t StoreWord(void* out, const std::uint32_t* out_size, std::uint32_t value) {
  // The size must be exactly 4; a larger buffer is refused as well, and nothing is written then.
  if (*out_size != sizeof value) return conduit_info::kBadOutputSize;
  std::memcpy(out, &value, sizeof value);
  return conduit_info::kOk;
}

}  // namespace

extern "C" {

std::int32_t OpenConduit(ProgressCallback, SyncProperties* properties) {
  const cdk::ModuleStateScope module(&kConduitModule);
  // Tested before registering, so this path has nothing to unregister.
  if (properties->sync_type == sync_type::kDoNothing) {
    LogAddEntry("RUV - sync configured to Do Nothing", log_activity::kText, 0);
    return 0;
  }
  ConduitHandle conduit = 0;
  // A refused registration ends the call before the start entry, so the log shows no conduit that
  // started without an end.
  if (const std::int32_t status = SyncRegisterConduit(&conduit)) return status;
  LogAddEntry("", log_activity::kConduitStarted, 0);
  const std::int32_t status =
      properties->sync_type == sync_type::kHandheldOverwritesDesktop ? conduit::DumpTransactions(*properties) : 0;
  LogAddEntry("RUV", status != 0 ? log_activity::kConduitFailed : log_activity::kConduitFinished, 0);
  // Reached after a failed dump too; its own result does not replace the dump's status.
  SyncUnRegisterConduit(conduit);
  return status;
}

std::int32_t GetConduitName(char* name, std::uint16_t length) {
  const cdk::ModuleStateScope module(&kConduitModule);
  if (length > 0) {
    // One byte is held back for the terminator: length 3 gives "RU", length 1 an empty name, and
    // length 0 leaves the buffer alone.
    CopyName(name, length - 1u);
    name[length - 1] = '\0';
  }
  return 0;
}

std::int32_t GetConduitVersion() {
  const cdk::ModuleStateScope module(&kConduitModule);
  return kConduitVersion;
}

std::int32_t GetConduitInfo(std::int32_t type, void* request, void* out, std::uint32_t* out_size) {
  const cdk::ModuleStateScope module(&kConduitModule);
  if (out == nullptr) return conduit_info::kNullOutput;
  if (out_size == nullptr) return conduit_info::kNullOutputSize;
  switch (type) {
    case conduit_info::kName: {
      if (request == nullptr) return conduit_info::kMissingRequest;
      std::uint32_t header[2];
      // Copied out as two words, version and size, because `request` comes untyped; both must
      // match before the name is written.
      std::memcpy(header, request, sizeof header);
      if (header[0] != conduit_info::kNameRequestVersion || header[1] != sizeof(ConduitNameRequest)) {
        return conduit_info::kBadRequest;
      }
      // A size of 0 leaves no room at all (not 4 GiB of it).
      if (*out_size > 0) CopyName(static_cast<char*>(out), *out_size - 1);
      return conduit_info::kOk;
    }
    case conduit_info::kWindowLibraryVersion: return StoreWord(out, out_size, kWindowLibraryVersion);
    case conduit_info::kDefaultAction: return StoreWord(out, out_size, sync_type::kFast);
    default: return conduit_info::kUnknownType;
  }
}

std::int32_t ConfigureConduit(SyncPreference* preference) {
  const cdk::ModuleStateScope module(&kConduitModule);
  CHotSyncActionDlg dialog(nullptr);
  // Set before the dialog opens, so a cancelled dialog leaves kNone here and the sync type as it
  // was.
  preference->preference_kind = preference_kind::kNone;
  dialog.conduit_name = kConduitName;
  dialog.action = ChoiceForSyncType(preference->sync_type);
  if (dialog.DoModal() != kDialogOk) return -1;
  preference->sync_type = SyncTypeForChoice(dialog.action);
  preference->preference_kind = dialog.make_default != 0 ? preference_kind::kPermanent
                                                         : preference_kind::kTemporary;
  return 0;
}

}  // extern "C"
