#include "viewer/ui/ui_host.h"

#include <QDialog>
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

}  // namespace viewer_ui
