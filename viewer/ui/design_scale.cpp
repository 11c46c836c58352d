#include "viewer/ui/design_scale.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

namespace viewer_ui {
namespace {

// The design's font, "MS Sans Serif" of height 13: its lines are 13 pixels
// and its digits 6 wide. The design's column widths hold figures of that
// width; a wider typeface at the same height would show them as ###.
constexpr int kDesignLineHeight = 13;
constexpr int kDesignDigitWidth = 6;
constexpr int kSmallestPixels = 8;

// Where Place keeps a control's design rectangle.
constexpr char kDesignRectProperty[] = "ruv_design_rect";

double current_scale = 1;

// Sets the design font as the application's whenever the application's font
// becomes another: that one is the user's.
class UserFontFollower final : public QObject {
 public:
  using QObject::QObject;

  void Apply(const QFont& user) {
    current_scale = DesignScaleFor(user);
    applying_ = true;
    QApplication::setFont(DesignFont(user, current_scale));
    applying_ = false;
    // Qt tells the widgets at its next turn; the windows being built now
    // would make their controls in the old font.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationFontChange);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The application hears of its new font before any widget does, so the
    // widgets are placed once, at the new scale.
    if (watched == qApp && event->type() == QEvent::ApplicationFontChange && !applying_) Apply(QApplication::font());
    return false;
  }

 private:
  bool applying_ = false;
};

// Made once per application object.
QPointer<UserFontFollower> follower;

double PointSize(const QFont& font) {
  if (font.pointSizeF() > 0) return font.pointSizeF();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
  return font.pixelSize() * 72.0 / dpi;
}

// Fields and buttons are drawn by the style, which may need more height
// than the design gives them; labels and check boxes draw their text as it
// fits, and boxes and lists hold what their place holds.
bool TakesTheStylesHeight(const QWidget& control) {
  return qobject_cast<const QLabel*>(&control) == nullptr && qobject_cast<const QCheckBox*>(&control) == nullptr &&
         qobject_cast<const QRadioButton*>(&control) == nullptr &&
         qobject_cast<const QGroupBox*>(&control) == nullptr &&
         qobject_cast<const QAbstractScrollArea*>(&control) == nullptr;
}

// The room, in design pixels, between `design` and the nearest control
// above it and below it that shares columns with it; to the parent's edge
// above when there is none (below, the parent may grow: no limit).
struct Room {
  int above;
  std::optional<int> below;
  bool shared_above = false;
};

Room RoomAround(const QWidget& control, const QRect& design) {
  Room room{design.top(), std::nullopt};
  const QWidget* parent = control.parentWidget();
  if (parent == nullptr) return room;
  for (const QObject* child : parent->children()) {
    const auto* sibling = qobject_cast<const QWidget*>(child);
    if (sibling == nullptr || sibling == &control) continue;
    const QVariant other = sibling->property(kDesignRectProperty);
    if (!other.isValid()) continue;
    const QRect r = other.toRect();
    if (r.right() < design.left() || r.left() > design.right()) continue;
    if (r.bottom() < design.top() && design.top() - r.bottom() - 1 <= room.above) {
      room.above = design.top() - r.bottom() - 1;
      room.shared_above = true;
    }
    if (r.top() > design.bottom()) {
      const int gap = r.top() - design.bottom() - 1;
      room.below = room.below ? std::min(*room.below, gap) : gap;
    }
  }
  return room;
}

// A field whose style needs more height than the design gives it grows,
// centred on its place, into half the room that it shares with a control
// above or below (the other half is that control's), and into all the room
// up to its parent's edge.
QRect Placed(const QWidget& control, const QRect& design) {
  QRect place = DesignToPixels(design);
  const int extra = TakesTheStylesHeight(control) ? control.minimumSizeHint().height() - place.height() : 0;
  if (extra <= 0) return place;
  const Room room = RoomAround(control, design);
  const int up_limit = DesignToPixels(room.above) / (room.shared_above ? 2 : 1);
  const int down_limit = room.below ? DesignToPixels(*room.below) / 2 : extra;
  int up = std::min(extra / 2, up_limit);
  const int down = std::min(extra - up, down_limit);
  up = std::min(extra - down, up_limit);
  place.setTop(place.top() - up);
  place.setBottom(place.bottom() + down);
  return place;
}

}  // namespace

double DesignScale() { return current_scale; }

double DesignScaleFor(const QFont& font) {
  double scale = PointSize(font) / kDesignPointSize;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize room = screen->availableGeometry().size();
    scale = std::min({scale, static_cast<double>(room.width()) / kLargestDesign.width(),
                      static_cast<double>(room.height()) / kLargestDesign.height()});
  }
  return std::max(1.0, scale);
}

int DesignToPixels(int design) { return static_cast<int>(std::lround(design * current_scale)); }

int PixelsToDesign(int pixels) { return static_cast<int>(std::lround(pixels / current_scale)); }

QSize DesignToPixels(QSize design) { return {DesignToPixels(design.width()), DesignToPixels(design.height())}; }

QRect DesignToPixels(const QRect& design) {
  const int left = DesignToPixels(design.left());
  const int top = DesignToPixels(design.top());
  return {left, top, DesignToPixels(design.left() + design.width()) - left,
          DesignToPixels(design.top() + design.height()) - top};
}

QFont DesignFont(const QFont& user, double scale) {
  QFont font = user;
  const double line_height = kDesignLineHeight * scale;
  const double digit_width = kDesignDigitWidth * scale;
  int pixels = static_cast<int>(std::floor(line_height));
  font.setPixelSize(pixels);
  const auto too_large = [&] {
    const QFontMetrics metrics(font);
    return metrics.height() > line_height || metrics.horizontalAdvance(QLatin1Char('0')) > digit_width;
  };
  while (pixels > kSmallestPixels && too_large()) font.setPixelSize(--pixels);
  return font;
}

void FollowUserFont() {
  if (follower != nullptr) return;
  follower = new UserFontFollower(qApp);
  qApp->installEventFilter(follower);
  follower->Apply(QApplication::font());
}

void Place(QWidget* control, const QRect& design) {
  control->setProperty(kDesignRectProperty, design);
  control->setGeometry(Placed(*control, design));
}

void PlaceAgain(QWidget& root) {
  for (QWidget* control : root.findChildren<QWidget*>()) {
    const QVariant design = control->property(kDesignRectProperty);
    if (design.isValid()) control->setGeometry(Placed(*control, design.toRect()));
  }
}

}  // namespace viewer_ui
