/*
 * Makes the keyboard focus visible in two independent ways. One is an event filter that sets Qt's
 * keyboard focus attribute on a window at each showing. The other is a transparent child widget
 * that follows its control's size and focus and paints a ring along the edge. Both helpers are
 * children of the widget they serve, which deletes them.
 */
#include "viewer/ui/focus_marks.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include "viewer/ui/design_scale.h"

namespace viewer_ui {
namespace {

constexpr double kMinimumContrast = 3.0;
constexpr int kRingWidth = 2;  // design pixels

// WCAG's relative luminance and contrast ratio.
double Luminance(const QColor& colour) {
  const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

// Runs from 1 for equal luminance to 21 for black and white, (1 + 0.05) / (0 + 0.05), in either
// order of the colours.
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Lies over its control, drawing nothing but the ring, and lets every
// mouse event through.
class FocusRing final : public QWidget {
 public:
  explicit FocusRing(QWidget& control) : QWidget(&control), control_(control) {
    setObjectName(QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Nothing fills the middle, so the control shows through inside the ring.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    control.installEventFilter(this);
    // The control may have the focus already, and then no FocusIn would come to show the ring.
    Follow();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &control_) {
      switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
        case QEvent::ChildAdded:  // a scroll bar or a header would lie over the ring
          Follow();
          break;
        default: break;
      }
    }
    return QWidget::eventFilter(watched, event);
  }

  void paintEvent(QPaintEvent*) override {
    const QPalette& palette = control_.palette();
    const QColor highlight = palette.color(QPalette::Highlight);
    // It lies on the frame, between the window's background and the list's.
    const double contrast = std::min(Contrast(highlight, palette.color(QPalette::Window)),
                                     Contrast(highlight, palette.color(QPalette::Base)));
    // The weaker of the two contrasts decides: 4.5 and 2.8 give 2.8, below 3, so the text colour
    // is used.
    const QColor ring = contrast >= kMinimumContrast
                            ? highlight
                            : palette.color(QPalette::WindowText);
    const int width = std::max(kRingWidth, DesignToPixels(kRingWidth));
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), width), ring);
    // QRect's bottom is the last row inside: at height 100 and width 2 it is 99, and the strip
    // starts at 98.
    painter.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), ring);
    painter.fillRect(QRect(r.left(), r.top(), width, r.height()), ring);
    painter.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), ring);
  }

 private:
  // Raising comes last in each update, since a child added later is stacked above the ring.
  void Follow() {
    setGeometry(control_.rect());
    setVisible(control_.hasFocus());
    raise();
  }

  QWidget& control_;
};

}  // namespace

void ShowFocusFromTheStart(QWidget& window) {
  // Qt clears the mark as a window shows; it is set again then.
  class OnEveryShow final : public QObject {
   public:
    using QObject::QObject;

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Show) static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
      return false;
    }
  };
  const QString name = QStringLiteral("ShowFocusFromTheStart");
  // A second call must not add a second filter. Only direct children count, because a child window
  // may hold a filter of its own, which does nothing for this one.
  if (window.findChild<QObject*>(name, Qt::FindDirectChildrenOnly) == nullptr) {
    auto* filter = new OnEveryShow(&window);
    filter->setObjectName(name);
    window.installEventFilter(filter);
  }
  // Covers a window that is already showing.
  window.setAttribute(Qt::WA_KeyboardFocusChange);
}

// The control owns the ring. Each call adds another, so call this once for a control.
void MarkFocusPlainly(QWidget& control) { new FocusRing(control); }

}  // namespace viewer_ui
