// On a screen smaller than the design (a 1366 x 768 display at 175 %, less
// its panel: 780 x 410), every window opens within the screen's available
// area, with every control in sight, and none has a minimum size the screen
// cannot show.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "viewer/ui/tests/window_fixture.h"

namespace {

using namespace window_testing;

class ScreenFitTest : public testing::Test, public WindowTest {
 protected:
  static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // The window whole within the available area, its frame included, and
  // its minimum no larger than that.
  static void ExpectWithinScreen(QWidget& window) {
    const std::string name = window.objectName().toStdString();
    EXPECT_TRUE(Available().contains(window.frameGeometry())) << name;
    const QSize frame = window.frameGeometry().size() - window.size();
    EXPECT_LE(window.minimumWidth() + frame.width(), Available().width()) << name;
    EXPECT_LE(window.minimumHeight() + frame.height(), Available().height()) << name;
  }
  // `control` shows within its window and on the screen.
  static void ExpectInSight(QWidget& control) {
    const QRect global(control.mapToGlobal(QPoint(0, 0)), control.size());
    EXPECT_TRUE(Available().contains(global)) << control.objectName().toStdString();
    EXPECT_TRUE(control.window()->rect().contains(QRect(control.mapTo(control.window(), QPoint()), control.size())))
        << control.objectName().toStdString();
  }
};

TEST_F(ScreenFitTest, TheMainWindowItsControlsAndItsDialogsFit) {
  ASSERT_LT(Available().height(), 460);  // smaller than the design
  // 1200 x 900
  const std::uint8_t large[20] = {0, 0, 0, 0, 0, 0, 0, 0, 0xB0, 0x04, 0, 0, 0x84, 0x03, 0, 0, 0, 0, 0, 0};
  for (const bool stored : {false, true}) {
    if (stored) settings.WriteBinary("Position", large);
    OpenSmall();
    ShowActive();
    ExpectWithinScreen(*form);
    for (const char* name : {"FilterBtn", "Balance", "AboutBtn", "DBillable"}) ExpectInSight(*Control<QWidget>(name));
    // And the dialogs it opens.
    std::vector<std::string> checked;
    for (const char* button : {"FilterBtn", "ColumnsBtn", "CfgBtn", "AboutBtn"}) {
      host.modal_answers.push_back([&checked](QDialog& dialog) {
        ExpectWithinScreen(dialog);
        checked.push_back(dialog.objectName().toStdString());
      });
      Button(button)->click();
    }
    EXPECT_EQ(checked.size(), 4u);
    Close();
  }
}

// A large font grows the windows only as far as the screen holds them: the
// controls of the top row stay side by side.
TEST_F(ScreenFitTest, ALargeFontGrowsTheWindowsAsFarAsTheScreenHoldsThem) {
  QFont user = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  user.setPointSizeF(18);
  QApplication::setFont(user);
  OpenSmall();
  ShowActive();
  ExpectWithinScreen(*form);
  const std::vector<const char*> row = {"OpenBtn", "ExportBtn", "ColumnsBtn", "Account", "ShowDetails", "CfgBtn",
                                        "AboutBtn"};
  for (std::size_t i = 1; i < row.size(); ++i) {
    EXPECT_LT(Control<QWidget>(row[i - 1])->geometry().right(), Control<QWidget>(row[i])->x()) << row[i];
  }
  Close();
  QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

TEST_F(ScreenFitTest, TheReportsWindowAndItsButtonsFit) {
  OpenSmall();
  ShowActive();
  Control<QAction>("ReportsAction")->trigger();
  auto* reports = form->findChild<QWidget*>(QStringLiteral("ReportsForm"));
  ASSERT_NE(reports, nullptr);
  QApplication::processEvents();
  ExpectWithinScreen(*reports);
  for (const char* name : {"SaveCsvBtn", "SavePdfBtn"}) ExpectInSight(*ui_testing::Find<QWidget>(*reports, name));
}

}  // namespace
