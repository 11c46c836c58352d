// The one font of all the viewer's windows: the desktop's own typeface at the
// largest size whose lines are no taller than the design font's (13 pixels)
// and whose digits no wider (6), so that every caption fits the places the
// design gives it and the design's columns hold the figures they were made for.
#pragma once

#include <QFont>

namespace viewer_ui {

QFont ViewerFont();

// Makes ViewerFont the application's, for every window opened from now on:
// the main window, its dialogs, message boxes and file dialogs alike.
void UseViewerFont();

}  // namespace viewer_ui
