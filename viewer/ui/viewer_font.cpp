#include "viewer/ui/viewer_font.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

namespace viewer_ui {
namespace {
// The design's font, "MS Sans Serif" of height 13: its lines are 13 pixels
// and its digits 6 wide. The design's column widths hold figures of that
// width; a wider typeface at the same height would show them as ###.
constexpr int kDesignLineHeight = 13;
constexpr int kDesignDigitWidth = 6;
constexpr int kSmallestPixels = 8;
}  // namespace

QFont ViewerFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  int pixels = kDesignLineHeight;
  font.setPixelSize(pixels);
  const auto too_large = [&] {
    const QFontMetrics metrics(font);
    return metrics.height() > kDesignLineHeight || metrics.horizontalAdvance(QLatin1Char('0')) > kDesignDigitWidth;
  };
  while (pixels > kSmallestPixels && too_large()) font.setPixelSize(--pixels);
  return font;
}

void UseViewerFont() { QApplication::setFont(ViewerFont()); }

}  // namespace viewer_ui
