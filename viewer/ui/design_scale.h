// The one scale and font of all the viewer's windows. The design was drawn
// for a desktop font of 9 points (Qt's own where a desktop sets none); a
// user who sets a larger one gets every design rectangle and the design
// font multiplied by one factor, the user's size over 9 points (never below
// 1), so that captions fit their places at every size. Controls are placed
// through Place, which keeps each one's design rectangle, so that a change
// of the font places them again at the new scale.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace viewer_ui {

// The design's reference: at this size of the user's font the windows are
// exactly as designed.
inline constexpr double kDesignPointSize = 9.0;

// The largest of the designed forms, the main window's minimum client area.
// The scale grows no further than this fits the screen: a window the screen
// cannot hold would lay its controls over each other.
inline constexpr QSize kLargestDesign{720, 460};

// The factor now in force, 1 before FollowUserFont.
double DesignScale();
// The factor for a user's font of `font` on the primary screen: the user's
// size over 9 points, as far as kLargestDesign fits the screen's available
// area, and never below 1.
double DesignScaleFor(const QFont& font);

// Design pixels to the screen's at the current scale, and back (rounded, so
// that a width taken back and forth stays the same).
int DesignToPixels(int design);
int PixelsToDesign(int pixels);
QSize DesignToPixels(QSize design);
// The rectangle's edges scaled, so that controls that meet in the design
// still meet, and none overlaps its neighbour.
QRect DesignToPixels(const QRect& design);

// The design font, "MS Sans Serif" of 13 pixels, at `scale`: `user`'s
// typeface at the largest size whose lines are no taller than 13 × scale
// pixels and whose digits no wider than 6 × scale, so that every caption
// fits its place and the design's columns hold the figures they were made
// for.
QFont DesignFont(const QFont& user, double scale);

// From now on the application's font is the design font at the scale of the
// user's font: the application's font now, and every font the desktop (or
// anyone) sets as the application's later. Every window then gets a font
// change event, on which it places its controls again. Idempotent.
void FollowUserFont();

// Places `control` at `design` (relative to its parent) at the current
// scale. A field or button whose style needs more height than that gets it,
// centred on its place, as far as it does not reach into another control:
// a form places its controls again (PlaceAgain) once all exist.
void Place(QWidget* control, const QRect& design);
// Places every control below `root` that Place placed, at the current scale.
void PlaceAgain(QWidget& root);

}  // namespace viewer_ui
