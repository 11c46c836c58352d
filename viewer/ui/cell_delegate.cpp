/*
 * Paints the list's cells and offers tooltips for them. Both paths prepare the cell with
 * initStyleOption and ask the same Fits test, so a tooltip appears for just the cells whose text
 * is cut or replaced.
 */
#include "viewer/ui/cell_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QToolTip>

#include "viewer/ui/transaction_model.h"

namespace viewer_ui {
namespace {

const QString kNoRoom = QStringLiteral("###");

const QStyle& StyleOf(const QStyleOptionViewItem& option) {
  return option.widget != nullptr ? *option.widget->style() : *QApplication::style();
}

// Whether the option's text fits where the style draws it: the item's text
// rectangle less the margins the style keeps on either side.
bool Fits(const QStyleOptionViewItem& option) {
  const QStyle& style = StyleOf(option);
  const QRect text = style.subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
  // Qt's common style insets item text by this margin plus one on each side. With a margin of 2, a
  // rectangle 100 pixels wide has room for 94.
  const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
  return QFontMetricsF(option.font).horizontalAdvance(option.text) <= text.width() - 2 * margin;
}

}  // namespace

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  if (index.data(TransactionModel::kFigureRole).toBool()) {
    if (!Fits(cell)) cell.text = kNoRoom;
    cell.textElideMode = Qt::ElideNone;  // what fits is never shortened
  }
  // Drawn through the style directly: the base class's paint would run initStyleOption again and
  // bring the full text back.
  StyleOf(cell).drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
}

bool CellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
  if (event->type() == QEvent::ToolTip && index.isValid()) {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The text here comes fresh from the model, so a figure painted as ### shows its real value.
    if (!cell.text.isEmpty() && !Fits(cell)) {
      QToolTip::showText(event->globalPos(), cell.text, view->viewport(), option.rect);
      return true;
    }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

}  // namespace viewer_ui
