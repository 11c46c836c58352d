// The columns setup dialog on real widgets: what each list kind offers and
// is called, and how Add, Remove, the moves, Default, the keys, OK and
// Cancel change the edited list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <initializer_list>

#include "viewer/ui/colsetup_form.h"
#include "viewer/ui/tests/dialog_environment.h"
#include "viewer/ui/tests/find_control.h"

namespace {

namespace column = viewer_view::column;
using ui_testing::Find;
using viewer_ui::TColumnsSetupForm;
using viewer_view::COLUMN_DATA;
using viewer_view::ListKind;

// Titles from the top row down, so comparing them checks the order as well as the content.
QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// The two fields most tests compare. user_added is not among them and is checked by itself where
// it matters.
struct Entry {
  std::int32_t column_id;
  std::int32_t width;
  friend bool operator==(const Entry&, const Entry&) = default;
};

std::vector<Entry> Entries(const std::vector<COLUMN_DATA>& list) {
  std::vector<Entry> entries;
  for (const COLUMN_DATA& e : list) entries.push_back({e.column_id, e.width});
  return entries;
}

class ColumnsSetupTest : public testing::Test {
 protected:
  ~ColumnsSetupTest() override { form.hide(); }

  // Prepare hands the dialog its list before it is shown. The local list may go afterwards: tests
  // read the result through Edited().
  void Open(ListKind kind, std::initializer_list<Entry> entries) {
    std::vector<COLUMN_DATA> list;
    for (const Entry& e : entries) list.push_back(COLUMN_DATA{0, 1, e.column_id, e.width});
    form.Prepare(list, kind);
    form.show();
  }
  // What the dialog hands back.
  const std::vector<COLUMN_DATA>& Edited() const { return form.EditedList(); }
  QListWidget* Avail() const { return Find<QListWidget>(form, "AvailList"); }
  QListWidget* Curr() const { return Find<QListWidget>(form, "CurrList"); }
  QPushButton* Button(const char* name) const { return Find<QPushButton>(form, name); }
  // Selects exactly the available columns with these titles.
  void SelectAvailable(const QStringList& titles) {
    Avail()->clearSelection();
    // Each title must be on offer, since front() needs a match. setSelected leaves the current row
    // alone, so this changes the selection but not the focus.
    for (const QString& title : titles) Avail()->findItems(title, Qt::MatchExactly).front()->setSelected(true);
  }

  TColumnsSetupForm form;
};

TEST_F(ColumnsSetupTest, EachKindOffersItsColumnsSortedUnderItsCaption) {
  struct Case {
    ListKind kind;
    QString caption;
    QString ok;
    const char* present;
    const char* absent;
    bool balance;  // the running balance is the lists', not the exports'
  };
  // Date and Repeat change places between the plain and the repeating kinds; Balance is offered
  // for the two views only, which makes the difference between 16 and 15 columns.
  const Case cases[] = {
      {ListKind::View, "Select columns to display", "&OK", "Date", "Repeat", true},
      {ListKind::Export, "Select columns to export", "&Export!", "Date", "Repeat", false},
      {ListKind::RepeatView, "Select columns to display (repeating events)", "&OK", "Repeat", "Date", true},
      {ListKind::RepeatExport, "Select columns to export (repeating events)", "&Export!", "Repeat", "Date", false},
  };
  for (const Case& c : cases) {
    // Amount is already in the list, yet it still counts among the columns on offer.
    Open(c.kind, {{column::kAmount, -12}});
    EXPECT_EQ(form.windowTitle(), c.caption);
    EXPECT_EQ(Button("OK")->text(), c.ok);
    const QStringList available = Items(Avail());
    EXPECT_EQ(available.size(), c.balance ? 16 : 15);
    QStringList sorted = available;
    sorted.sort();
    EXPECT_EQ(available, sorted);
    EXPECT_EQ(available.contains("Balance"), c.balance);
    EXPECT_TRUE(available.contains(c.present));
    EXPECT_FALSE(available.contains(c.absent));
    // The first available column starts out selected, so SelectAvailable has to clear the
    // selection before it picks its own.
    EXPECT_EQ(Avail()->currentRow(), 0);
    EXPECT_TRUE(Avail()->item(0)->isSelected());
    EXPECT_EQ(Items(Curr()), QStringList({"Amount"}));
    form.hide();
    EXPECT_EQ(Curr()->count(), 0);  // the working copy goes with the dialog
  }
}

TEST_F(ColumnsSetupTest, AColumnAddedTwiceIsListedTwiceWithItsCatalogueShare) {
  Open(ListKind::View, {{column::kDate, 80}, {column::kAmount, 120}});
  SelectAvailable({"Amount"});
  Button("Add")->click();
  EXPECT_EQ(Items(Curr()), QStringList({"Date", "Amount", "Amount"}));  // after the focused first item
  Button("OK")->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // The new Amount goes in at row 1 and pushes the old one to row 2. It gets -12, the width
  // Default also gives Amount, not the 120 of the entry already there.
  EXPECT_EQ(Entries(Edited()),
            (std::vector<Entry>{{column::kDate, 80}, {column::kAmount, -12}, {column::kAmount, 120}}));
  // Only the entry added in the dialog carries the mark; the one it was opened with keeps 0.
  EXPECT_EQ(Edited()[1].user_added, 1);
  EXPECT_EQ(Edited()[0].user_added, 0);
}

TEST_F(ColumnsSetupTest, AddInsertsTheSelectionInListOrderAfterTheFocusedItem) {
  Open(ListKind::Export, {{column::kDate, -15}, {column::kDescription, -40}, {column::kCurrency, -10},
                          {column::kAmount, -12}, {column::kRate, -15}});
  // Focus on Currency, row 2, so the new columns land in rows 3 and 4 and Amount moves from row 3
  // to row 5.
  Curr()->setCurrentRow(2);
  // Picked with Note first, but inserted as Account, Note: the order of the available list
  // decides, not the order of selection.
  SelectAvailable({"Note", "Account"});
  Button("Add")->click();
  EXPECT_EQ(Items(Curr()), QStringList({"Date", "Description", "Currency", "Account", "Note", "Amount", "Rate"}));
  EXPECT_EQ(Avail()->selectedItems().size(), 2);  // the selection stays

  // Without a focused item the columns go to the end.
  Curr()->setCurrentRow(-1);
  SelectAvailable({"Trip"});
  Button("Add")->click();
  EXPECT_EQ(Items(Curr()).back(), "Trip");
}

// OK on an emptied list still accepts the dialog, but hands back the entries it was opened with,
// widths included, so a list never ends up without columns this way.
TEST_F(ColumnsSetupTest, RemovingEverythingThenOkKeepsTheList) {
  Open(ListKind::View, {{column::kDate, 80}, {column::kAmount, -12}});
  Curr()->selectAll();
  Button("Remove")->click();
  EXPECT_EQ(Curr()->count(), 0);
  EXPECT_EQ(Curr()->currentRow(), -1);
  Button("OK")->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(Entries(Edited()), (std::vector<Entry>{{column::kDate, 80}, {column::kAmount, -12}}));
}

// Default replaces the working list and does not add to it: Note, the only entry before, is gone
// afterwards.
TEST_F(ColumnsSetupTest, DefaultFillsTheKindsDefaultColumns) {
  Open(ListKind::View, {{column::kNote, 50}});
  Button("Default")->click();
  EXPECT_EQ(Items(Curr()), QStringList({"Date", "Description", "Currency", "Amount", "Category"}));
  EXPECT_EQ(Curr()->currentRow(), 0);
  Button("OK")->click();
  EXPECT_EQ(Entries(Edited()), (std::vector<Entry>{{column::kDate, -15}, {column::kDescription, -40},
                                               {column::kCurrency, -10}, {column::kAmount, -12},
                                               {column::kCategory, -20}}));
}

TEST_F(ColumnsSetupTest, MovesTakeOnlyTheFocusedItemAndStopAtTheEnds) {
  Open(ListKind::View, {{column::kDate, 1}, {column::kDescription, 2}, {column::kAmount, 3}});
  // Up from the first row and down from the last must leave the order alone.
  Curr()->setCurrentRow(0);
  Button("MoveUp")->click();
  Curr()->setCurrentRow(2);
  Button("MoveDown")->click();
  EXPECT_EQ(Items(Curr()), QStringList({"Date", "Description", "Amount"}));

  // The current row is still 2, so of the rows concerned only Amount moves, from 2 to 1, and Date
  // stays first.
  Curr()->item(0)->setSelected(true);  // selected, but not focused
  Button("MoveUp")->click();                        // Amount, focused third
  EXPECT_EQ(Items(Curr()), QStringList({"Date", "Amount", "Description"}));
  EXPECT_EQ(Curr()->currentRow(), 1);
  EXPECT_TRUE(Curr()->item(1)->isSelected());
  // The first click takes Amount from row 1 to row 2; the second finds it at the end and changes
  // nothing.
  Button("MoveDown")->click();
  Button("MoveDown")->click();
  EXPECT_EQ(Items(Curr()), QStringList({"Date", "Description", "Amount"}));
  Button("OK")->click();
  // The widths 1, 2 and 3 show that each entry moved as a whole, not just its title.
  EXPECT_EQ(Entries(Edited()),
            (std::vector<Entry>{{column::kDate, 1}, {column::kDescription, 2}, {column::kAmount, 3}}));
}

TEST_F(ColumnsSetupTest, DeleteAndInsertKeysWorkOnlyWithoutModifiers) {
  Open(ListKind::View, {{column::kDate, -15}, {column::kAmount, -12}});
  Curr()->setCurrentRow(1);
  // The key with a modifier goes first, while both entries are there, so a wrong removal would
  // show in the count.
  dialog_testing::PressKey(Curr(), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(Curr()->count(), 2);
  dialog_testing::PressKey(Curr(), Qt::Key_Delete);
  EXPECT_EQ(Items(Curr()), QStringList({"Date"}));

  // The selection is made once and serves both presses: Ctrl+Insert must add nothing, plain Insert
  // adds Note.
  SelectAvailable({"Note"});
  dialog_testing::PressKey(Avail(), Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(Curr()->count(), 1);
  dialog_testing::PressKey(Avail(), Qt::Key_Insert);
  EXPECT_EQ(Items(Curr()), QStringList({"Date", "Note"}));
}

// A held key repeats its press and release; only the last release is the
// user letting go.
void HoldKey(QWidget* widget, int key) {
  // Whether each press is an automatic repeat: the first is the user's own, the other three are
  // repeats.
  const bool repeats[] = {false, true, true, true};
  for (std::size_t i = 0; i < std::size(repeats); ++i) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), repeats[i]);
    QApplication::sendEvent(widget, &press);
    // The releases are marked the other way round: the first three are repeats and only the last,
    // where i + 1 is 4, is real.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), i + 1 < std::size(repeats));
    QApplication::sendEvent(widget, &release);
  }
}

// Four presses arrive for each held key, so a dialog acting on every one would list Note four
// times.
TEST_F(ColumnsSetupTest, AHeldKeyWorksOnce) {
  Open(ListKind::View, {{column::kDate, -15}});
  SelectAvailable({"Note"});
  HoldKey(Avail(), Qt::Key_Insert);
  EXPECT_EQ(Items(Curr()), (QStringList{"Date", "Note"}));
  // Leaves Note as the row to delete, with Date still above it: a Delete that worked twice would
  // take Date as well and empty the list.
  Curr()->clearSelection();
  Curr()->setCurrentRow(1);
  HoldKey(Curr(), Qt::Key_Delete);
  EXPECT_EQ(Items(Curr()), QStringList({"Date"}));
}

// Minimising and restoring (the window system's hide and show) is no new
// showing: the working copy stays.
TEST_F(ColumnsSetupTest, MinimisingKeepsTheWorkingCopy) {
  Open(ListKind::View, {{column::kDate, -15}});
  SelectAvailable({"Note"});
  Button("Add")->click();
  ASSERT_EQ(Items(Curr()), (QStringList{"Date", "Note"}));
  form.showMinimized();
  // Lets the pending window events arrive before the next step, so that the check below sees their
  // effect. A plain hide(), by contrast, empties the current list.
  QApplication::processEvents();
  form.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(Items(Curr()), (QStringList{"Date", "Note"}));
  Button("OK")->click();
  EXPECT_EQ(Edited().size(), 2U);
}

TEST_F(ColumnsSetupTest, CancelLeavesTheListAsItWas) {
  Open(ListKind::RepeatView, {{column::kRepeat, -35}});
  // Default and Add both change the working copy first, so Cancel has real edits to drop.
  Button("Default")->click();
  SelectAvailable({"Note"});
  Button("Add")->click();
  Button("Cancel")->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  // The list handed back is apart from the one on screen: it keeps its entry while the dialog's
  // own list is emptied on closing.
  EXPECT_EQ(Entries(Edited()), (std::vector<Entry>{{column::kRepeat, -35}}));
  EXPECT_EQ(Curr()->count(), 0);
}

}  // namespace
