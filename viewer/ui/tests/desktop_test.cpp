// What the window does beyond its design, driven as a user drives it: keys,
// the list's context menu, a dropped backup, the find window, copying a row
// and the folders opened last.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "viewer/ui/tests/window_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace window_testing;

class DesktopTest : public testing::Test, public WindowTest {
 protected:
  // The key, typed where the keyboard is.
  static void Type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
  }
  // Drags `url` over the window and drops it; whether the window took it.
  bool Drop(const QUrl& url) {
    QMimeData mime;
    mime.setUrls({url});
    const QPoint at = List()->mapTo(form.get(), List()->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    return drop.isAccepted();
  }
  // Right-clicks the list's row and answers the menu by its mnemonics;
  // the menu's entries as it showed them.
  QStringList UseListMenu(int row, std::vector<int> keys) {
    QWidget* rows = List()->viewport();
    const QPoint at = List()->visualRect(List()->model()->index(row, 1)).center();
    QTest::mouseClick(rows, Qt::LeftButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->mapToGlobal(at));
    QApplication::sendEvent(rows, &event);
    auto* menu = form->findChild<QMenu*>("ListMenu");
    if (menu == nullptr || !menu->isVisible()) return {};
    const QStringList entries = Entries(*menu);
    for (const int key : keys) QTest::keyClick(QApplication::activePopupWidget(), static_cast<Qt::Key>(key));
    QApplication::processEvents();
    return entries;
  }
  std::string Folder() const { return form->Data().folder; }
  static QStringList Entries(const QMenu& menu) {
    QStringList entries;
    for (const QAction* action : menu.actions()) {
      entries << (action->isSeparator() ? "-" : action->text() + (action->isEnabled() ? "" : " (off)"));
    }
    return entries;
  }
};

TEST_F(DesktopTest, ADroppedFolderOrDatabaseFileOpensAsOpenWouldOpenIt) {
  const fs::path current = WriteBackup("current", SmallBackup());
  const fs::path older = WriteBackup("older", SmallFirstGenerationBackup());
  const fs::path empty = folder / "empty";
  fs::create_directories(empty);
  Open(std::nullopt);
  struct Case {
    fs::path dropped;
    fs::path opened;
    QString first_description;
  };
  const Case cases[] = {
      {current, current, "Lunch"},                      // a backup folder
      {older / "ruvdb.pdb", older, "Bread"},            // the older generation's file
      {current / "ruv_w_db.pdb", current, "Lunch"},     // the current one's
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Drop(QUrl::fromLocalFile(Q(c.dropped)))) << c.dropped;
    EXPECT_EQ(Folder(), c.opened.string());
    EXPECT_EQ(Column(1).front(), c.first_description) << c.dropped;
  }
  EXPECT_TRUE(host.messages.empty());

  // A folder without a backup: Open's message about the missing file.
  EXPECT_TRUE(Drop(QUrl::fromLocalFile(Q(empty))));
  ASSERT_EQ(host.messages.size(), 1U);
  EXPECT_EQ(host.messages[0].caption, "Error!");
  EXPECT_TRUE(host.messages[0].text.contains("ruv_w_db.pdb")) << host.messages[0].text.toStdString();
  EXPECT_EQ(Folder(), current.string());  // the folder shown stays
  // What is not a file here is refused, and opens nothing.
  EXPECT_FALSE(Drop(QUrl("https://example.org/ruv_w_db.pdb")));
  EXPECT_EQ(Folder(), current.string());
}

TEST_F(DesktopTest, TheDesktopsKeysRunTheButtonsCommands) {
  OpenSmall();
  ShowActive();
  List()->setFocus();
  Type(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(host.open_requests.size(), 1U);  // the open dialog, cancelled
  std::vector<QString> dialogs;
  const auto record = [&dialogs](QDialog& dialog) {
    dialogs.push_back(dialog.windowTitle());
    dialog.reject();
  };
  host.modal_answers = {record, record};
  Type(Qt::Key_E, Qt::ControlModifier);
  Type(Qt::Key_F1);
  EXPECT_EQ(dialogs, (std::vector<QString>{"Select columns to export", "About RUV viewer"}));
  Type(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(form->isVisible());
  EXPECT_TRUE(settings.ValueExists("Position"));  // closed as the close box closes it
}

TEST_F(DesktopTest, F5ReadsTheFolderAgainOnTheSameAccountAndFilter) {
  fixtures::SecondGenerationBackup backup = SmallBackup();
  const fs::path path = WriteBackup("small", backup);
  Open(path);
  ShowActive();
  PickAccount(2);
  FilterByCategory(1);  // None
  ASSERT_EQ(Column(1), (std::vector<QString>{"Transfer", QString::fromUtf8("Intérêts")}));

  // A new synchronisation brings a transaction of the account.
  backup.transactions.push_back({.account = 2, .date = backup.transactions[3].date, .amount = 5, .currency = 2,
                                 .description = "Bonus"});
  backup.Write(path);
  Type(Qt::Key_F5);
  EXPECT_EQ(ComboBox("Account")->currentIndex(), 2);
  EXPECT_EQ(form->state.filter.FilterCategory, 0);
  EXPECT_EQ(Column(1), (std::vector<QString>{"Transfer", QString::fromUtf8("Intérêts"), "Bonus"}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(DesktopTest, CtrlCCopiesTheSelectedRowForASpreadsheet) {
  fixtures::SecondGenerationBackup backup = SmallBackup();
  backup.transactions[1].description = "Rent \"May\"\tflat";
  Open(WriteBackup("small", backup));
  ShowActive();
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  List()->setFocus();
  List()->selectRow(1);
  Type(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "3/2/99\t\"Rent \"\"May\"\"\tflat\"\tUSD\t-700.0\tRent\n");

  // Text selected in a detail is what Ctrl+C copies there.
  QLineEdit* description = Edit("DDescr");
  description->setFocus();
  description->setSelection(0, 4);
  Type(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(clipboard->text(), "Rent");
}

TEST_F(DesktopTest, TheListsMenuCopiesTheRowUnderTheClick) {
  OpenSmall();
  ShowActive();
  QGuiApplication::clipboard()->clear();
  const QStringList entries = UseListMenu(2, {Qt::Key_C});
  EXPECT_EQ(entries, (QStringList{"&Copy", "&Find...", "&Reports...", "-", "Open &again", "Recen&t folders"}));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "3/3/99\tTransfer\tUSD\t-100.0\tNone\n");
}

TEST_F(DesktopTest, RecentFoldersAreOfferedAndKeptAndOpenStartsInTheLastOne) {
  const fs::path first = WriteBackup("first", SmallBackup());
  const fs::path older = WriteBackup("older", SmallFirstGenerationBackup());
  Open(first);
  ShowActive();
  host.open_answers.push_back({Q(older / "RUVDB.PDB"), 1});
  fs::rename(older / "ruvdb.pdb", older / "RUVDB.PDB");
  Button("OpenBtn")->click();
  ASSERT_EQ(Folder(), older.string());

  // The second entry: the first folder, opened again.
  UseListMenu(0, {Qt::Key_T, Qt::Key_2});
  EXPECT_EQ(Folder(), first.string());
  EXPECT_EQ(Column(1).front(), "Lunch");

  // The next run offers them newest first, and Open starts where the last
  // run ended when nothing opens at the start.
  Close();
  Open(std::nullopt);
  ShowActive();
  Button("OpenBtn")->click();
  ASSERT_EQ(host.open_requests.size(), 2U);
  EXPECT_EQ(host.open_requests[1].initial_folder, Q(first));
  UseListMenu(0, {Qt::Key_T});  // the submenu stays open
  const auto* folders = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(folders, nullptr);
  EXPECT_EQ(folders->objectName(), "RecentFolders");
  EXPECT_EQ(Entries(*folders), (QStringList{"&1 " + QDir::toNativeSeparators(Q(first)),
                                            "&2 " + QDir::toNativeSeparators(Q(older)) + " (RUV)"}));
  Type(Qt::Key_Escape);
}

TEST_F(DesktopTest, FindSelectsTheRowsThatHoldTheTextAndTheDetailsFollow) {
  OpenSmall();
  ShowActive();
  List()->setFocus();
  Type(Qt::Key_F, Qt::ControlModifier);
  QApplication::processEvents();
  auto* find = form->findChild<QDialog*>("FindForm");
  ASSERT_TRUE(find->isVisible());
  QLineEdit* text = ui_testing::Find<QLineEdit>(*find, "FindText");
  ASSERT_EQ(QApplication::focusWidget(), text);

  // Rows: Lunch, Rent, Transfer; "r" is in the second and the third.
  QTest::keyClicks(text, "R");
  EXPECT_EQ(Edit("DDescr")->text(), "Rent");
  Type(Qt::Key_Return);
  EXPECT_EQ(Edit("DDescr")->text(), "Transfer");
  Type(Qt::Key_F3);
  EXPECT_EQ(Edit("DDescr")->text(), "Rent");  // round from the end
  Type(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Edit("DDescr")->text(), "Transfer");
  QTest::keyClicks(text, "zz");
  EXPECT_EQ(Edit("DDescr")->text(), "Transfer");  // no row holds it: the selection stays
  EXPECT_EQ(ui_testing::Find<QLabel>(*find, "FindStatus")->text(), "No row holds \"Rzz\".");
  find->move(find->x() + 50, find->y() + 20);  // out of the user's way
  const QPoint place = find->geometry().topLeft();
  Type(Qt::Key_Escape);
  EXPECT_FALSE(find->isVisible());
  QApplication::processEvents();  // the platform's activation
  EXPECT_EQ(QApplication::activeWindow(), form.get());

  // F3 in the window goes on with the text, case ignored.
  text->setText("lunch");
  List()->setFocus();
  Type(Qt::Key_F3);
  EXPECT_EQ(Edit("DDescr")->text(), "Lunch");
  Type(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(find->geometry().topLeft(), place);  // where the user left it
  EXPECT_EQ(text->selectedText(), "lunch");  // ready for a new text
}

}  // namespace
