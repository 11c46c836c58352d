// The one way the viewer's forms reach anything modal: running a dialog
// (their own, a file dialog or a message box) and showing a message. The
// program uses the Qt host; tests answer through a host of their own, so no
// test needs a modal loop.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

namespace viewer_ui {

// The modal results the forms hand each other.
inline constexpr int kModalOk = 1;
inline constexpr int kModalCancel = 2;

enum class MessageKind { Information, Error };

// What an open or save dialog asks: its title, its filters in Qt's form
// ("Text files (*.txt)", one per entry), the default extension added to a
// name typed without one, and the folder and name it starts in.
struct FileChoice {
  QString title;
  QStringList filters;
  QString default_suffix;
  QString initial_folder;
  QString initial_name;
  int selected_filter = 0;  // the filter the dialog shows first
  // Where the host puts the index of the filter the dialog was left on, when
  // it is not null (the open dialog keeps it for its next use).
  int* chosen_filter = nullptr;
};

// The filters with every letter of their patterns matching either case
// ("a.pdb" becomes "[aA].[pP][dD][bB]"), so that a backup copied from Windows
// with upper-case names shows on a case-sensitive file system.
QStringList AnyCaseNameFilters(const QStringList& filters);

class UiHost {
 public:
  virtual ~UiHost() = default;

  // Shows `dialog` modally and returns kModalOk when it was accepted, else
  // kModalCancel.
  virtual int RunModal(QDialog& dialog) = 0;
  // A message box with one OK button, owned by `owner` (may be null).
  virtual void ShowMessage(QWidget* owner, const QString& caption, const QString& text, MessageKind kind) = 0;
  // The file the user chose to open (an existing file), or nothing on Cancel.
  virtual std::optional<QString> ChooseFileToOpen(QWidget* owner, const FileChoice& choice) = 0;
  // The file the user chose to write, or nothing on Cancel; the host asks
  // before an existing file is replaced.
  virtual std::optional<QString> ChooseFileToSave(QWidget* owner, const FileChoice& choice) = 0;
};

// The host of the running program: QDialog::exec and QMessageBox.
class QtUiHost final : public UiHost {
 public:
  int RunModal(QDialog& dialog) override;
  void ShowMessage(QWidget* owner, const QString& caption, const QString& text, MessageKind kind) override;
  std::optional<QString> ChooseFileToOpen(QWidget* owner, const FileChoice& choice) override;
  std::optional<QString> ChooseFileToSave(QWidget* owner, const FileChoice& choice) override;
};

// The host of a program that runs the window with nobody at it (the picture
// tools, the benchmarks): every dialog is cancelled, an open is refused, a
// save goes to `save_as`, and each message is printed on standard error
// after `program` and counted.
class UnattendedHost final : public UiHost {
 public:
  explicit UnattendedHost(const char* program) : program_(program) {}

  int RunModal(QDialog&) override { return kModalCancel; }
  void ShowMessage(QWidget* owner, const QString& caption, const QString& text, MessageKind kind) override;
  std::optional<QString> ChooseFileToOpen(QWidget*, const FileChoice&) override { return std::nullopt; }
  std::optional<QString> ChooseFileToSave(QWidget*, const FileChoice&) override { return save_as; }

  std::optional<QString> save_as;
  int messages = 0;

 private:
  const char* program_;
};

}  // namespace viewer_ui
