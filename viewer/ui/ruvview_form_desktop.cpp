// What the main window does beyond its design, as desktop programs do: the
// standard keys, a context menu on the list, drag and drop of a backup,
// a find window, copying a row for a spreadsheet and the folders opened
// last. None of it adds a control to the designed form.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "viewer/ui/find_form.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/transaction_model.h"

namespace viewer_ui {
namespace {

// The first dropped item, when it is a file or folder on this machine.
std::optional<QString> DroppedPath(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls() || mime->urls().isEmpty()) return std::nullopt;
  const QUrl& url = mime->urls().constFirst();
  if (!url.isLocalFile()) return std::nullopt;
  return url.toLocalFile();
}

// A recent folder as the menu names it; "&" would read as a mnemonic.
QString MenuText(std::size_t index, const FolderToOpen& entry) {
  QString text = QDir::toNativeSeparators(entry.folder).replace('&', QLatin1String("&&"));
  if (entry.generation == kFirstGeneration) text += QStringLiteral(" (RUV)");
  return QStringLiteral("&%1 %2").arg(index + 1).arg(text);
}

}  // namespace

void TMVForm::BuildCommands() {
  const auto command = [this](const char* name, const QString& text, const QKeySequence& keys, auto run) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, run);
    addAction(action);
    return action;
  };
  // The buttons' commands, by the desktop's keys beside their mnemonics.
  command("OpenAction", QStringLiteral("&Open..."), QKeySequence::Open, [this] { OpenBtn->click(); });
  command("ExportAction", QStringLiteral("&Export..."), QKeySequence(Qt::CTRL | Qt::Key_E),
          [this] { ExportBtn->click(); });
  command("AboutAction", QStringLiteral("&About"), QKeySequence::HelpContents, [this] { AboutBtn->click(); });
  command("QuitAction", QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
  ReopenAction = command("ReopenAction", QStringLiteral("Open &again"), QKeySequence::Refresh,
                         [this] { ReopenDataFolder(); });
  FindAction = command("FindAction", QStringLiteral("&Find..."), QKeySequence::Find, [this] { ShowFind(); });
  command("FindNextAction", QStringLiteral("Find &next"), QKeySequence::FindNext,
          [this] { FindForm->Find(FindStep::Next); });
  command("FindPreviousAction", QStringLiteral("Find &previous"), QKeySequence::FindPrevious,
          [this] { FindForm->Find(FindStep::Previous); });
  // The details' texts copy their own selection; elsewhere the row goes.
  CopyAction = command("CopyAction", QStringLiteral("&Copy"), QKeySequence::Copy, [this] { CopySelectedRow(); });

  List->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(List, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ListMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FillListMenu(*menu);
    menu->popup(List->viewport()->mapToGlobal(at));
  });

  // A backup dropped anywhere on the window opens; the read-only texts
  // would take the drop as text to insert and refuse it.
  setAcceptDrops(true);
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->setAcceptDrops(false);
  DNotes->setAcceptDrops(false);
  DNotes->viewport()->setAcceptDrops(false);
}

void TMVForm::FillListMenu(QMenu& menu) {
  CopyAction->setEnabled(SelectedSerial().has_value());
  menu.addAction(CopyAction);
  menu.addAction(FindAction);
  menu.addAction(ReportsAction);
  menu.addSeparator();
  ReopenAction->setEnabled(opened_.has_value());
  menu.addAction(ReopenAction);
  QMenu* recent = menu.addMenu(QStringLiteral("Recen&t folders"));
  recent->setObjectName(QStringLiteral("RecentFolders"));
  const std::vector<FolderToOpen>& entries = recent_folders_.Entries();
  recent->setEnabled(!entries.empty());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FolderToOpen entry = entries[i];
    connect(recent->addAction(MenuText(i, entry)), &QAction::triggered, this,
            [this, entry] { OpenDataFolder(entry.folder, entry.generation); });
  }
}

void TMVForm::NoteOpened(const FolderToOpen& folder, bool loaded) {
  // A folder that did not load leaves the one shown for F5 and the next start.
  if (!loaded) return;
  opened_ = folder;
  recent_folders_.Add(folder);
}

void TMVForm::ReopenDataFolder() {
  if (!opened_) return;
  // The open resolves these as it resolves the names a start reads.
  const ChoiceNames names = CurrentChoiceNames();
  PendingAccount = names.account;
  PendingProject = names.project;
  PendingCategory = names.category;
  PendingTrip = names.trip;
  const FolderToOpen folder = *opened_;
  OpenDataFolder(folder.folder, folder.generation);
}

void TMVForm::CopySelectedRow() {
  const QModelIndexList rows = List->selectionModel()->selectedRows();
  if (rows.isEmpty()) return;
  QGuiApplication::clipboard()->setText(RowAsTabSeparated(*model_, rows.constFirst().row()));
}

void TMVForm::ShowFind() { FindForm->Open(); }

bool TMVForm::FindListRow(const QString& text, FindStep step) {
  const QModelIndexList selected = List->selectionModel()->selectedRows();
  const int current = selected.isEmpty() ? -1 : selected.constFirst().row();
  const std::optional<int> row = FindRow(*model_, text, current, step);
  if (!row) return false;
  // As a click on the row: the details panel follows.
  const QModelIndex index = model_->index(*row, 0);
  List->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  List->scrollTo(index);
  return true;
}

void TMVForm::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedPath(event->mimeData())) event->acceptProposedAction();
}

void TMVForm::dropEvent(QDropEvent* event) {
  const std::optional<QString> path = DroppedPath(event->mimeData());
  if (!path) return;
  event->acceptProposedAction();
  // As Open, and as the command line's PATH: a folder or one of its files.
  OpenStartPath(*path);
}

}  // namespace viewer_ui
