// The window's commands as a user gives them: picking an account or a
// currency, switching the repeating view and the filter, selecting rows,
// clicking the details panel's marks.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "viewer/ui/tests/window_fixture.h"

namespace {

using namespace window_testing;

// Joins the test framework's base with the shared window fixture, which supplies the form, the
// recording host, the settings and the lookups by control name.
class CommandsTest : public testing::Test, public WindowTest {
 protected:
  // The user picks item `index` of `box`.
  static void Pick(QComboBox* box, int index) {
    // Changing the index from code does not emit activated, which Qt keeps for a choice by the
    // user. The window's commands hang on that signal, so it is sent by hand after the index is
    // set.
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  void SelectRow(int row) { List()->selectRow(row); }
};

TEST_F(CommandsTest, PickingAnAccountShowsItsRowsAndItsBalance) {
  OpenSmall();
  EXPECT_EQ(Column(1), (std::vector<QString>{"Lunch", "Rent", "Transfer"}));
  // -12.5 for Lunch, -700 for Rent and -100 for the transfer out.
  EXPECT_EQ(Edit("Balance")->text(), "-812.5");
  EXPECT_EQ(ComboBox("Currency")->currentText(), "USD");

  Pick(ComboBox("Account"), 2);
  EXPECT_EQ(form->state.AccountId, 2);
  EXPECT_EQ(Column(1), (std::vector<QString>{"Transfer", QString::fromUtf8("Intérêts")}));
  EXPECT_EQ(Column(3), (std::vector<QString>{"100.0", "20.0"}));  // the transfer seen from its other account
  EXPECT_EQ(ComboBox("Currency")->currentText(), "EUR");
  EXPECT_EQ(Edit("Balance")->text(), "100.0");  // 100 USD at 0.8, and 20 EUR

  // Item 0 stands for all accounts and is held as -1. The transfer belongs to both accounts but is
  // listed once, so 3 and 2 rows make 4.
  Pick(ComboBox("Account"), 0);
  EXPECT_EQ(form->state.AccountId, -1);
  EXPECT_EQ(List()->model()->rowCount(), 4);
}

// Only the index changes here, without activated. The state and the rows must stay on account 1,
// or the window would run commands whenever it fills its own selectors.
TEST_F(CommandsTest, TheProgramSettingASelectorRunsNothing) {
  OpenSmall();
  ComboBox("Account")->setCurrentIndex(2);
  ComboBox("Currency")->setCurrentIndex(1);
  EXPECT_EQ(form->state.AccountId, 1);
  EXPECT_EQ(form->state.BalanceCurrencyId, 1);
  EXPECT_EQ(List()->model()->rowCount(), 3);
}

TEST_F(CommandsTest, ABalanceCurrencyLastsUntilTheNextAccount) {
  OpenSmall();
  Pick(ComboBox("Account"), 0);
  // Lunch and Rent make -712.5, and the 20 EUR of interest at 0.8 are 25 USD, which gives -687.5.
  // The pick below turns this into -687.5 * 0.8 = -550 EUR and leaves the rows alone.
  ASSERT_EQ(Edit("Balance")->text(), "-687.5");  // in USD, the base currency; the transfer adds nothing
  Pick(ComboBox("Currency"), 1);
  EXPECT_EQ(form->state.BalanceCurrencyId, 2);
  EXPECT_EQ(Edit("Balance")->text(), "-550.0");
  EXPECT_EQ(List()->model()->rowCount(), 4);
  Pick(ComboBox("Account"), 1);
  EXPECT_EQ(ComboBox("Currency")->currentText(), "USD");
  EXPECT_EQ(Edit("Balance")->text(), "-812.5");
}

TEST_F(CommandsTest, ShowRepeatingSwitchesTheListAndKeepsDraggedWidths) {
  OpenSmall();
  // Children of a window that is not shown report isVisible() as false, so the visibility checks
  // below need this.
  form->show();
  List()->setColumnWidth(1, 123);  // the user drags a border
  CheckBox("ShowRepeat")->setChecked(true);
  EXPECT_TRUE(form->state.RepeatMode);
  EXPECT_EQ(List()->model()->headerData(0, Qt::Horizontal).toString(), "Repeat");
  EXPECT_EQ(Column(1), (std::vector<QString>{"Phone"}));
  EXPECT_FALSE(Edit("Balance")->isVisible());
  EXPECT_FALSE(ComboBox("Currency")->isVisible());
  EXPECT_EQ(Edit("Balance")->text(), "Not available");

  CheckBox("ShowRepeat")->setChecked(false);
  EXPECT_FALSE(form->state.RepeatMode);
  EXPECT_EQ(Column(1), (std::vector<QString>{"Lunch", "Rent", "Transfer"}));
  // The repeating list has columns of its own, so the dragged width has to be kept aside during
  // the switch and put back with the normal list.
  EXPECT_EQ(List()->columnWidth(1), 123);
  EXPECT_TRUE(Edit("Balance")->isVisible());
}

TEST_F(CommandsTest, FilterActiveSwitchesTheStoredFilter) {
  // Has to be written before the window opens, since the filter is taken from the settings then.
  // Of the three rows, Lunch alone is marked cleared.
  settings.WriteInteger("FilterCleared", 1);
  OpenSmall();
  EXPECT_EQ(Column(1), (std::vector<QString>{"Lunch"}));
  EXPECT_EQ(Edit("Balance")->text(), "-12.5");
  EXPECT_TRUE(Button("FilterBtn")->toolTip().contains("Cl: On")) << Button("FilterBtn")->toolTip().toStdString();
  CheckBox("FilterActive")->setChecked(false);
  EXPECT_EQ(Column(1), (std::vector<QString>{"Lunch", "Rent", "Transfer"}));
  EXPECT_EQ(Edit("Balance")->text(), "-812.5");
}

TEST_F(CommandsTest, TheDetailsPanelShowsTheSelectedRow) {
  OpenSmall();
  // The first row is selected by the fill.
  EXPECT_EQ(form->SelectedSerial(), 1);
  EXPECT_EQ(Label("DDateLabel")->text(), "Date:");
  EXPECT_EQ(Edit("DDate")->text(), "Monday, March 1, 1999");
  EXPECT_EQ(Edit("DDate")->toolTip(), Edit("DDate")->text());
  EXPECT_EQ(Edit("DAmount")->text(), "-12.5");
  EXPECT_EQ(Label("DCur")->text(), "USD");
  // The currency label follows the amount field: left edge 8, width 121, then a gap of 8, so x is
  // 137.
  EXPECT_EQ(Label("DCur")->x(), 8 + 121 + 8);
  EXPECT_EQ(Edit("DCat")->text(), "Food");
  EXPECT_EQ(Edit("DTrip")->text(), "None");
  EXPECT_EQ(Edit("DTransfer")->text(), "None");
  EXPECT_EQ(Control<QPlainTextEdit>("DNotes")->toPlainText(), "x\n \ny");
  EXPECT_TRUE(CheckBox("DCleared")->isChecked());
  EXPECT_FALSE(CheckBox("DReceipt")->isChecked());

  SelectRow(1);
  EXPECT_EQ(Edit("DDescr")->text(), "Rent");
  // Lunch had notes and Rent has none; the panel must empty the field and not keep the previous
  // row's text.
  EXPECT_EQ(Control<QPlainTextEdit>("DNotes")->toPlainText(), "");
  EXPECT_FALSE(CheckBox("DCleared")->isChecked());
  EXPECT_TRUE(CheckBox("DReceipt")->isChecked());
  EXPECT_TRUE(CheckBox("DBillable")->isChecked());

  SelectRow(2);
  EXPECT_EQ(Edit("DTransfer")->text(), QString::fromUtf8("Épargne"));

  // Without a selected row the panel goes blank, marks included, but the date label keeps its
  // caption.
  List()->clearSelection();
  for (const char* edit : {"DDate", "DAmount", "DRate", "DDescr", "DCat", "DTrip", "DProject", "DTransfer"}) {
    EXPECT_EQ(Edit(edit)->text(), "") << edit;
  }
  EXPECT_EQ(Label("DCur")->text(), "");
  EXPECT_FALSE(CheckBox("DReceipt")->isChecked());
  EXPECT_EQ(Label("DDateLabel")->text(), "Date:");
}

TEST_F(CommandsTest, ARepeatingRowShowsItsScheduleBesideAMovedLabel) {
  OpenSmall();
  CheckBox("ShowRepeat")->setChecked(true);
  EXPECT_EQ(Label("DDateLabel")->text(), "Repeat:");
  EXPECT_EQ(Edit("DDate")->text(), "3/1/99 - NA, Monthly");
  // The label's right edge stays four pixels left of the field however wide its caption is, so the
  // longer "Repeat:" does not run into the text.
  EXPECT_EQ(Label("DDateLabel")->x() + Label("DDateLabel")->width(), Edit("DDate")->x() - 4);
  EXPECT_EQ(Edit("DDate")->toolTip(), Edit("DDate")->text());
}

TEST_F(CommandsTest, MarkBoxesSnapBackToTheSelectedRecord) {
  OpenSmall();
  ASSERT_EQ(form->SelectedSerial(), 1);  // cleared, no receipt
  // click() toggles the box as a user would, and the window then sets it back from the record.
  // Lunch is cleared without a receipt, so one box returns to checked and the other to unchecked;
  // with no row selected, both return to unchecked.
  CheckBox("DCleared")->click();
  EXPECT_TRUE(CheckBox("DCleared")->isChecked());
  CheckBox("DReceipt")->click();
  EXPECT_FALSE(CheckBox("DReceipt")->isChecked());
  List()->clearSelection();
  CheckBox("DCleared")->click();
  EXPECT_FALSE(CheckBox("DCleared")->isChecked());
  CheckBox("DBillable")->click();
  EXPECT_FALSE(CheckBox("DBillable")->isChecked());
}

TEST_F(CommandsTest, EachDialogButtonOpensOneDialog) {
  OpenSmall();
  int runs = 0;
  for (const char* button : {"ExportBtn", "FilterBtn", "ColumnsBtn", "CfgBtn", "AboutBtn"}) {
    Button(button)->click();
    // The count rises by exactly one per button, so a click that opens nothing, or opens a second
    // dialog, fails at that button's name.
    EXPECT_EQ(host.modal_runs, ++runs) << button;
  }
  EXPECT_TRUE(host.save_requests.empty());  // the export's columns dialog was cancelled
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
