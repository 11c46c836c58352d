#include "viewer/ui/design_dialog.h"

#include <QScreen>
#include <QShowEvent>

namespace viewer_ui {

DesignDialog::DesignDialog(const char* name, QSize client_size, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromLatin1(name));
  setFixedSize(client_size);
}

void DesignDialog::showEvent(QShowEvent* event) {
  // A restore from minimised is the window system's, not a new opening.
  if (!event->spontaneous()) {
    FormShow();
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : this->screen();
    if (screen != nullptr) {
      QRect place(QPoint(), size());
      place.moveCenter(screen->availableGeometry().center());
      setGeometry(place);
    }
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
