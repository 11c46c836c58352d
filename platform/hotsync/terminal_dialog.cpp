/*
 * Answers the conduit's action dialog with two questions in text form. The responder lists the
 * actions, and Ask repeats each question until the answer fits or the user gives up. The dialog is
 * changed only after both answers are in, so a cancelled one stays as it was.
 */
#include "platform/hotsync/terminal_dialog.h"

#include <optional>
#include <string>

namespace hotsync {
namespace {

// The index is the number shown, typed and stored in dialog.action, so the order here carries
// meaning.
constexpr const char* kActions[] = {"Synchronize the files", "Desktop overwrites handheld",
                                    "Handheld overwrites Desktop", "Do nothing"};

// The next answer that `accept` takes; none at the end of input or on "c".
template <typename Accept>
std::optional<std::string> Ask(std::istream& in, std::ostream& out, const std::string& prompt,
                               Accept accept) {
  for (std::string line;;) {
    out << prompt << std::flush;
    if (!std::getline(in, line) || line == "c") return std::nullopt;
    // A line ended by CR LF leaves the CR behind, and an empty answer would then not count as
    // empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (accept(line)) return line;
    out << "Please answer as shown, or c to cancel.\n";
  }
}

}  // namespace

cdk::ActionDialogResponder TerminalResponder(std::istream& in, std::ostream& out) {
  // Both streams are captured by reference and must outlive the responder.
  return [&in, &out](CHotSyncActionDlg& dialog) {
    out << dialog.conduit_name << ": action for the next synchronisation\n";
    for (int i = 0; i < 4; ++i) out << "  " << i << "  " << kActions[i] << '\n';
    const std::string prompt = "Action [" + std::to_string(dialog.action) + "]: ";
    const auto choice = Ask(in, out, prompt, [](const std::string& s) {
      return s.empty() || (s.size() == 1 && s[0] >= '0' && s[0] <= '3');
    });
    if (!choice) return false;
    const auto make_default = Ask(in, out, "Make it the default? [y/N]: ", [](const std::string& s) {
      return s.empty() || s == "y" || s == "n" || s == "Y" || s == "N";
    });
    if (!make_default) return false;
    // An empty answer keeps the action shown in the prompt; otherwise the digit is turned into its
    // value, '2' into 2.
    if (!choice->empty()) dialog.action = (*choice)[0] - '0';
    dialog.make_default = *make_default == "y" || *make_default == "Y";
    return true;
  };
}

}  // namespace hotsync
