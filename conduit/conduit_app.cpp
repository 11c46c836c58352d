/*
 * Counts starts against exits and initialises the dialog library when the count is zero; one
 * static object holds the count.
 */
#include "conduit/conduit_app.h"

#include "platform/cdk/action_dialog.h"

namespace conduit {

const cdk::Module kConduitModule{"RUV"};

bool ConduitApp::InitInstance() {
  if (start_count_ == 0) InitPdcmn5DLL();
  ++start_count_;
  return true;
}

int ConduitApp::ExitInstance() {
  --start_count_;
  return 0;
}

ConduitApp& TheConduitApp() {
  static ConduitApp app;
  return app;
}

}  // namespace conduit
