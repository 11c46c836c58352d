/*
 * Answers the sync action dialog through an installed responder, with the initialisation count and
 * the responder kept in one library state for the whole process.
 */
#include "platform/cdk/action_dialog.h"

namespace {

struct DialogLibrary {
  int init_count = 0;
  cdk::ActionDialogResponder responder;
};

DialogLibrary& TheLibrary() {
  static DialogLibrary library;
  return library;
}

}  // namespace

CHotSyncActionDlg::CHotSyncActionDlg(void* parent) : parent_(parent) {}

int CHotSyncActionDlg::DoModal() {
  const DialogLibrary& library = TheLibrary();
  if (library.init_count == 0) return kDialogError;
  if (!library.responder) return kDialogCancel;
  // The responder works on this very dialog, so the fields it set stay changed even when it
  // cancels.
  return library.responder(*this) ? kDialogOk : kDialogCancel;
}

void InitPdcmn5DLL() { ++TheLibrary().init_count; }

namespace cdk {

void SetActionDialogResponder(ActionDialogResponder responder) {
  TheLibrary().responder = std::move(responder);
}

int DialogLibraryInitCount() { return TheLibrary().init_count; }

}  // namespace cdk
