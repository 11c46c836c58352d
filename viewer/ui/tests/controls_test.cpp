// The window's controls as designed: names, captions, geometry before the
// first layout pass, keyboard order, and how the list behaves.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "viewer/ui/tests/window_fixture.h"

namespace {

using namespace window_testing;

// Joins GoogleTest's fixture to WindowTest, from which the tests take the window (form) and
// helpers such as OpenSmall and Control. GoogleTest builds a new fixture object for every test, so
// members set in one test do not reach the next.
class ControlsTest : public testing::Test, public WindowTest {};

// Tries button, label and group box in turn; check boxes count as buttons. Another kind of widget
// gives a null QString, which compares equal to "", so edits and combo boxes match the empty
// captions of the table below.
QString Caption(const QWidget* w) {
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return {};
}

TEST_F(ControlsTest, EveryControlHasItsNameCaptionAndDesignPlace) {
  OpenSmall();  // not shown: no layout pass has moved anything yet
  struct Case {
    const char* name;
    const char* caption;
    QRect geometry;
  };
  // Captions keep their ampersand, since text() and title() return the mnemonic mark too. Geometry
  // is relative to the parent widget, so a control given another parent needs new numbers here
  // even if it stays put on the screen.
  const Case cases[] = {
      {"OpenBtn", "&Open", {16, 8, 75, 25}},
      {"ExportBtn", "&Export...", {96, 8, 75, 25}},
      {"ColumnsBtn", "Co&lumns...", {176, 8, 75, 25}},
      {"Account", "", {270, 8, 160, 24}},
      {"ShowDetails", "&Show details", {472, 12, 97, 17}},
      {"CfgBtn", "&Configure...", {584, 8, 90, 25}},
      {"AboutBtn", "?", {688, 8, 25, 25}},
      {"List", "", {16, 40, 417, 377}},
      {"DetailsBox", "&Details", {438, 40, 274, 409}},
      {"FilterActive", "", {16, 432, 15, 17}},
      {"FilterBtn", "&Filter...", {40, 432, 75, 25}},
      {"ShowRepeat", "Show repeating", {128, 432, 121, 17}},
      {"Currency", "", {256, 428, 73, 24}},
      {"Balance", "", {336, 428, 94, 24}},
      {"DAmount", "", {8, 24, 121, 24}},
      {"DRate", "", {200, 24, 61, 24}},
      {"DDate", "", {72, 56, 193, 24}},
      {"DDescr", "", {72, 88, 193, 24}},
      {"DCat", "", {72, 120, 193, 24}},
      {"DTrip", "", {72, 152, 193, 24}},
      {"DProject", "", {72, 184, 193, 24}},
      {"DTransfer", "", {72, 216, 193, 24}},
      {"DNotes", "", {16, 272, 249, 105}},
      {"DCleared", "Cleared", {16, 384, 81, 17}},
      {"DReceipt", "Receipt", {104, 384, 81, 17}},
      {"DBillable", "Billable", {184, 384, 73, 17}},
  };
  for (const Case& c : cases) {
    const QWidget* control = Control<QWidget>(c.name);
    EXPECT_EQ(Caption(control), c.caption) << c.name;
    EXPECT_EQ(control->geometry(), c.geometry) << c.name;
  }
  for (const char* label : {"DDateLabel", "Label3", "DCur", "Label6", "Label7", "Label8", "Label2", "Label9",
                            "Label10"}) {
    // findChild looks through all levels below the box, so a label may sit in a nested widget. Its
    // text and place are not checked.
    EXPECT_NE(Control<QGroupBox>("DetailsBox")->findChild<QLabel*>(label), nullptr) << label;
  }
  EXPECT_EQ(form->windowTitle(), "RUV Viewer v2.50 - " + QDir::toNativeSeparators(Q(folder / "small")));
  EXPECT_EQ(Button("AboutBtn")->toolTip(), "RUV Viewer v2.50");
}

// Tab walks the whole window in the order of its design, the list being
// one stop like any other; Shift+Tab walks it back.
TEST_F(ControlsTest, TheTabKeyWalksTheWindowInTheDesignOrder) {
  OpenSmall();
  ShowActive();
  // This is not the order on the screen: ColumnsBtn stands in the top row but follows FilterBtn,
  // and ShowDetails comes last.
  const std::vector<std::string> order = {
      "OpenBtn",  "ExportBtn", "Account",   "CfgBtn", "AboutBtn", "List",     "FilterActive", "FilterBtn",
      "ColumnsBtn", "DAmount", "DRate",     "DDate",  "DDescr",   "DCat",     "DTrip",        "DProject",
      "DTransfer", "DNotes",   "DCleared",  "DReceipt", "DBillable", "ShowRepeat", "Currency",  "ShowDetails"};
  Button("OpenBtn")->setFocus(Qt::TabFocusReason);
  std::vector<std::string> forward = {QApplication::focusWidget()->objectName().toStdString()};
  // Starts at 1 because the first name is already recorded: 24 names take 23 presses. The key goes
  // to whichever widget has the focus by then, so one that keeps Tab to itself shows up as a
  // repeated name.
  for (std::size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(forward, order);
  // The way back starts where the way forward ended, so nothing may move the focus in between. Qt
  // reports Shift+Tab as Key_Backtab.
  std::vector<std::string> back = {forward.back()};
  for (std::size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    back.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(back, std::vector<std::string>(order.rbegin(), order.rend()));
  // Balance is absent from the order because its focus policy lacks the Tab bit.
  EXPECT_FALSE(Edit("Balance")->focusPolicy() & Qt::TabFocus);
}

// After a click on a row, Tab leaves the list and the selection stays; the
// arrows move within it.
TEST_F(ControlsTest, TabLeavesTheListAfterAClickOnARow) {
  OpenSmall();
  ShowActive();
  QTableView* list = List();
  // An item view gets its mouse events on the viewport, and visualRect is in the viewport's
  // coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
  ASSERT_EQ(QApplication::focusWidget(), list);
  ASSERT_EQ(Edit("DDescr")->text(), "Rent");
  // By default a QTableView uses Tab to go from cell to cell; with that behaviour the focus would
  // stay in the list.
  QTest::keyClick(list, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), CheckBox("FilterActive"));
  EXPECT_EQ(Edit("DDescr")->text(), "Rent");
  list->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), Button("AboutBtn"));
  EXPECT_EQ(Edit("DDescr")->text(), "Rent");
  list->setFocus(Qt::MouseFocusReason);
  // The current row is still 1 from the click, as the focus changes did not move it, so Down
  // reaches row 2, Transfer.
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(Edit("DDescr")->text(), "Transfer");
}

TEST_F(ControlsTest, TheListIsAReadOnlyReportWithOneSelectedRow) {
  OpenSmall();
  const QTableView* list = List();
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(list->showGrid());
  EXPECT_TRUE(list->horizontalHeader()->sectionsClickable());  // a click sorts
  EXPECT_FALSE(list->model()->flags(list->model()->index(0, 0)) & Qt::ItemIsEditable);
  for (const char* edit : {"DAmount", "DDate", "Balance"}) EXPECT_TRUE(Edit(edit)->isReadOnly()) << edit;
  // Called on List() because `list` points to const and selectRow is not a const method.
  List()->selectRow(1);
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
}

}  // namespace
