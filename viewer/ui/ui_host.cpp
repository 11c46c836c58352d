#include "viewer/ui/ui_host.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace viewer_ui {

int QtUiHost::RunModal(QDialog& dialog) {
  return dialog.exec() == QDialog::Accepted ? kModalOk : kModalCancel;
}

void QtUiHost::ShowMessage(QWidget* owner, const QString& caption, const QString& text, MessageKind kind) {
  QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::Information, caption, text,
                  QMessageBox::Ok, owner);
  box.exec();
}

namespace {

std::optional<QString> RunFileDialog(QWidget* owner, const FileChoice& choice, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(owner, choice.title, choice.initial_folder);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(choice.filters);
  dialog.setDefaultSuffix(choice.default_suffix);
  if (!choice.initial_name.isEmpty()) dialog.selectFile(choice.initial_name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> QtUiHost::ChooseFileToOpen(QWidget* owner, const FileChoice& choice) {
  return RunFileDialog(owner, choice, QFileDialog::AcceptOpen);
}

std::optional<QString> QtUiHost::ChooseFileToSave(QWidget* owner, const FileChoice& choice) {
  // QFileDialog asks before replacing unless told not to.
  return RunFileDialog(owner, choice, QFileDialog::AcceptSave);
}

}  // namespace viewer_ui
