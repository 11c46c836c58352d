// The sync action dialog answered at the terminal.
#pragma once

#include <istream>
#include <ostream>

#include "platform/cdk/action_dialog.h"

namespace hotsync {

// Lists the four actions on `out` and reads the choice from `in`: a number,
// or an empty line for the one shown; then whether it becomes the default.
// The end of input or "c" cancels.
cdk::ActionDialogResponder TerminalResponder(std::istream& in, std::ostream& out);

}  // namespace hotsync
