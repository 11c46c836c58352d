// The one way the viewer's forms reach anything modal: running a dialog
// (their own, a file dialog or a message box) and showing a message. The
// program uses the Qt host; tests answer through a host of their own, so no
// test needs a modal loop.
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace viewer_ui {

// The modal results the forms hand each other.
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

enum class MessageKind { Information, Error };

class UiHost {
 public:
  virtual ~UiHost() = default;

  // Shows `dialog` modally and returns kModalOk when it was accepted, else
  // kModalCancel.
  virtual int RunModal(QDialog& dialog) = 0;
  // A message box with one OK button, owned by `owner` (may be null).
  virtual void ShowMessage(QWidget* owner, const QString& caption, const QString& text, MessageKind kind) = 0;
};

// The host of the running program: QDialog::exec and QMessageBox.
class QtUiHost final : public UiHost {
 public:
  int RunModal(QDialog& dialog) override;
  void ShowMessage(QWidget* owner, const QString& caption, const QString& text, MessageKind kind) override;
};

}  // namespace viewer_ui
