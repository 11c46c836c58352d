// The windows follow the user's font: a size the desktop sets while the
// window is open places every control again; the widths kept in the
// settings stay the design's; a field whose style needs more height than the
// design gives it gets it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTableView>

#include "viewer/ui/filter_form.h"
#include "viewer/ui/tests/window_fixture.h"
#include "viewer/view/columns.h"

namespace {

using namespace window_testing;

// The desktop's font at `points`.
void SetUsersFont(double points) {
  QFont user = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  user.setPointSizeF(points);
  QApplication::setFont(user);
}

class FontSizeTest : public testing::Test, public WindowTest {
 protected:
  ~FontSizeTest() override { SetUsersFont(9); }
};

TEST_F(FontSizeTest, ANewFontPlacesEveryControlAgain) {
  OpenSmall();
  form->show();
  const QFont design = Button("OpenBtn")->font();
  ASSERT_EQ(Button("OpenBtn")->geometry(), QRect(16, 8, 75, 25));

  SetUsersFont(18);  // as a desktop's settings do while the program runs
  EXPECT_EQ(Button("OpenBtn")->geometry(), QRect(32, 16, 150, 50));
  EXPECT_EQ(Edit("DDate")->geometry(), QRect(144, 112, 386, 48));
  EXPECT_GE(form->width(), 1440);
  EXPECT_GE(form->height(), 920);
  EXPECT_GT(Button("OpenBtn")->font().pixelSize(), design.pixelSize() * 3 / 2);
  EXPECT_EQ(Edit("DDate")->font(), Button("OpenBtn")->font());
  EXPECT_GE(List()->verticalHeader()->defaultSectionSize(), 2 * QFontMetrics(design).height());
  // The layout pass ran at the new scale: the details panel 8 design pixels
  // from the right edge.
  EXPECT_EQ(Control<QWidget>("DetailsBox")->geometry().right(), form->width() - 1 - 16);

  SetUsersFont(9);
  EXPECT_EQ(Button("OpenBtn")->geometry(), QRect(16, 8, 75, 25));
  EXPECT_EQ(Button("OpenBtn")->font(), design);
}

// What a close writes are the user's widths in design pixels, whatever the
// font: they never grow from run to run.
TEST_F(FontSizeTest, StoredColumnWidthsStayDesignPixels) {
  viewer_view::ColumnList stored;
  stored.Insert(stored.count(), {0, 1, viewer_view::column::kAmount, 90});
  stored.Insert(stored.count(), {0, 1, viewer_view::column::kDate, 70});
  viewer_view::WriteColumnList(settings, "Columns", stored);
  SetUsersFont(18);
  for (int run = 0; run < 2; ++run) {
    OpenSmall();
    form->show();
    EXPECT_EQ(List()->columnWidth(0), 180);
    EXPECT_EQ(List()->columnWidth(1), 140);
    Close();
    viewer_view::ColumnList written;
    viewer_view::ReadColumnList(settings, "Columns", written, 1);
    ASSERT_EQ(written.count(), 2);
    EXPECT_EQ(written[0].width, 90);
    EXPECT_EQ(written[1].width, 70);
  }
}

// A style whose fields need 42 pixels, as the Adwaita styles' do.
class TallFieldsStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize needed = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_LineEdit || type == CT_ComboBox) needed.setHeight(std::max(needed.height(), 42));
    return needed;
  }
};

// As far as there is room: into the space it shares with its neighbours
// above and below half way, never into them.
TEST(TallFields, GetTheHeightTheirStyleNeedsAsFarAsThereIsRoom) {
  QApplication::setStyle(new TallFieldsStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
  {
    viewer_ui::TFilterForm form;
    form.show();
    const auto find = [&form](const char* name) { return form.findChild<QWidget*>(QString::fromLatin1(name)); };
    EXPECT_GE(find("Project")->height(), 42);  // 16 pixels from the top, 16 from Category
    EXPECT_FALSE(find("Project")->geometry().intersects(find("Category")->geometry()));
    const QWidget* start = find("StartDate");
    EXPECT_GT(start->height(), 24);
    for (const char* label : {"Label7", "Label8"}) {
      EXPECT_FALSE(start->geometry().intersects(find(label)->geometry())) << label;
    }
  }
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

}  // namespace
