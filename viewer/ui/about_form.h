// The about dialog: the viewer's name and version, set on every showing.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace viewer_ui {

class TAboutForm final : public QDialog {
 public:
  explicit TAboutForm(QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  // Escape closes the dialog as OK does: the one button is both.
  void reject() override { accept(); }

 private:
  void FormShow();

  QPushButton* OK;
  QLabel* AboutText;
};

}  // namespace viewer_ui
