/*
 * Delivers a key press and then its release to a widget synchronously, so both have been handled
 * when the call returns.
 */
#include "viewer/ui/tests/dialog_environment.h"

#include <QApplication>
#include <QKeyEvent>

namespace dialog_testing {

void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(widget, &release);
}

}  // namespace dialog_testing
