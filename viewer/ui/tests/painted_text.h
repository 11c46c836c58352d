// What a widget shows as text: it is painted onto a device that keeps every
// text the painter draws, where it draws it, so that a test asserts on what
// the user sees rather than on the model behind it.
#pragma once

#include <vector>

#include <QPointF>
#include <QRect>
#include <QString>

class QWidget;

namespace ui_testing {

struct PaintedText {
  QPointF at;  // the text's baseline origin, in the widget's coordinates
  QString text;
};

std::vector<PaintedText> PaintedTexts(QWidget& widget);

// The texts painted inside `area`, joined by spaces in painting order.
QString TextIn(const std::vector<PaintedText>& texts, const QRect& area);

}  // namespace ui_testing
