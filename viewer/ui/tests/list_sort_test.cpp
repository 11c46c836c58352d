// Sorting the list by a click on a header, and the running balance beside
// it: a view over the rows, which keep their own order for the balance,
// the export and the details panel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "viewer/ui/tests/window_fixture.h"
#include "viewer/view/columns.h"
#include "viewer/view/list_order.h"

namespace {

using namespace window_testing;
namespace column = viewer_view::column;

// Positions in the list with its default columns, counted from 0. They are not the ids in
// viewer_view::column, which the settings store, and they don't hold once a test stores columns of
// its own.
constexpr int kDescription = 1;
constexpr int kAmount = 3;

class ListSortTest : public testing::Test, public WindowTest {
 protected:
  // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal is
  // sent by hand to reach code that listens for it.
  static void Pick(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }
  // Stores a column layout under the settings value `value`, with the columns in the order of
  // `ids` and width 0. The tests call it before OpenSmall, so that the window starts with this
  // layout.
  void StoreColumns(const char* value, std::initializer_list<std::int32_t> ids) {
    viewer_view::ColumnList list;
    for (const std::int32_t id : ids) list.Insert(-1, {0, 1, id, 0});
    viewer_view::WriteColumnList(settings, value, list);
  }
  const QHeaderView& Header() const { return *List()->horizontalHeader(); }
  // Whether the header shows the sort of `column` in `order`.
  bool Indicates(int column, Qt::SortOrder order) const {
    // The shown flag counts too: the section and order by themselves don't tell whether the list
    // is sorted at present.
    return Header().isSortIndicatorShown() && Header().sortIndicatorSection() == column &&
           Header().sortIndicatorOrder() == order;
  }
  // Asks the model directly, so no tooltip has to pop up.
  QString Tip(int row, int column) const { return List()->model()->index(row, column).data(Qt::ToolTipRole).toString(); }
};

TEST_F(ListSortTest, AClickSortsByValueASecondReversesAThirdReturnsToTheListsOrder) {
  OpenSmall();
  ShowActive();
  ASSERT_EQ(Column(kDescription), (std::vector<QString>{"Lunch", "Rent", "Transfer"}));
  EXPECT_FALSE(Header().isSortIndicatorShown());

  ClickHeader(kAmount);  // by value: as texts "-100.0" would come first
  EXPECT_EQ(Column(kAmount), (std::vector<QString>{"-700.0", "-100.0", "-12.5"}));
  EXPECT_TRUE(Indicates(kAmount, Qt::AscendingOrder));
  ClickHeader(kAmount);
  EXPECT_EQ(Column(kDescription), (std::vector<QString>{"Lunch", "Transfer", "Rent"}));
  EXPECT_TRUE(Indicates(kAmount, Qt::DescendingOrder));
  // The third click drops the sort altogether: Lunch, Rent, Transfer is neither the ascending nor
  // the descending order of the amounts.
  ClickHeader(kAmount);
  EXPECT_EQ(Column(kDescription), (std::vector<QString>{"Lunch", "Rent", "Transfer"}));
  EXPECT_FALSE(Header().isSortIndicatorShown());

  // Ascending dates happen to match the list's own order, so it takes the second click, which
  // reverses the rows, to show that the column sorts.
  ClickHeader(0);  // dates by day, not by their text
  EXPECT_EQ(Column(kDescription), (std::vector<QString>{"Lunch", "Rent", "Transfer"}));
  ClickHeader(0);
  EXPECT_EQ(Column(kDescription), (std::vector<QString>{"Transfer", "Rent", "Lunch"}));
}

// Comparing character codes would give Zebra (0x5A), apple (0x61), Éclair (0xC9); collation puts É
// with e and ignores the capital Z.
TEST_F(ListSortTest, TextsSortByTheLocalesCollationIgnoringCase) {
  fixtures::SecondGenerationBackup backup = SmallBackup();
  backup.transactions[0].description = "Zebra crossing";
  backup.transactions[1].description = "apple";
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the c
  // of "clair" would become part of the escape.
  backup.transactions[2].description = "\xC9" "clair";  // Windows-1252
  Open(WriteBackup("names", backup));
  ShowActive();
  ClickHeader(kDescription);
  EXPECT_EQ(Column(kDescription), (std::vector<QString>{"apple", QString::fromUtf8("Éclair"), "Zebra crossing"}));
}

// The selection belongs to the transaction, not to the row number: Rent moves from row 1 to row 2
// and stays selected, with its serial and details unchanged.
TEST_F(ListSortTest, TheDetailsPanelKeepsTheSelectedTransaction) {
  OpenSmall();
  ShowActive();
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(List()->model()->index(1, 0)).center());
  ASSERT_EQ(Edit("DDescr")->text(), "Rent");
  ClickHeader(kAmount);
  ClickHeader(kAmount);  // Rent last
  EXPECT_EQ(form->SelectedSerial(), 2);
  EXPECT_EQ(List()->selectionModel()->selectedRows().value(0).row(), 2);
  EXPECT_EQ(Edit("DDescr")->text(), "Rent");
  EXPECT_EQ(Edit("DAmount")->text(), "-700.0");
}

// The ordinary and the repeating list each hold a sort of their own. Switching between them brings
// back the right one, and both outlast a close and a new start.
TEST_F(ListSortTest, EachListsSortIsKeptAndRestoredAtStart) {
  OpenSmall();
  ShowActive();
  ClickHeader(kAmount);
  ClickHeader(kAmount);
  CheckBox("ShowRepeat")->setChecked(true);
  EXPECT_FALSE(Header().isSortIndicatorShown());  // the repeating list has its own
  ClickHeader(kDescription);
  CheckBox("ShowRepeat")->setChecked(false);
  EXPECT_TRUE(Indicates(kAmount, Qt::DescendingOrder));
  Close();
  const viewer_view::ListSorts stored = viewer_view::ReadListSorts(settings);
  // The sort is stored by column id, with true for descending: two clicks on Amount, but one on
  // Description.
  EXPECT_EQ(stored.ordinary, (viewer_view::ListSort{column::kAmount, true}));
  EXPECT_EQ(stored.repeating, (viewer_view::ListSort{column::kDescription, false}));
  // The values of the design keep their meaning.
  viewer_view::ColumnList columns;
  viewer_view::ReadColumnList(settings, "Columns", columns, 1);
  EXPECT_EQ(columns.count(), 5);

  OpenSmall();
  EXPECT_EQ(Column(kDescription), (std::vector<QString>{"Lunch", "Transfer", "Rent"}));
  EXPECT_TRUE(Indicates(kAmount, Qt::DescendingOrder));
  EXPECT_EQ(form->SelectedSerial(), 1);  // the first row shown
}

TEST_F(ListSortTest, TheExportWritesTheListsOwnOrderAndItsDialogSaysSo) {
  OpenSmall();
  ShowActive();
  ClickHeader(kAmount);
  // Answers are queued before the click, because the dialogs open and finish inside click().
  host.modal_answers.push_back([](QDialog& dialog) { ui_testing::Find<QPushButton>(dialog, "OK")->click(); });
  const std::filesystem::path out = folder.path() / "sorted.txt";
  host.save_answers.push_back(Q(out));
  Button("ExportBtn")->click();
  ASSERT_EQ(host.save_requests.size(), 1U);
  EXPECT_EQ(host.save_requests.back().title, "Export as CSV (in the list's own order, not as sorted)");
  std::ifstream in(out, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), {}};
  // Lunch, Rent, then the transfer, as the list has them.
  ASSERT_NE(written.find("-12.5"), std::string::npos);
  // The order of the amounts in the file tells the two cases apart: sorted ascending, -700.0 would
  // come first.
  EXPECT_LT(written.find("-12.5"), written.find("-700.0"));
  EXPECT_LT(written.find("-700.0"), written.find("-100.0"));

  // One click has already sorted ascending; these two go on to descending and then to no sort.
  ClickHeader(kAmount);
  ClickHeader(kAmount);  // the list's own order again
  // One export is cancelled and one confirmed. Only the title of the last save request matters
  // here, now without the note about sorting.
  host.modal_answers.push_back([](QDialog& dialog) { ui_testing::Find<QPushButton>(dialog, "Cancel")->click(); });
  Button("ExportBtn")->click();
  host.modal_answers.push_back([](QDialog& dialog) { ui_testing::Find<QPushButton>(dialog, "OK")->click(); });
  Button("ExportBtn")->click();
  EXPECT_EQ(host.save_requests.back().title, "Export as CSV");
}

// Gives the balance tests a suite name of their own, since TEST_F takes it from the fixture class,
// while keeping the helpers above.
class BalanceColumnTest : public ListSortTest {};

TEST_F(BalanceColumnTest, OfferedInTheColumnsDialogItRunsToTheBalanceInItsCurrency) {
  OpenSmall();
  ShowActive();
  host.modal_answers.push_back([](QDialog& dialog) {
    QListWidget* available = ui_testing::Find<QListWidget>(dialog, "AvailList");
    const QList<QListWidgetItem*> found = available->findItems("Balance", Qt::MatchExactly);
    // A failed ASSERT returns from this lambda only, not from the test, and needs the lambda to
    // return void.
    ASSERT_EQ(found.size(), 1);
    available->setCurrentItem(found.front(), QItemSelectionModel::ClearAndSelect);
    // Row 4 is the fifth and last column, so the added one lands at position 5, where the checks
    // below look for it.
    ui_testing::Find<QListWidget>(dialog, "CurrList")->setCurrentRow(4);  // after Category
    QTest::mouseClick(ui_testing::Find<QPushButton>(dialog, "Add"), Qt::LeftButton);
    QTest::mouseClick(ui_testing::Find<QPushButton>(dialog, "OK"), Qt::LeftButton);
  });
  Button("ColumnsBtn")->click();
  ASSERT_EQ(List()->model()->headerData(5, Qt::Horizontal).toString(), "Balance");
  // Each row adds its amount to the row above: -12.5, then -700 gives -712.5, then -100 gives
  // -812.5, which is also what the Balance field shows.
  EXPECT_EQ(Column(5), (std::vector<QString>{"-12.5", "-712.5", "-812.5"}));
  EXPECT_EQ(Column(5).back(), Edit("Balance")->text());

  // All accounts, in the base currency: the transfer adds nothing.
  Pick(ComboBox("Account"), 0);
  // The transfer's row repeats -712.5, and the fourth row, from another account, adds 25 to reach
  // -687.5.
  EXPECT_EQ(Column(5), (std::vector<QString>{"-12.5", "-712.5", "-712.5", "-687.5"}));
  EXPECT_EQ(Column(5).back(), Edit("Balance")->text());
  Pick(ComboBox("Currency"), 1);  // EUR, worth 1.25 USD
  // The same sums divided by 1.25: -712.5 becomes -570 and -687.5 becomes -550.
  EXPECT_EQ(Column(5), (std::vector<QString>{"-10.0", "-570.0", "-570.0", "-550.0"}));
  EXPECT_EQ(Column(5).back(), Edit("Balance")->text());
}

TEST_F(BalanceColumnTest, SortedByAnotherColumnItShowsNothingAndSaysWhy) {
  // With this layout Amount is at position 2 and Balance at 3, so kAmount doesn't apply in this
  // test.
  StoreColumns("Columns", {column::kDate, column::kDescription, column::kAmount, column::kBalance});
  OpenSmall();
  ShowActive();
  ASSERT_EQ(Column(3), (std::vector<QString>{"-12.5", "-712.5", "-812.5"}));
  EXPECT_EQ(Tip(0, 3), "");
  ClickHeader(2);
  EXPECT_EQ(Column(3), (std::vector<QString>{"", "", ""}));
  EXPECT_TRUE(Tip(0, 3).contains("own order")) << Tip(0, 3).toStdString();
  EXPECT_TRUE(Tip(0, 3).contains("Amount")) << Tip(0, 3).toStdString();
  // A pause over a blank cell shows why.
  QToolTip::hideText();
  // A tooltip hides with a delay; waiting makes sure the text read below comes from this event and
  // not from an earlier tip.
  ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
  const QPoint at = List()->visualRect(List()->model()->index(0, 3)).center();
  QHelpEvent event(QEvent::ToolTip, at, List()->viewport()->mapToGlobal(at));
  QApplication::sendEvent(List()->viewport(), &event);
  EXPECT_EQ(QToolTip::text(), Tip(0, 3));

  ClickHeader(3);  // by the balance itself
  // Sorting by the balance keeps the figures computed in the list's own order and only rearranges
  // the rows, so they can still be shown.
  EXPECT_EQ(Column(3), (std::vector<QString>{"-812.5", "-712.5", "-12.5"}));
  EXPECT_EQ(Tip(0, 3), "");
}

// The repeating list reads its columns from a setting of its own, which may include the balance;
// the cells then stay empty and the tooltip gives a different reason than for a sorted list.
TEST_F(BalanceColumnTest, RepeatingTransactionsHaveNone) {
  StoreColumns("RepeatColumns", {column::kRepeat, column::kDescription, column::kBalance});
  OpenSmall();
  CheckBox("ShowRepeat")->setChecked(true);
  ASSERT_EQ(Column(1), (std::vector<QString>{"Phone"}));
  EXPECT_EQ(Column(2), (std::vector<QString>{""}));
  EXPECT_EQ(Tip(0, 2), "Repeating transactions have no balance.");
}

}  // namespace
