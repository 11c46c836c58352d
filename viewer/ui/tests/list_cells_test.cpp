// The transaction list's cells as the user sees them: a number or a date
// that does not fit its column shows "###" with the whole text as its
// tooltip, never a cut figure; a text keeps its ellipsis; a double click on
// a header's divider fits the column to its widest text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include "viewer/ui/tests/painted_text.h"
#include "viewer/ui/tests/window_fixture.h"

namespace {

using namespace window_testing;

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
  // The C locale, three decimals, a five-digit amount and a long description.
  ListCellsTest() {
    QLocale::setDefault(QLocale::c());
    settings.WriteInteger("Precision", 3);
    fixtures::SecondGenerationBackup backup = SmallBackup();
    backup.transactions[1].amount = -22300;
    backup.transactions[1].description = "Rent for the flat in the old town";
    Open(WriteBackup("wide", backup));
    form->show();
  }
  ~ListCellsTest() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  QString Shown(int row, int column) const { return ::Shown(*List(), row, column); }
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
};

TEST_F(ListCellsTest, AFigureThatDoesNotFitShowsHashesAndItsWholeTextAsTooltip) {
  ASSERT_EQ(Column(kAmount)[1], "-22300.000");
  ASSERT_EQ(Column(kDate)[1], "2 Mar 1999");
  EXPECT_EQ(Shown(1, kAmount), "###");
  EXPECT_EQ(Tooltip(1, kAmount), "-22300.000");
  EXPECT_EQ(Shown(1, kDate), "###");
  EXPECT_EQ(Tooltip(1, kDate), "2 Mar 1999");
  // A text keeps its ellipsis, its whole text in the tooltip.
  EXPECT_TRUE(Shown(1, kDescription).endsWith(QChar(0x2026))) << Shown(1, kDescription).toStdString();
  EXPECT_EQ(Tooltip(1, kDescription), "Rent for the flat in the old town");

  // Room for the short amount, not for the long one: what fits shows whole,
  // and needs no tooltip.
  const int room = List()->fontMetrics().horizontalAdvance("-12.500") + 12;
  ASSERT_LT(room, List()->fontMetrics().horizontalAdvance("-22300.000"));
  List()->setColumnWidth(kAmount, room);
  EXPECT_EQ(Shown(0, kAmount), "-12.500");
  EXPECT_EQ(Tooltip(0, kAmount), "");
  EXPECT_EQ(Shown(1, kAmount), "###");
}

TEST_F(ListCellsTest, ADoubleClickOnAHeaderDividerFitsTheColumnToItsWidestText) {
  QHeaderView* header = List()->horizontalHeader();
  const int stored = List()->columnWidth(kAmount);
  for (const int column : {kAmount, kDate}) {
    const QPoint divider(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, divider);
  }
  QApplication::processEvents();  // the layout pass leaves it as the user made it
  EXPECT_GT(List()->columnWidth(kAmount), stored);
  EXPECT_EQ(Shown(1, kAmount), "-22300.000");
  EXPECT_EQ(Shown(1, kDate), "2 Mar 1999");
  EXPECT_EQ(Tooltip(1, kAmount), "");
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
