// The about dialog: the viewer's name and version, set on every showing.
#pragma once

#include "viewer/ui/design_dialog.h"

class QLabel;
class QPushButton;

namespace viewer_ui {

class TAboutForm final : public DesignDialog {
 public:
  explicit TAboutForm(QWidget* parent = nullptr);

 protected:
  // Escape closes the dialog as OK does: the one button is both.
  void reject() override { accept(); }

 private:
  void FormShow() override;

  QPushButton* OK;
  QLabel* AboutText;
};

}  // namespace viewer_ui
