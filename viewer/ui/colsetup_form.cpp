/*
 * Edits an ordered list of columns by moving entries between a list of available columns and the
 * current one. Prepare hands in the working copy edited_ and the kind of list, and FormShow fills
 * both list widgets from them. The buttons and keys then change CurrList alone; OKClick copies its
 * rows back into edited_, so Cancel drops the changes. Each row of CurrList carries its whole
 * COLUMN_DATA, which lets rows move without any index into edited_.
 */
#include "viewer/ui/colsetup_form.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "viewer/ui/design_scale.h"
#include "viewer/ui/focus_marks.h"

namespace viewer_ui {

namespace {

using viewer_view::COLUMN_DATA;
using viewer_view::ColumnCatalogue;

// Items of CurrList carry a full COLUMN_DATA under this role; items of AvailList carry just a
// catalogue id under the next one.
constexpr int kEntryRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;

// Auto-default is off so that a button does not become the dialog's default merely by taking the
// focus: Enter in a list still means OK.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int x, int y, int w) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  Place(button, {x, y, w, 25});
  button->setAutoDefault(false);
  return button;
}

QListWidget* MakeList(QWidget* parent, const char* name, int x) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  Place(list, {x, 40, 193, 233});
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setUniformItemSizes(true);
  return list;
}

// An id the catalogue does not know gives an empty title; its entry keeps its row and survives OK.
QString Title(std::int32_t column_id) {
  const std::int32_t row = viewer_view::FindColumn(column_id);
  return row < 0 ? QString() : QString::fromLatin1(ColumnCatalogue[row].title);
}

// A key released with no modifier key and no mouse button held; a held
// key's repeated releases are not the user letting go.
bool PlainKeyRelease(QEvent* event, int key) {
  if (event->type() != QEvent::KeyRelease) return false;
  const auto* key_event = static_cast<QKeyEvent*>(event);
  return key_event->key() == key && !key_event->isAutoRepeat() && key_event->modifiers() == Qt::NoModifier &&
         QGuiApplication::mouseButtons() == Qt::NoButton;
}

}  // namespace

TColumnsSetupForm::TColumnsSetupForm(QWidget* parent) : DesignDialog("ColumnsSetupForm", {593, 290}, parent) {

  Label1 = new QLabel(QStringLiteral("A&vailable columns:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Place(Label1, {8, 16, 193, 16});
  Label2 = new QLabel(QStringLiteral("Cu&rrent columns:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Place(Label2, {296, 16, 193, 16});
  AvailList = MakeList(this, "AvailList", 8);
  // Sorting by title means a row here is not a catalogue index, which is why each item stores its
  // column's id.
  AvailList->setSortingEnabled(true);
  CurrList = MakeList(this, "CurrList", 296);
  Label1->setBuddy(AvailList);
  Label2->setBuddy(CurrList);
  // A list's name is its own: Qt gives lists none from their labels.
  AvailList->setAccessibleName(QStringLiteral("Available columns"));
  CurrList->setAccessibleName(QStringLiteral("Current columns"));
  MarkFocusPlainly(*AvailList);
  MarkFocusPlainly(*CurrList);

  OK = MakeButton(this, "OK", "&OK", 496, 40, 89);
  OK->setDefault(true);
  Cancel = MakeButton(this, "Cancel", "&Cancel", 496, 72, 89);
  // Later in the tab order than Export! and Move Down, whose letters the
  // design gave them too.
  Default = MakeButton(this, "Default", "De&fault", 496, 120, 89);
  MoveUp = MakeButton(this, "MoveUp", "Move &Up", 496, 216, 89);
  MoveDown = MakeButton(this, "MoveDown", "Move &Down", 496, 248, 89);
  Add = MakeButton(this, "Add", "&Add->", 208, 88, 81);
  Remove = MakeButton(this, "Remove", "<-Re&move", 208, 128, 81);  // r is Current columns

  // OKClick must come before accept(): closing hides the dialog, and hideEvent then empties
  // CurrList, from which OKClick reads.
  connect(OK, &QPushButton::clicked, this, [this] {
    OKClick();
    accept();
  });
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(Default, &QPushButton::clicked, this, [this] { DefaultClick(); });
  connect(MoveUp, &QPushButton::clicked, this, [this] { MoveUpClick(); });
  connect(MoveDown, &QPushButton::clicked, this, [this] { MoveDownClick(); });
  connect(Add, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(Remove, &QPushButton::clicked, this, [this] { RemoveClick(); });
  AvailList->installEventFilter(this);
  CurrList->installEventFilter(this);
}

// Has to be called before the dialog is shown, as FormShow reads both members.
void TColumnsSetupForm::Prepare(std::vector<COLUMN_DATA> list, viewer_view::ListKind kind) {
  edited_ = std::move(list);
  ListKind = kind;
}

void TColumnsSetupForm::hideEvent(QHideEvent* event) {
  // Minimising keeps the working copy; closing the dialog ends it.
  if (!event->spontaneous()) FormHide();
  QDialog::hideEvent(event);
}

// The keys act on release and the event is passed on afterwards, so the lists still handle it
// themselves.
bool TColumnsSetupForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CurrList && PlainKeyRelease(event, Qt::Key_Delete)) RemoveClick();
  if (watched == AvailList && PlainKeyRelease(event, Qt::Key_Insert)) AddClick();
  return QDialog::eventFilter(watched, event);
}

void TColumnsSetupForm::FormShow() {
  const std::int32_t kind_bit = viewer_view::KindBit(ListKind);
  const bool export_kind = ListKind == viewer_view::ListKind::Export || ListKind == viewer_view::ListKind::RepeatExport;
  const bool repeat_kind =
      ListKind == viewer_view::ListKind::RepeatView || ListKind == viewer_view::ListKind::RepeatExport;
  QString caption = export_kind ? QStringLiteral("Select columns to export") : QStringLiteral("Select columns to display");
  if (repeat_kind) caption += QStringLiteral(" (repeating events)");
  setWindowTitle(caption);
  OK->setText(export_kind ? QStringLiteral("&Export!") : QStringLiteral("&OK"));

  AvailList->setUpdatesEnabled(false);
  AvailList->clear();
  for (std::int32_t i = 0; i < viewer_view::CatalogueCount(); ++i) {
    // A column is offered when its bit for this kind of list is set.
    if ((ColumnCatalogue[i].available_kinds & kind_bit) == 0) continue;
    auto* item = new QListWidgetItem(QString::fromLatin1(ColumnCatalogue[i].title));
    item->setData(kIdRole, ColumnCatalogue[i].id);
    AvailList->addItem(item);
  }
  AvailList->setUpdatesEnabled(true);
  if (AvailList->count() > 0) AvailList->setCurrentRow(0);

  FillCurrentList();
  if (CurrList->count() > 0) CurrList->setCurrentRow(0);
}

// Empties the widget and leaves edited_ alone, so the result can still be read after the dialog
// has closed.
void TColumnsSetupForm::FormHide() { ClearCurrentList(); }

void TColumnsSetupForm::FillCurrentList() {
  CurrList->setUpdatesEnabled(false);
  CurrList->clear();
  for (const COLUMN_DATA& entry : edited_) InsertEntry(CurrList->count(), entry);
  CurrList->setUpdatesEnabled(true);
}

void TColumnsSetupForm::ClearCurrentList() { CurrList->clear(); }

// The item is made without a parent; insertItem gives it to CurrList, which then owns it.
void TColumnsSetupForm::InsertEntry(int row, const COLUMN_DATA& entry) {
  auto* item = new QListWidgetItem(Title(entry.column_id));
  item->setData(kEntryRole, QVariant::fromValue(entry));
  CurrList->insertItem(row, item);
}

void TColumnsSetupForm::AddClick() {
  if (AvailList->selectedItems().isEmpty()) return;
  const int focused = CurrList->currentRow();
  // New entries go below the focused row, or at the end when there is none. With row 1 focused and
  // two columns selected, they land in rows 2 and 3. A column already in the list is added again,
  // as nothing looks for duplicates.
  int row = focused >= 0 && CurrList->count() > 0 ? focused + 1 : CurrList->count();
  for (int i = 0; i < AvailList->count(); ++i) {
    const QListWidgetItem* item = AvailList->item(i);
    if (!item->isSelected()) continue;
    const std::int32_t id = item->data(kIdRole).toInt();
    // The id came from the catalogue in FormShow, so FindColumn's result is used without the check
    // for a negative row that Title makes. The width starts as the negated default: a
    // default_width of 80 is stored as -80.
    const COLUMN_DATA entry{.user_added = 1, .always_one = 1, .column_id = id,
                            .width = -ColumnCatalogue[viewer_view::FindColumn(id)].default_width};
    InsertEntry(row++, entry);
  }
}

void TColumnsSetupForm::RemoveClick() {
  if (CurrList->selectedItems().isEmpty()) return;
  // Runs from the end so that a removal does not shift rows still to be visited: with rows 1 and 3
  // selected, 3 goes first and 1 keeps its place. takeItem gives up ownership, hence the delete.
  for (int i = CurrList->count() - 1; i >= 0; --i) {
    if (CurrList->item(i)->isSelected()) delete CurrList->takeItem(i);
  }
  // With no focused row left, the next Add appends at the end and the move buttons do nothing
  // until a row is picked.
  CurrList->setCurrentRow(-1);
}

// Moves the focused row alone, whatever else is selected, and stops at either end of the list.
void TColumnsSetupForm::MoveFocused(int step) {
  const int row = CurrList->currentRow();
  const int target = row + step;
  if (row < 0 || target < 0 || target >= CurrList->count()) return;
  QListWidgetItem* item = CurrList->takeItem(row);
  // `target` is right in both directions although the item is already out: in A, B, C, moving A
  // down takes it, leaving B, C, and inserts it at 1, giving B, A, C.
  CurrList->insertItem(target, item);
  // The focus follows the entry so that repeated clicks keep moving it; Select leaves the other
  // selected rows selected.
  CurrList->setCurrentRow(target, QItemSelectionModel::Select);
}

void TColumnsSetupForm::MoveUpClick() { MoveFocused(-1); }
void TColumnsSetupForm::MoveDownClick() { MoveFocused(1); }

// Replaces the rows shown, not edited_, so Cancel still brings back the earlier columns.
void TColumnsSetupForm::DefaultClick() {
  ClearCurrentList();
  viewer_view::ColumnList defaults;
  viewer_view::AppendDefaultColumns(defaults, viewer_view::KindBit(ListKind));
  for (const COLUMN_DATA& entry : defaults) InsertEntry(CurrList->count(), entry);
  // NoUpdate focuses the first row without selecting it, so Remove does nothing until the user
  // selects something.
  if (CurrList->count() > 0) CurrList->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void TColumnsSetupForm::OKClick() {
  // An empty list is not taken over: edited_ keeps its former columns and the dialog still closes
  // as accepted.
  if (CurrList->count() == 0) return;
  edited_.clear();
  for (int i = 0; i < CurrList->count(); ++i) {
    edited_.push_back(CurrList->item(i)->data(kEntryRole).value<COLUMN_DATA>());
  }
}

}  // namespace viewer_ui
