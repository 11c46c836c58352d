// The columns setup dialog: which columns a column list holds and in which
// order. One dialog serves the four lists; the caller sets EditedList and
// ListKind before each showing. Changes stay in the dialog's working copy
// (the entries its current list's items carry) until OK.
#pragma once

#include <QDialog>

#include "viewer/view/columns.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace viewer_ui {

class TColumnsSetupForm final : public QDialog {
 public:
  explicit TColumnsSetupForm(QWidget* parent = nullptr);

  // ---- controls ------------------------------------------------------------
  QLabel* Label1;
  QLabel* Label2;
  QListWidget* AvailList;
  QListWidget* CurrList;
  QPushButton* OK;
  QPushButton* Cancel;
  QPushButton* Default;
  QPushButton* MoveUp;
  QPushButton* MoveDown;
  QPushButton* Add;
  QPushButton* Remove;

  // Set by the caller before each showing; not owned.
  viewer_view::ColumnList* EditedList = nullptr;
  viewer_view::ListKind ListKind = viewer_view::ListKind::View;

  // The entry an item of CurrList carries.
  static viewer_view::COLUMN_DATA Entry(const QListWidget* list, int row);

  void FormShow();
  void FormHide();
  void AddClick();
  void RemoveClick();
  void MoveUpClick();
  void MoveDownClick();
  void DefaultClick();
  void OKClick();
  void FillCurrentList();
  void ClearCurrentList();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void InsertEntry(int row, const viewer_view::COLUMN_DATA& entry);
  void MoveFocused(int step);
};

}  // namespace viewer_ui
