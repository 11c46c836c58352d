// The layout pass: where the controls go for a client size, with and
// without the details panel, and how the list's columns follow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "viewer/ui/tests/window_fixture.h"
#include "viewer/view/columns.h"

namespace {

using namespace window_testing;

class LayoutTest : public testing::Test, public WindowTest {};

TEST_F(LayoutTest, DesignClientAreaWithTheDetailsPanel) {
  viewer_ui::TMVForm& form = OpenSmall();
  form.show();
  // The literals below hold for this client size, so any other size ends the test here.
  ASSERT_EQ(form.size(), QSize(720, 460));
  EXPECT_TRUE(Control<QGroupBox>("DetailsBox")->isVisible());
  EXPECT_EQ(Control<QGroupBox>("DetailsBox")->x(), 438);
  EXPECT_EQ(Button("AboutBtn")->x(), 687);
  EXPECT_EQ(Button("CfgBtn")->x(), 589);
  EXPECT_EQ(CheckBox("ShowDetails")->x(), 484);
  // 720 - (274 + 32) = 414 wide and 460 - 24 - 56 = 380 high, from the same margins the other
  // tests subtract.
  EXPECT_EQ(List()->size(), QSize(414, 380));
  EXPECT_EQ(ComboBox("Account")->x(), 270);
  EXPECT_EQ(Edit("Balance")->pos(), QPoint(336, 428));
  EXPECT_EQ(ComboBox("Currency")->pos(), QPoint(259, 428));
  EXPECT_EQ(Button("FilterBtn")->y(), 427);
  EXPECT_EQ(CheckBox("ShowRepeat")->y(), 427);
  EXPECT_EQ(CheckBox("FilterActive")->y(), 427);
  EXPECT_EQ(Control<QGroupBox>("DetailsBox")->height(), 412);
  EXPECT_EQ(CheckBox("DCleared")->y(), 391);
  EXPECT_EQ(CheckBox("DReceipt")->y(), 391);
  EXPECT_EQ(CheckBox("DBillable")->y(), 391);
  EXPECT_EQ(Control<QPlainTextEdit>("DNotes")->height(), 115);
}

TEST_F(LayoutTest, HidingTheDetailsPanelWidensTheListAndMovesTheAccountBesideShowDetails) {
  viewer_ui::TMVForm& form = OpenSmall();
  form.show();
  form.resize(900, 600);
  CheckBox("ShowDetails")->setChecked(false);
  EXPECT_FALSE(Control<QGroupBox>("DetailsBox")->isVisible());
  EXPECT_EQ(form.ShowDetailsFlag, 0);
  // Without the panel the list spans 868 pixels; with it back, further down, 900 - 306 = 594.
  EXPECT_EQ(List()->width(), 900 - 32);
  // Account now ends 12 pixels left of ShowDetails; once the panel is back, its right edge lines
  // up with the list's instead.
  EXPECT_EQ(ComboBox("Account")->x(), CheckBox("ShowDetails")->x() - ComboBox("Account")->width() - 12);
  EXPECT_EQ(Edit("Balance")->x() + Edit("Balance")->width(), List()->x() + List()->width());

  CheckBox("ShowDetails")->setChecked(true);
  EXPECT_TRUE(Control<QGroupBox>("DetailsBox")->isVisible());
  EXPECT_EQ(List()->width(), 900 - (274 + 32));
  EXPECT_EQ(Control<QGroupBox>("DetailsBox")->x(), 900 - 274 - 8);
  EXPECT_EQ(ComboBox("Account")->x() + ComboBox("Account")->width(), List()->x() + List()->width());
}

TEST_F(LayoutTest, AStoredSizeBelowTheMinimumIsRaised) {
  // Width and height sit low byte first at offsets 8 and 12: 0x0258 is 600 and 0x0190 is 400, both
  // under the 720 x 460 minimum.
  const std::uint8_t small[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0x58, 0x02, 0, 0, 0x90, 0x01, 0, 0, 0, 0, 0, 0};  // 600 x 400
  settings.WriteBinary("Position", small);
  viewer_ui::TMVForm& form = OpenSmall();
  form.show();
  EXPECT_GE(form.width(), 720);
  EXPECT_GE(form.height(), 460);
  // Computed from the form's actual height, so it shows that the pass ran for the raised size and
  // not for the stored 400.
  EXPECT_EQ(List()->height(), form.height() - 24 - 56);
}

TEST_F(LayoutTest, MaximisingKeepsTheNormalSize) {
  viewer_ui::TMVForm& form = OpenSmall();
  form.show();
  form.resize(750, 480);
  form.showMaximized();
  QApplication::processEvents();  // the platform resizes the window
  // Shows that maximising took effect; without a real change of size the NormalWidth check below
  // would prove nothing.
  EXPECT_GT(form.width(), 750);
  EXPECT_EQ(List()->width(), form.width() - (274 + 32));  // the pass ran for the new size
  EXPECT_EQ(form.NormalWidth, 750);
  EXPECT_EQ(form.NormalHeight, 480);
  form.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(form.size(), QSize(750, 480));
}

TEST_F(LayoutTest, PercentageColumnsFollowTheListWhileStoredPixelWidthsStay) {
  const auto backup = WriteBackup("small", SmallBackup());
  viewer_ui::TMVForm& form = Open(backup);
  form.show();
  // Description is 40 % of the list's width less 25 pixels, Amount 12 %.
  EXPECT_EQ(List()->columnWidth(1), 40 * (414 - 25) / 100);
  // Integer division drops the fraction: 12 * 389 / 100 is 46, and Description's 40 * 389 / 100 is
  // 155.
  EXPECT_EQ(List()->columnWidth(3), 12 * (414 - 25) / 100);
  form.resize(920, 460);
  // The list grows by 200 to 614, so Description becomes 40 * 589 / 100 = 235.
  EXPECT_EQ(List()->columnWidth(1), 40 * (614 - 25) / 100);
  // Back to the design width before closing, so that the width stored for Description is 155.
  form.resize(720, 460);
  Close();

  // After a close the widths are pixels: a wider window keeps them.
  viewer_ui::TMVForm& again = Open(backup);
  again.show();
  again.resize(920, 460);
  // Still 155; a column that followed the list would be 235 wide here.
  EXPECT_EQ(List()->columnWidth(1), 40 * (414 - 25) / 100);
}

TEST_F(LayoutTest, ListColumnsFollowTheStoredListInItsOrderAndAlignment) {
  viewer_view::ColumnList stored;
  // Inserting at count() appends, so Amount ends up before Date, the reverse of their usual order.
  stored.Insert(stored.count(), {0, 1, viewer_view::column::kAmount, 90});
  stored.Insert(stored.count(), {0, 1, viewer_view::column::kDate, 70});
  // Has to come before OpenSmall, because the form takes its columns from the settings when it
  // opens.
  viewer_view::WriteColumnList(settings, "Columns", stored);
  OpenSmall();
  const QAbstractItemModel& model = *List()->model();
  ASSERT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Amount");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Date");
  EXPECT_EQ(List()->columnWidth(0), 90);
  EXPECT_EQ(List()->columnWidth(1), 70);
  // The alignment belongs to the column and not to its position: Amount stays right-aligned at
  // index 0.
  EXPECT_TRUE(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
  EXPECT_EQ(Column(0), (std::vector<QString>{"-12.5", "-700.0", "-100.0"}));
}

}  // namespace
