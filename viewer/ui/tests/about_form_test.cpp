// The about dialog on real widgets: its texts on every showing, and the keys
// that close it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "viewer/ui/about_form.h"
#include "viewer/ui/tests/dialog_environment.h"
#include "viewer/ui/tests/find_control.h"

namespace {

using ui_testing::Find;

// The title and label are overwritten before each showing, so the checks pass only if showing the
// form sets them again. The second round catches texts set just once, in the constructor or at the
// first showing.
TEST(AboutForm, EveryShowingSetsCaptionAndText) {
  viewer_ui::TAboutForm form;
  for (int showing = 0; showing < 2; ++showing) {
    form.setWindowTitle("About");
    Find<QLabel>(form, "AboutText")->setText("AboutText");
    form.show();
    EXPECT_EQ(form.windowTitle(), "About RUV viewer");
    EXPECT_EQ(Find<QLabel>(form, "AboutText")->text(), "RUV Viewer v2.50");
    Find<QPushButton>(form, "OK")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
  }
}

// Escape normally rejects a QDialog. Here it must give Accepted, the same result as Enter and the
// OK button.
TEST(AboutForm, EnterAndEscapeClose) {
  viewer_ui::TAboutForm form;
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    form.show();
    form.activateWindow();
    dialog_testing::PressKey(&form, key);
    EXPECT_FALSE(form.isVisible()) << key;
    EXPECT_EQ(form.result(), QDialog::Accepted) << key;
  }
}

}  // namespace
