#include "viewer/ui/design_dialog.h"

#include <algorithm>

#include <QShowEvent>

#include "viewer/ui/design_scale.h"
#include "viewer/ui/focus_marks.h"
#include "viewer/ui/screen_fit.h"

namespace viewer_ui {

DesignDialog::DesignDialog(const char* name, QSize client_size, QWidget* parent)
    : QDialog(parent), client_size_(client_size) {
  FollowUserFont();
  setObjectName(QString::fromLatin1(name));
  setFixedSize(DesignToPixels(client_size_));
  ShowFocusFromTheStart(*this);
}

void DesignDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    setFixedSize(DesignToPixels(client_size_));
    PlaceAgain(*this);
  }
}

void DesignDialog::showEvent(QShowEvent* event) {
  // A restore from minimised is the window system's, not a new opening.
  if (!event->spontaneous()) {
    PlaceAgain(*this);  // with all its controls made, each beside its neighbours
    FormShow();
    const QWidget& opener = parentWidget() != nullptr ? *parentWidget() : *this;
    const QRect area = AvailableArea(opener);
    QRect place(QPoint(), size());
    place.moveCenter(area.center());
    // Where the screen is smaller, its top left corner stays in sight.
    place.moveTo(std::max(place.x(), area.x()), std::max(place.y(), area.y()));
    setGeometry(place);
    // Qt would return to the field used last.
    QWidget* first = nextInFocusChain();
    while (first != this &&
           !((first->focusPolicy() & Qt::TabFocus) && first->isEnabled() && first->isVisibleTo(this))) {
      first = first->nextInFocusChain();
    }
    if (first != this) first->setFocus(Qt::TabFocusReason);
  }
  QDialog::showEvent(event);
}

}  // namespace viewer_ui
