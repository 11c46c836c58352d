#include "viewer/ui/window_placement.h"

#include <algorithm>

namespace viewer_ui {
namespace {

// Between two windows side by side.
constexpr int kGap = 8;
// What of a window must show to be found and moved again.
constexpr int kLeastShownWidth = 100;
constexpr int kLeastShownHeight = 40;

}  // namespace

QPoint PlaceBeside(const QRect& beside, const QSize& frame_size, const QRect& available) {
  const int right = beside.right() + 1 + kGap;
  const int left = beside.left() - kGap - frame_size.width();
  int x = 0;
  if (right + frame_size.width() <= available.right() + 1) {
    x = right;
  } else if (left >= available.left()) {
    x = left;
  } else if (available.right() - beside.right() >= beside.left() - available.left()) {
    x = available.right() + 1 - frame_size.width();
  } else {
    x = available.left();
  }
  x = std::max(x, available.left());
  const int y = std::max(available.top(), std::min(beside.top(), available.bottom() + 1 - frame_size.height()));
  return {x, y};
}

bool ShowsOnScreen(const QRect& frame, const QList<QRect>& screens) {
  // The title bar's strip is what a user takes a window by.
  const QRect title(frame.topLeft(), QSize(frame.width(), kLeastShownHeight));
  return std::any_of(screens.begin(), screens.end(), [&](const QRect& screen) {
    const QRect shown = screen.intersected(title);
    return shown.width() >= std::min(kLeastShownWidth, frame.width()) && shown.height() >= kLeastShownHeight / 2;
  });
}

}  // namespace viewer_ui
