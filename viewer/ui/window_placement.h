// Where a window of the viewer opens beside the main window, and whether a
// place kept from an earlier run still shows on one of today's screens.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace viewer_ui {

// The top left corner of a window whose frame is `frame_size`, beside the
// window framed by `beside`, within a screen's `available` area: to its
// right where there is room, else to its left, else against the screen's
// side that leaves more of it in sight; level with it, moved up where the
// screen's foot would cut it.
QPoint PlaceBeside(const QRect& beside, const QSize& frame_size, const QRect& available);

// Whether enough of the frame `frame` lies on one of the `screens`
// (available areas) to be seen and taken by its title.
bool ShowsOnScreen(const QRect& frame, const QList<QRect>& screens);

}  // namespace viewer_ui
