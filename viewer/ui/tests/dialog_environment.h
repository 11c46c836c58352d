// What the dialog tests share: a host that records its messages, and the
// user's ways of closing a dialog.
#pragma once

#include <vector>

#include <QDialog>
#include <QString>

#include "viewer/ui/ui_host.h"

namespace dialog_testing {

class RecordingHost final : public viewer_ui::UiHost {
 public:
  int RunModal(QDialog&) override { return viewer_ui::kModalCancel; }
  void ShowMessage(QWidget*, const QString& caption, const QString& text, viewer_ui::MessageKind) override {
    messages.push_back(caption + ": " + text);
  }
  std::optional<QString> ChooseFileToOpen(QWidget*, const viewer_ui::FileChoice&) override { return std::nullopt; }
  std::optional<QString> ChooseFileToSave(QWidget*, const viewer_ui::FileChoice&) override { return std::nullopt; }

  std::vector<QString> messages;
};

// Sends a key press and release to `widget`, as the keyboard would.
void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace dialog_testing
