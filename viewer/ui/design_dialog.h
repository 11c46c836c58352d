// What the four designed dialogs share: a fixed client size, at the scale
// of the user's font, and at every opening the same place, centred on the
// screen of the window that opens them and within its available area, with
// the keyboard on the first field of their tab order. A window manager's
// frame, known only after the first opening, moves nothing: the client area
// is placed, not the frame.
#pragma once

#include <QDialog>

namespace viewer_ui {

class DesignDialog : public QDialog {
 public:
  // `client_size` in design pixels.
  DesignDialog(const char* name, QSize client_size, QWidget* parent);

 protected:
  // The form's own show handler, run at every opening before the dialog is
  // placed and focused.
  virtual void FormShow() {}

  void showEvent(QShowEvent* event) override;
  // A new font places every control again, at its scale.
  void changeEvent(QEvent* event) override;

 private:
  QSize client_size_;
};

}  // namespace viewer_ui
