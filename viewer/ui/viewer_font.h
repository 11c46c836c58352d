// The one font of all the viewer's windows: the desktop's own typeface at the
// size whose lines are as tall as the design's font (13 pixels), so that
// every caption fits the places the design gives it.
#pragma once

#include <QFont>

namespace viewer_ui {

QFont ViewerFont();

// Makes ViewerFont the application's, for every window opened from now on:
// the main window, its dialogs, message boxes and file dialogs alike.
void UseViewerFont();

}  // namespace viewer_ui
