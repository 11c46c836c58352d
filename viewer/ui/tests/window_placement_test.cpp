/*
 * Checks window placement as plain rectangle arithmetic, with no window shown. PlaceBeside is
 * given a main window, a frame size and a screen and must return the frame's top left corner;
 * ShowsOnScreen must tell whether a remembered rectangle is still reachable on the current
 * screens.
 */
#include "viewer/ui/window_placement.h"

#include <gtest/gtest.h>

namespace {

using viewer_ui::PlaceBeside;
using viewer_ui::ShowsOnScreen;

TEST(WindowPlacement, BesideWhereTheScreenHasRoom) {
  const QRect screen(0, 0, 1920, 1040);
  struct Case {
    const char* what;
    QRect main;
    QSize frame;
    QPoint expected;
  } cases[] = {
      {"to the right", QRect(100, 200, 720, 480), QSize(900, 640), QPoint(828, 200)},
      {"to the left, where the right has no room", QRect(1000, 100, 720, 480), QSize(900, 640), QPoint(92, 100)},
      {"moved up where the foot would cut it", QRect(100, 700, 720, 300), QSize(900, 640), QPoint(828, 400)},
      {"against the side with more room", QRect(500, 0, 720, 480), QSize(1300, 640), QPoint(620, 0)},
      {"against the left when it has more", QRect(1100, 0, 720, 480), QSize(1300, 640), QPoint(0, 0)},
      {"never beyond the screen's left", QRect(300, 0, 720, 480), QSize(2500, 640), QPoint(0, 0)},
  };
  // A gap of 8 pixels is expected: 100 + 720 + 8 = 828 on the right, 1000 - 900 - 8 = 92 on the
  // left. A frame that fits neither side may cover the main window: 1920 - 1300 = 620.
  for (const Case& c : cases) EXPECT_EQ(PlaceBeside(c.main, c.frame, screen), c.expected) << c.what;
  // A screen that does not start at 0.
  EXPECT_EQ(PlaceBeside(QRect(2000, 50, 720, 480), QSize(900, 640), QRect(1920, 30, 1920, 1050)), QPoint(2728, 50));
}

TEST(WindowPlacement, AKeptPlaceMustShowItsTitle) {
  const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  EXPECT_TRUE(ShowsOnScreen(QRect(100, 100, 900, 600), screens));
  EXPECT_TRUE(ShowsOnScreen(QRect(2500, 900, 900, 600), screens));   // on the second screen
  EXPECT_TRUE(ShowsOnScreen(QRect(-800, 10, 900, 600), screens));    // its right end shows
  EXPECT_FALSE(ShowsOnScreen(QRect(3300, 100, 900, 600), screens));  // a screen unplugged since
  EXPECT_FALSE(ShowsOnScreen(QRect(100, -500, 900, 600), screens));  // its title above the screen
  // Only 20 pixels remain here (-880 + 900), against 100 in the accepted case at -800.
  EXPECT_FALSE(ShowsOnScreen(QRect(-880, 10, 900, 600), screens));   // a sliver only
}

}  // namespace
