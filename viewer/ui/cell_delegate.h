// How the transaction list paints its cells. A figure (a number or a date)
// too wide for its column shows "###", as spreadsheets do: cut, it would read
// as another figure. A text too wide keeps Qt's ellipsis. A cell that does
// not show its whole text offers it as its tooltip.
#pragma once

#include <vector>

#include <QStyledItemDelegate>

namespace viewer_ui {

class CellDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // How wide a column of `view` must be to show each of `texts` whole: the
  // width Fits allows, from the widest text. Digits count at the widest
  // digit's width, so that a figure of the same shape fits too.
  static int WidthToShow(const QAbstractItemView& view, const std::vector<QString>& texts);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace viewer_ui
