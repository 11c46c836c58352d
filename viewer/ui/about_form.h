// The about dialog: the viewer's name and version, set on every showing.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace viewer_ui {

class TAboutForm final : public QDialog {
 public:
  explicit TAboutForm(QWidget* parent = nullptr);

  QPushButton* OK;
  QLabel* AboutText;

  void FormShow();

 protected:
  void showEvent(QShowEvent* event) override;
  // Escape closes the dialog as OK does: the one button is both.
  void reject() override { accept(); }
};

}  // namespace viewer_ui
