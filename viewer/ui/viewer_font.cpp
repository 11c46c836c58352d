#include "viewer/ui/viewer_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

namespace viewer_ui {
namespace {
// The design's font, "MS Sans Serif" of height 13: its lines are 13 pixels.
constexpr int kDesignLineHeight = 13;
constexpr int kSmallestPixels = 8;
}  // namespace

QFont ViewerFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  int pixels = kDesignLineHeight;
  font.setPixelSize(pixels);
  while (pixels > kSmallestPixels && QFontMetrics(font).height() > kDesignLineHeight) {
    font.setPixelSize(--pixels);
  }
  return font;
}

void UseViewerFont() { QApplication::setFont(ViewerFont()); }

}  // namespace viewer_ui
