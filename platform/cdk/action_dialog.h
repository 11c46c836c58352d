// The desktop common dialogs' sync action dialog, which a conduit shows from
// ConfigureConduit. The stand-in has no window: a responder installed by the
// sync host (or a test) answers in place of the user.
#pragma once

#include <functional>
#include <string>

// Results of DoModal.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;
inline constexpr int kDialogError = -1;  // the dialog library was not initialised

class CHotSyncActionDlg {
 public:
  // Actions in the order the dialog lists them.
  enum Action {
    kSynchronize = 0,
    kDesktopOverwritesHandheld = 1,
    kHandheldOverwritesDesktop = 2,
    kDoNothing = 3,
  };

  explicit CHotSyncActionDlg(void* parent);
  int DoModal();
  void* parent() const { return parent_; }

  std::string conduit_name;  // the title over the choices
  int action = kSynchronize;
  int make_default = 0;      // nonzero: the choice becomes the default

 private:
  void* parent_;
};

// Initialises the dialog library; the dialog cannot be shown before.
void InitPdcmn5DLL();

namespace cdk {

// Sets `action` and `make_default` of the dialog and returns true to confirm.
using ActionDialogResponder = std::function<bool(CHotSyncActionDlg& dialog)>;

// Without a responder every dialog is cancelled.
void SetActionDialogResponder(ActionDialogResponder responder);

// How often InitPdcmn5DLL has been called.
int DialogLibraryInitCount();

}  // namespace cdk
