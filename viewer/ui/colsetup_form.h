// The columns setup dialog: which columns a column list holds and in which
// order. One dialog serves the four lists; the caller hands it a list and
// its kind before each showing and takes the list back after OK. Changes
// stay in the dialog's working copy (the entries its current list's items
// carry) until OK.
#pragma once

#include <vector>

#include "viewer/ui/design_dialog.h"

#include "viewer/view/columns.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace viewer_ui {

class TColumnsSetupForm final : public DesignDialog {
 public:
  explicit TColumnsSetupForm(QWidget* parent = nullptr);

  // The list to edit and its kind, for the next showing.
  void Prepare(std::vector<viewer_view::COLUMN_DATA> list, viewer_view::ListKind kind);
  // After OK, the list the user left (the one handed in when the dialog's
  // list was empty); else the one handed in.
  const std::vector<viewer_view::COLUMN_DATA>& EditedList() const { return edited_; }

 protected:
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow() override;
  void FormHide();
  void AddClick();
  void RemoveClick();
  void MoveUpClick();
  void MoveDownClick();
  void DefaultClick();
  void OKClick();
  void FillCurrentList();
  void ClearCurrentList();
  void InsertEntry(int row, const viewer_view::COLUMN_DATA& entry);
  void MoveFocused(int step);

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

  std::vector<viewer_view::COLUMN_DATA> edited_;
  viewer_view::ListKind ListKind = viewer_view::ListKind::View;
};

}  // namespace viewer_ui
