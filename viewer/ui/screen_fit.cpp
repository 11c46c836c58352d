#include "viewer/ui/screen_fit.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace viewer_ui {
namespace {

// The largest client size whose frame fits the available area.
QSize RoomForClient(const QWidget& window) {
  const QMargins frame = Frame(window);
  return AvailableArea(window).size().shrunkBy(frame);
}

}  // namespace

QMargins Frame(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle != nullptr ? handle->frameMargins() : QMargins();
}

QRect AvailableArea(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

QSize MinimumWithinScreen(const QWidget& window, QSize minimum) { return minimum.boundedTo(RoomForClient(window)); }

void KeepWithinScreen(QWidget& window) {
  const QSize room = RoomForClient(window);
  // A minimum the screen cannot show, the window's own or its layout's,
  // becomes what the screen shows.
  QSize minimum = window.minimumSize();
  if (window.layout() != nullptr) minimum = minimum.expandedTo(window.layout()->totalMinimumSize());
  if (minimum.width() > room.width() || minimum.height() > room.height()) {
    window.setMinimumSize(minimum.boundedTo(room));
  }
  if (window.width() > room.width() || window.height() > room.height()) window.resize(window.size().boundedTo(room));

  // A top-level window's position is its frame's.
  const QRect area = AvailableArea(window);
  const QRect outer(window.pos(), window.size().grownBy(Frame(window)));
  const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
  const int top = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
  window.move(left, top);
}

}  // namespace viewer_ui
