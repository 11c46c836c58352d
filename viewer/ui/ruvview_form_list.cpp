// The transaction list beyond its design: figure columns never cut on their
// own (widened to their widest text, the room taken from the text columns,
// while the stored widths stay the user's), a click on a header sorts, and
// an empty list says why it is empty.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include "viewer/ui/cell_delegate.h"
#include "viewer/ui/design_scale.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/transaction_model.h"
#include "viewer/view/column_widths.h"
#include "viewer/view/transaction_list.h"

namespace viewer_ui {
namespace {

// No column is made narrower than its caption, as the header draws it
// between its margins, and the sort's arrow beside it.
int CaptionWidth(const QTableView& list, int column) {
  const QHeaderView& header = *list.horizontalHeader();
  const QStyle& style = *header.style();
  const int margin = style.pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
  const QString caption = list.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  int width = header.fontMetrics().horizontalAdvance(caption) + 2 * margin;
  if (header.isSortIndicatorShown() && header.sortIndicatorSection() == column) {
    width += style.pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header) + margin;
  }
  return width;
}

}  // namespace

std::vector<std::int32_t> TMVForm::UserColumnWidths() const {
  std::vector<std::int32_t> widths = viewer_view::ColumnWidths(columns.ActiveView(state.RepeatMode),
                                                               PixelsToDesign(List->width()));
  for (std::size_t i = 0; i < widths.size() && i < dragged_widths_.size(); ++i) {
    if (dragged_widths_[i]) widths[i] = *dragged_widths_[i];
  }
  return widths;
}

void TMVForm::ShowColumnWidths() {
  const std::vector<std::int32_t> user = UserColumnWidths();
  const int count = std::min(model_->columnCount(), static_cast<int>(user.size()));
  std::vector<viewer_view::ColumnSpace> spaces;
  // A text gives room down to three characters at least ("EUR", "Foo…").
  const int shortest_text = List->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 8;
  for (int i = 0; i < count; ++i) {
    const auto c = static_cast<std::size_t>(i);
    const bool figure = viewer_view::IsFigureColumn(ActiveViewColumns()[i].column_id);
    const int caption = CaptionWidth(*List, i);
    spaces.push_back({DesignToPixels(user[c]), figure, c < dragged_widths_.size() && dragged_widths_[c].has_value(),
                      std::max(c < needed_widths_.size() ? needed_widths_[c] : 0, caption),
                      std::max(caption, shortest_text)});
  }
  const std::vector<std::int32_t> widths =
      viewer_view::FitFigureColumns(spaces, List->width() - DesignToPixels(viewer_view::kListViewMargin));
  showing_widths_ = true;
  for (int i = 0; i < count; ++i) List->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
  showing_widths_ = false;
}

void TMVForm::MeasureFigures() {
  needed_widths_.assign(static_cast<std::size_t>(model_->columnCount()), 0);
  for (int column = 0; column < model_->columnCount(); ++column) MeasureFigure(column);
}

void TMVForm::MeasureFigure(int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= needed_widths_.size()) return;
  const bool figure = viewer_view::IsFigureColumn(ActiveViewColumns()[column].column_id);
  needed_widths_[static_cast<std::size_t>(column)] =
      figure ? CellDelegate::WidthToShow(*List, model_->WidestCandidates(column)) : 0;
}

void TMVForm::ColumnDragged(int section, int width) {
  // The window's own settings of a width are no drag.
  if (showing_widths_ || section < 0 || static_cast<std::size_t>(section) >= dragged_widths_.size()) return;
  dragged_widths_[static_cast<std::size_t>(section)] = PixelsToDesign(width);
}

void TMVForm::ListHeaderClick(int section) {
  const viewer_view::ColumnList& list = ActiveViewColumns();
  if (section < 0 || section >= list.count()) return;
  viewer_view::ListSort& sort = sorts_.Active(state.RepeatMode);
  sort = viewer_view::NextSort(sort, list[section].column_id);
  ApplySort();
  // The balance column fills or empties: its widths follow.
  for (int column = 0; column < model_->columnCount(); ++column) {
    if (list[column].column_id == viewer_view::column::kBalance) MeasureFigure(column);
  }
  ShowColumnWidths();
  if (const QModelIndexList rows = List->selectionModel()->selectedRows(); !rows.isEmpty()) {
    List->scrollTo(rows.constFirst());
  }
}

void TMVForm::ApplySort() {
  const viewer_view::ColumnList& list = ActiveViewColumns();
  viewer_view::ListSort& sort = sorts_.Active(state.RepeatMode);
  std::optional<int> section;
  for (std::int32_t i = 0; sort.sorted() && i < list.count() && !section; ++i) {
    if (list[i].column_id == sort.column_id) section = i;
  }
  // A column no longer in the list leaves it in its own order.
  if (!section) sort = {};
  model_->SortBy(section, sort.descending);
  QHeaderView* header = List->horizontalHeader();
  header->setSortIndicatorShown(section.has_value());
  header->setSortIndicator(section.value_or(-1), sort.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool TMVForm::ShowsBalances() const {
  const viewer_view::ColumnList& list = columns.ActiveView(state.RepeatMode);
  return std::any_of(list.begin(), list.end(),
                     [](const viewer_view::COLUMN_DATA& entry) { return entry.column_id == viewer_view::column::kBalance; });
}

QString TMVForm::EmptyListText() const {
  if (data_->folder.empty()) {
    // The paths on lines of their own, never broken inside.
    const auto path = [](const char* text) { return QString::fromLatin1(text).replace(' ', QChar(0x00A0)); };
    return QStringLiteral(
               "No backup is open.\n\nOpen a handheld's backup folder with Open (%1), or drop the folder here.\n\n"
               "HotSync backs a handheld up into the Backup folder of its user:\n%2 on Windows,\n%3 with hotsync-host.")
        .arg(QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText),
             path("C:\\Program Files\\Palm\\<user>\\Backup"), path("<user-dir>/backup"));
  }
  const viewer_view::ColumnList& list = columns.ActiveView(state.RepeatMode);
  if (list.count() == 0) return QStringLiteral("The list has no columns: choose them with Columns...");
  viewer_view::ViewState unfiltered = CurrentState();
  unfiltered.FilterActive = false;
  const std::size_t hidden = viewer_view::ListRows(*data_, unfiltered, list).size();
  const QString kind = state.RepeatMode ? QStringLiteral("repeating transactions") : QStringLiteral("transactions");
  if (hidden > 0) {
    const QString what = hidden == 1 ? QStringLiteral("the one %1").arg(kind.chopped(1))
                                     : QStringLiteral("all %1 %2").arg(state.locale.toString(static_cast<qulonglong>(hidden)), kind);
    return QStringLiteral("The filter hides %1\n\nClear the box beside Filter... to show them.").arg(what);
  }
  if (state.AccountId != -1) return QStringLiteral("This account has no %1.").arg(kind);
  return QStringLiteral("This backup has no %1.").arg(kind);
}

void TMVForm::ShowListHint() {
  const bool empty = model_->rowCount() == 0;
  if (empty) ListHint->setText(EmptyListText());
  ListHint->setAccessibleName(empty ? ListHint->text() : QString());
  ListHint->setVisible(empty);
  // A screen reader reads the list by its name: an empty one says why.
  List->setAccessibleDescription(empty ? ListHint->text() : QString());
}

void TMVForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Another locale writes dates and amounts anew, and their widths with them.
  if (event->type() == QEvent::LocaleChange && data_ != nullptr) {
    state.locale = QLocale();
    FillList();
  }
  // Another font places every control at its scale (ruvview_form_layout.cpp).
  if (event->type() == QEvent::FontChange && built_ && data_ != nullptr) PlaceForFont();
}

}  // namespace viewer_ui
