/*
 * Renders a widget through a paint engine that draws nothing and keeps each text item with its
 * position. PaintedTexts() builds the device and lets QPainter drive it; updateState() tracks the
 * transform that drawTextItem() then applies to the text's origin. TextIn() filters such a list by
 * rectangle.
 */
#include "viewer/ui/tests/painted_text.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace ui_testing {
namespace {

class TextRecorder final : public QPaintEngine {
 public:
  TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    // Other state changes leave the last transform in force.
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawPath(const QPainterPath&) override {}
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
  void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
  void drawTextItem(const QPointF& at, const QTextItem& item) override {
    texts.push_back({transform_.map(at), item.text()});
  }
  Type type() const override { return QPaintEngine::User; }

  std::vector<PaintedText> texts;

 private:
  QTransform transform_;
};

// A device of the widget's size and resolution that paints nothing but
// records the texts.
class TextDevice final : public QPaintDevice {
 public:
  TextDevice(QSize size, int dpi) : size_(size), dpi_(dpi) {}

  QPaintEngine* paintEngine() const override { return &engine_; }
  std::vector<PaintedText>& texts() { return engine_.texts; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      // At 96 dpi a width of 720 pixels is 190.5 mm, rounded to 191.
      case PdmWidthMM: return qRound(size_.width() * 25.4 / dpi_);
      case PdmHeightMM: return qRound(size_.height() * 25.4 / dpi_);
      case PdmNumColors: return 0;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return dpi_;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  QSize size_;
  int dpi_;
  // Mutable because paintEngine() is const but must hand out a non-const engine.
  mutable TextRecorder engine_;
};

}  // namespace

std::vector<PaintedText> PaintedTexts(QWidget& widget) {
  TextDevice device(widget.size(), widget.logicalDpiX());
  {
    // The inner block ends the painter before the texts are moved out and the device is destroyed.
    QPainter painter(&device);
    widget.render(&painter);
  }
  return std::move(device.texts());
}

QString TextIn(const std::vector<PaintedText>& texts, const QRect& area) {
  QStringList inside;
  for (const PaintedText& t : texts) {
    // Only the rounded baseline origin counts: a text that starts left of the area is left out
    // even if it reaches in.
    if (area.contains(t.at.toPoint())) inside << t.text;
  }
  return inside.join(' ');
}

}  // namespace ui_testing
