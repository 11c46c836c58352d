#include "viewer/ui/cell_delegate.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QAbstractItemView>
#include <QHash>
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

int TextMargin(const QStyle& style, const QWidget* widget) {
  return style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

// Whether the option's text fits where the style draws it: the item's text
// rectangle less the margins the style keeps on either side.
bool Fits(const QStyleOptionViewItem& option) {
  const QStyle& style = StyleOf(option);
  const QRect text = style.subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
  return QFontMetricsF(option.font).horizontalAdvance(option.text) <= text.width() - 2 * TextMargin(style, option.widget);
}

// A text's width with every digit as wide as the widest one, from the
// advances of its characters, each looked up once.
class TextWidths {
 public:
  explicit TextWidths(const QFont& font) : metrics_(font) {
    latin1_.fill(-1);
    for (char digit = '0'; digit <= '9'; ++digit) {
      digit_ = std::max(digit_, metrics_.horizontalAdvance(QLatin1Char(digit)));
    }
  }
  qreal operator()(const QString& text) {
    qreal width = 0;
    for (const QChar c : text) width += c.isDigit() ? digit_ : Advance(c);
    return width;
  }
  // Kerning may draw a text a little wider than its characters.
  qreal Whole(const QString& text) const { return metrics_.horizontalAdvance(text); }

 private:
  qreal Advance(QChar c) {
    if (c.unicode() < latin1_.size()) {
      qreal& advance = latin1_[c.unicode()];
      if (advance < 0) advance = metrics_.horizontalAdvance(c);
      return advance;
    }
    auto found = others_.constFind(c);
    if (found == others_.constEnd()) found = others_.insert(c, metrics_.horizontalAdvance(c));
    return *found;
  }

  QFontMetricsF metrics_;
  qreal digit_ = 0;
  std::array<qreal, 256> latin1_;
  QHash<QChar, qreal> others_;
};

}  // namespace

int CellDelegate::WidthToShow(const QAbstractItemView& view, const std::vector<QString>& texts) {
  if (texts.empty()) return 0;
  TextWidths width_of(view.font());
  QString widest;
  qreal widest_width = 0;
  for (const QString& text : texts) {
    if (const qreal w = width_of(text); w > widest_width) {
      widest_width = w;
      widest = text;
    }
  }
  widest_width = std::max(widest_width, width_of.Whole(widest));
  // Fits keeps the style's margins on either side; a table's cell is its
  // column less the grid line.
  const int grid = 1;
  return static_cast<int>(std::ceil(widest_width)) + 2 * TextMargin(*view.style(), &view) + grid;
}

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
