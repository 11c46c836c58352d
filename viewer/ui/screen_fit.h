// Every window on the screen it opens on: within the screen's available
// area (without the desktop's panels), its frame included, and never with a
// minimum size the screen cannot show.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace viewer_ui {

// The frame the window system draws around the client area; none before
// the window exists (a window manager tells it only once it framed it).
QMargins Frame(const QWidget& window);

// The available area of the screen `window` is on (the primary one before
// it has one).
QRect AvailableArea(const QWidget& window);

// `minimum` where the screen has room for it with the window's frame, else
// as much as it has.
QSize MinimumWithinScreen(const QWidget& window, QSize minimum);

// Shrinks `window` as far as its frame needs to fit the available area and
// moves it inside; its minimum size shrinks with it where the screen is
// smaller.
void KeepWithinScreen(QWidget& window);

}  // namespace viewer_ui
