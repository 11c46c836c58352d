// The transaction list's cells as the user sees them: every figure (a number
// or a date) shows whole, its column widened to its widest text and the room
// taken from the text columns, which keep their ellipsis and tooltip; a
// figure shows "###" only in a column the user dragged too narrow; the
// widths stored stay the user's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include "viewer/ui/cfg_form.h"
#include "viewer/ui/tests/painted_text.h"
#include "viewer/ui/tests/window_fixture.h"
#include "viewer/ui/transaction_model.h"
#include "viewer/view/columns.h"

namespace {

using namespace window_testing;
namespace column = viewer_view::column;

constexpr int kDate = 0;
constexpr int kDescription = 1;
constexpr int kAmount = 3;

// What `list` shows in a cell.
QString Shown(const QTableView& list, int row, int column) {
  return ui_testing::TextIn(ui_testing::PaintedTexts(*list.viewport()),
                            list.visualRect(list.model()->index(row, column)));
}

class ListCellsTest : public testing::Test, public WindowTest {
 protected:
  ~ListCellsTest() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  // The small backup with Rent's amount and description made long.
  void OpenWide(double rent, const char* locale = "C") {
    QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
    fixtures::SecondGenerationBackup backup = SmallBackup();
    backup.transactions[1].amount = rent;
    backup.transactions[1].description = "Rent for the flat in the old town";
    Open(WriteBackup("wide", backup));
    form->show();
  }
  QString Shown(int row, int column) const { return ::Shown(*List(), row, column); }
  // Every figure cell of the list shows its whole text.
  void ExpectFiguresWhole(const std::string& where) const {
    const QAbstractItemModel& model = *List()->model();
    for (int column = 0; column < model.columnCount(); ++column) {
      if (!model.index(0, column).data(viewer_ui::TransactionModel::kFigureRole).toBool()) continue;
      for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_EQ(Shown(row, column), model.index(row, column).data().toString())
            << where << ", row " << row << ", column " << column;
      }
    }
  }
  // The tooltip a pause over the cell brings up, if any.
  QString Tooltip(int row, int column) const {
    QTableView* list = List();
    QToolTip::hideText();  // hides after a moment
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QPoint at = list->visualRect(list->model()->index(row, column)).center();
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  std::int32_t StoredWidth(std::int32_t column_id) const {
    viewer_view::ColumnList stored;
    viewer_view::ReadColumnList(settings, "Columns", stored, 1);
    for (const viewer_view::COLUMN_DATA& entry : stored) {
      if (entry.column_id == column_id) return entry.width;
    }
    return 0;
  }
};

// A first screen in C, en_US and de_DE, at precision 0 to 3, with five- to
// nine-digit amounts: no figure shows "###".
TEST_F(ListCellsTest, FiguresShowWholeOnTheFirstScreenInEveryLocaleAndPrecision) {
  for (const char* locale : {"C", "en_US", "de_DE"}) {
    for (const int precision : {0, 1, 2, 3}) {
      for (const double rent : {-22300.0, -123456789.25, 123456789.25}) {
        settings.WriteInteger("Precision", precision);
        OpenWide(rent, locale);
        ExpectFiguresWhole(std::string(locale) + " at precision " + std::to_string(precision) + ", rent " +
                           std::to_string(rent));
        Close();
      }
    }
  }
}

TEST_F(ListCellsTest, FiguresTakeTheirRoomFromTheTextsWhichKeepTheirEllipsisAndTooltip) {
  settings.WriteInteger("Precision", 3);
  OpenWide(-22300);
  ASSERT_EQ(Column(kAmount)[1], "-22300.000");
  ASSERT_EQ(Column(kDate)[1], "2 Mar 1999");
  ExpectFiguresWhole("first screen");
  EXPECT_EQ(Tooltip(1, kAmount), "");  // a whole figure needs none
  // The columns still fill the list and no more: the figures' room came from the texts.
  int total = 0;
  for (int column = 0; column < List()->model()->columnCount(); ++column) total += List()->columnWidth(column);
  EXPECT_LE(total, List()->width() - 25);
  EXPECT_LT(List()->columnWidth(kDescription), 40 * (List()->width() - 25) / 100);
  EXPECT_TRUE(Shown(1, kDescription).endsWith(QChar(0x2026))) << Shown(1, kDescription).toStdString();
  EXPECT_EQ(Tooltip(1, kDescription), "Rent for the flat in the old town");

  // A narrower window: the figures still show whole.
  form->resize(720, 460);
  ShowActive();
  ExpectFiguresWhole("after a resize");
}

TEST_F(ListCellsTest, AFigureDraggedTooNarrowByHandShowsHashesAndItsWholeTextAsTooltip) {
  settings.WriteInteger("Precision", 3);
  OpenWide(-22300);
  DragDivider(kAmount, -(List()->columnWidth(kAmount) - 30));
  ASSERT_EQ(List()->columnWidth(kAmount), 30);
  EXPECT_EQ(Shown(1, kAmount), "###");
  EXPECT_EQ(Tooltip(1, kAmount), "-22300.000");
  // The user's width holds through a refill and a resize.
  CheckBox("FilterActive")->setChecked(false);
  form->resize(900, 500);
  EXPECT_EQ(List()->columnWidth(kAmount), 30);

  // A double click on its divider fits it to its widest text.
  QHeaderView* header = List()->horizontalHeader();
  const QPoint divider(header->sectionViewportPosition(kAmount) + header->sectionSize(kAmount) - 1, header->height() / 2);
  QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, divider);
  QApplication::processEvents();
  EXPECT_EQ(Shown(1, kAmount), "-22300.000");
  EXPECT_EQ(Tooltip(1, kAmount), "");
}

// The design's case: a list 425 pixels wide gives Amount 48 pixels. Shown
// wide enough, it is still stored at 48, run after run.
TEST_F(ListCellsTest, StoredWidthsStayTheUsersOwnAndNeverGrow) {
  settings.WriteInteger("Precision", 2);
  for (int run = 0; run < 2; ++run) {
    OpenWide(-22300);
    form->resize(425 + 274 + 32, 460);  // the list 425 wide beside the details panel
    ASSERT_EQ(List()->width(), 425);
    EXPECT_GT(List()->columnWidth(kAmount), 48);
    ExpectFiguresWhole("run " + std::to_string(run));
    Close();
    EXPECT_EQ(StoredWidth(column::kAmount), 48) << "run " << run;
    EXPECT_EQ(StoredWidth(column::kDescription), 160) << "run " << run;
  }
}

TEST_F(ListCellsTest, ANewPrecisionWidensTheAmounts) {
  OpenWide(-22300);
  ASSERT_EQ(Column(kAmount)[1], "-22300.0");
  host.modal_answers.push_back([](QDialog& dialog) {
    QLineEdit* precision = ui_testing::Find<QLineEdit>(dialog, "Precision");
    precision->selectAll();
    QTest::keyClicks(precision, "5");
    QTest::mouseClick(ui_testing::Find<QPushButton>(dialog, "Button1"), Qt::LeftButton);
  });
  Button("CfgBtn")->click();
  ASSERT_EQ(Column(kAmount)[1], "-22300.00000");
  ExpectFiguresWhole("at precision 5");
}

// Show repeating, on and off, leaves the columns' shares following the
// list's width (it used to make them pixels, so that a wider window kept
// them narrow beside a blank half).
TEST_F(ListCellsTest, ShowRepeatingLeavesTheSharesFollowingTheListsWidth) {
  OpenWide(-20);
  CheckBox("ShowRepeat")->setChecked(true);
  CheckBox("ShowRepeat")->setChecked(false);
  form->resize(1200, 600);
  const int avail = List()->width() - 25;
  EXPECT_EQ(List()->columnWidth(kDescription), 40 * avail / 100);
  EXPECT_EQ(List()->columnWidth(4), 20 * avail / 100);
}

// The one font keeps the design's columns for the figures they were made
// for: a four-digit amount at the first start's precision, the short date.
class DesignWidthsTest : public testing::Test, public WindowTest {};

TEST_F(DesignWidthsTest, HoldTheFiguresTheDesignWasMadeFor) {
  fixtures::SecondGenerationBackup backup = SmallBackup();
  backup.transactions[1].amount = -1150;
  Open(WriteBackup("design", backup));
  form->show();
  ASSERT_EQ(Column(kAmount)[1], "-1150.0");
  EXPECT_EQ(Shown(*List(), 1, kAmount), "-1150.0");
  EXPECT_EQ(Shown(*List(), 1, kDate), "3/2/99");
}

}  // namespace
