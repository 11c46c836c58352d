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

class CommandsTest : public testing::Test, public WindowTest {
 protected:
  // The user picks item `index` of `box`.
  static void Pick(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  void SelectRow(int row) { form->List->selectRow(row); }
};

TEST_F(CommandsTest, PickingAnAccountShowsItsRowsAndItsBalance) {
  OpenSmall();
  EXPECT_EQ(Column(1), (std::vector<QString>{"Lunch", "Rent", "Transfer"}));
  EXPECT_EQ(form->Balance->text(), "-812.5");
  EXPECT_EQ(form->Currency->currentText(), "USD");

  Pick(form->Account, 2);
  EXPECT_EQ(form->state.AccountId, 2);
  EXPECT_EQ(Column(1), (std::vector<QString>{"Transfer", QString::fromUtf8("Intérêts")}));
  EXPECT_EQ(Column(3), (std::vector<QString>{"100.0", "20.0"}));  // the transfer seen from its other account
  EXPECT_EQ(form->Currency->currentText(), "EUR");
  EXPECT_EQ(form->Balance->text(), "100.0");  // 100 USD at 0.8, and 20 EUR

  Pick(form->Account, 0);
  EXPECT_EQ(form->state.AccountId, -1);
  EXPECT_EQ(form->List->model()->rowCount(), 4);
}

TEST_F(CommandsTest, TheProgramSettingASelectorRunsNothing) {
  OpenSmall();
  form->Account->setCurrentIndex(2);
  form->Currency->setCurrentIndex(1);
  EXPECT_EQ(form->state.AccountId, 1);
  EXPECT_EQ(form->state.BalanceCurrencyId, 1);
  EXPECT_EQ(form->List->model()->rowCount(), 3);
}

TEST_F(CommandsTest, ABalanceCurrencyLastsUntilTheNextAccount) {
  OpenSmall();
  Pick(form->Account, 0);
  ASSERT_EQ(form->Balance->text(), "-687.5");  // in USD, the base currency; the transfer adds nothing
  Pick(form->Currency, 1);
  EXPECT_EQ(form->state.BalanceCurrencyId, 2);
  EXPECT_EQ(form->Balance->text(), "-550.0");
  EXPECT_EQ(form->List->model()->rowCount(), 4);
  Pick(form->Account, 1);
  EXPECT_EQ(form->Currency->currentText(), "USD");
  EXPECT_EQ(form->Balance->text(), "-812.5");
}

TEST_F(CommandsTest, ShowRepeatingSwitchesTheListAndKeepsDraggedWidths) {
  OpenSmall();
  form->show();
  form->List->setColumnWidth(1, 123);  // the user drags a border
  form->ShowRepeat->setChecked(true);
  EXPECT_TRUE(form->state.RepeatMode);
  EXPECT_EQ(form->List->model()->headerData(0, Qt::Horizontal).toString(), "Repeat");
  EXPECT_EQ(Column(1), (std::vector<QString>{"Phone"}));
  EXPECT_FALSE(form->Balance->isVisible());
  EXPECT_FALSE(form->Currency->isVisible());
  EXPECT_EQ(form->Balance->text(), "Not available");

  form->ShowRepeat->setChecked(false);
  EXPECT_FALSE(form->state.RepeatMode);
  EXPECT_EQ(Column(1), (std::vector<QString>{"Lunch", "Rent", "Transfer"}));
  EXPECT_EQ(form->List->columnWidth(1), 123);
  EXPECT_TRUE(form->Balance->isVisible());
}

TEST_F(CommandsTest, FilterActiveSwitchesTheStoredFilter) {
  settings.WriteInteger("FilterCleared", 1);
  OpenSmall();
  EXPECT_EQ(Column(1), (std::vector<QString>{"Lunch"}));
  EXPECT_EQ(form->Balance->text(), "-12.5");
  EXPECT_TRUE(form->FilterBtn->toolTip().contains("Cl: On")) << form->FilterBtn->toolTip().toStdString();
  form->FilterActive->setChecked(false);
  EXPECT_EQ(Column(1), (std::vector<QString>{"Lunch", "Rent", "Transfer"}));
  EXPECT_EQ(form->Balance->text(), "-812.5");
}

TEST_F(CommandsTest, TheDetailsPanelShowsTheSelectedRow) {
  OpenSmall();
  // The first row is selected by the fill.
  EXPECT_EQ(form->SelectedSerial(), 1);
  EXPECT_EQ(form->DDateLabel->text(), "Date:");
  EXPECT_EQ(form->DDate->text(), "Monday, March 1, 1999");
  EXPECT_EQ(form->DDate->toolTip(), form->DDate->text());
  EXPECT_EQ(form->DAmount->text(), "-12.5");
  EXPECT_EQ(form->DCur->text(), "USD");
  EXPECT_EQ(form->DCur->x(), 8 + 121 + 8);
  EXPECT_EQ(form->DCat->text(), "Food");
  EXPECT_EQ(form->DTrip->text(), "None");
  EXPECT_EQ(form->DTransfer->text(), "None");
  EXPECT_EQ(form->DNotes->toPlainText(), "x\n \ny");
  EXPECT_TRUE(form->DCleared->isChecked());
  EXPECT_FALSE(form->DReceipt->isChecked());

  SelectRow(1);
  EXPECT_EQ(form->DDescr->text(), "Rent");
  EXPECT_EQ(form->DNotes->toPlainText(), "");
  EXPECT_FALSE(form->DCleared->isChecked());
  EXPECT_TRUE(form->DReceipt->isChecked());
  EXPECT_TRUE(form->DBillable->isChecked());

  SelectRow(2);
  EXPECT_EQ(form->DTransfer->text(), QString::fromUtf8("Épargne"));

  form->List->clearSelection();
  for (const QLineEdit* edit : {form->DDate, form->DAmount, form->DRate, form->DDescr, form->DCat, form->DTrip,
                                form->DProject, form->DTransfer}) {
    EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
  }
  EXPECT_EQ(form->DCur->text(), "");
  EXPECT_FALSE(form->DReceipt->isChecked());
  EXPECT_EQ(form->DDateLabel->text(), "Date:");
}

TEST_F(CommandsTest, ARepeatingRowShowsItsScheduleBesideAMovedLabel) {
  OpenSmall();
  form->ShowRepeat->setChecked(true);
  EXPECT_EQ(form->DDateLabel->text(), "Repeat:");
  EXPECT_EQ(form->DDate->text(), "3/1/99 - NA, Monthly");
  EXPECT_EQ(form->DDateLabel->x() + form->DDateLabel->width(), form->DDate->x() - 4);
  EXPECT_EQ(form->DDate->toolTip(), form->DDate->text());
}

TEST_F(CommandsTest, MarkBoxesSnapBackToTheSelectedRecord) {
  OpenSmall();
  ASSERT_EQ(form->SelectedSerial(), 1);  // cleared, no receipt
  form->DCleared->click();
  EXPECT_TRUE(form->DCleared->isChecked());
  form->DReceipt->click();
  EXPECT_FALSE(form->DReceipt->isChecked());
  form->List->clearSelection();
  form->DCleared->click();
  EXPECT_FALSE(form->DCleared->isChecked());
  form->DBillable->click();
  EXPECT_FALSE(form->DBillable->isChecked());
}

TEST_F(CommandsTest, EachDialogButtonOpensOneDialog) {
  OpenSmall();
  int runs = 0;
  for (QPushButton* button : {form->ExportBtn, form->FilterBtn, form->ColumnsBtn, form->CfgBtn, form->AboutBtn}) {
    button->click();
    EXPECT_EQ(host.modal_runs, ++runs) << button->text().toStdString();
  }
  EXPECT_TRUE(host.save_requests.empty());  // the export's columns dialog was cancelled
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
