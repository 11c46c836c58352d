// Ctrl+C at the terminal, the terminal closing and a polite kill (SIGINT,
// SIGHUP, SIGTERM) close the window as its close button does, so that its
// settings are written, instead of ending the program on the spot.
#pragma once

#include <QWidget>

namespace viewer_ui {

// Closes `window` from the event loop when one of those signals arrives;
// a signal before the loop runs is acted on once it does. Call once, after
// the application object exists. Does nothing on Windows.
void CloseOnTerminationSignals(QWidget& window);

}  // namespace viewer_ui
