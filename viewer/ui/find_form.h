// The small find window (Ctrl+F): a text and Next and Previous, beside the
// designed main window rather than in its layout. Typing finds from the
// current row on, Enter the next row, Escape closes it; F3 and Shift+F3 are
// the main window's keys, which reach it from this tool window too. The
// window hands each search to its owner and shows whether a row was found;
// it opens again where it was closed.
#pragma once

#include <functional>
#include <optional>

#include <QDialog>

#include "viewer/ui/list_rows.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace viewer_ui {

class TFindForm final : public QDialog {
 public:
  // `find` runs a search and answers whether a row was found.
  TFindForm(std::function<bool(const QString& text, FindStep step)> find, QWidget* parent);

  // Shows the window with its text selected, ready for a new one.
  void Open();
  QString Text() const;
  // Runs a search for the window's text, as F3 or Shift+F3 does.
  void Find(FindStep step);

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  std::function<bool(const QString&, FindStep)> find_;
  QLineEdit* FindText;
  QPushButton* FindNext;
  QPushButton* FindPrevious;
  QLabel* FindStatus;
  std::optional<QPoint> place_;  // where the user left it
};

}  // namespace viewer_ui
