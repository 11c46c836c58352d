/*
 * Collects a search text and passes it with a direction to the owner's callback, which does the
 * searching. Typing, both buttons and outside callers all go through Find, so the status line
 * always reflects the latest search. Hiding the window stores its place, and Open puts it back
 * there before showing it.
 */
#include "viewer/ui/find_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHideEvent>
#include <QVBoxLayout>

#include "viewer/ui/design_scale.h"
#include "viewer/ui/focus_marks.h"
#include "viewer/ui/screen_fit.h"

namespace viewer_ui {

TFindForm::TFindForm(std::function<bool(const QString&, FindStep)> find, QWidget* parent)
    : QDialog(parent, Qt::Tool), find_(std::move(find)) {
  setObjectName(QStringLiteral("FindForm"));
  setWindowTitle(QStringLiteral("Find"));
  auto* label = new QLabel(QStringLiteral("Fi&nd:"), this);
  FindText = new QLineEdit(this);
  FindText->setObjectName(QStringLiteral("FindText"));
  FindText->setMinimumWidth(DesignToPixels(200));
  label->setBuddy(FindText);
  FindNext = new QPushButton(QStringLiteral("Ne&xt"), this);  // n is Find's
  FindNext->setObjectName(QStringLiteral("FindNext"));
  FindNext->setDefault(true);  // Enter finds the next row
  FindPrevious = new QPushButton(QStringLiteral("&Previous"), this);
  FindPrevious->setObjectName(QStringLiteral("FindPrevious"));
  // Keeps Enter on Next even while this button has the focus.
  FindPrevious->setAutoDefault(false);
  FindStatus = new QLabel(this);
  FindStatus->setObjectName(QStringLiteral("FindStatus"));
  FindStatus->hide();

  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(FindText, 1);
  row->addWidget(FindNext);
  row->addWidget(FindPrevious);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(FindStatus);
  // Lets the window grow and shrink by itself as the status line appears and goes.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  ShowFocusFromTheStart(*this);
  // textEdited fires for the user's typing only, so setting the text from code would start no
  // search.
  connect(FindText, &QLineEdit::textEdited, this, [this] { Find(FindStep::FromCurrent); });
  connect(FindNext, &QPushButton::clicked, this, [this] { Find(FindStep::Next); });
  connect(FindPrevious, &QPushButton::clicked, this, [this] { Find(FindStep::Previous); });
}

void TFindForm::hideEvent(QHideEvent* event) {
  // Back to the list the search moved through.
  if (!event->spontaneous()) {
    // A spontaneous hide comes from the window system, as when minimising, and must neither store
    // a place nor move the focus.
    place_ = geometry().topLeft();
    if (parentWidget() != nullptr) parentWidget()->activateWindow();
  }
  QDialog::hideEvent(event);
}

void TFindForm::Open() {
  // Where it was left: the window manager's frame would move it otherwise.
  if (place_) setGeometry(QRect(*place_, size()));
  show();
  KeepWithinScreen(*this);
  raise();
  activateWindow();
  FindText->setFocus(Qt::ShortcutFocusReason);
  FindText->selectAll();
}

QString TFindForm::Text() const { return FindText->text(); }

// An empty text counts as found without asking the owner, so clearing the field also clears the
// message. The callback must not be empty, as calling it would throw.
void TFindForm::Find(FindStep step) {
  const QString text = FindText->text();
  const bool found = text.isEmpty() || find_(text, step);
  FindStatus->setText(found ? QString() : QStringLiteral("No row holds \"%1\".").arg(text));
  FindStatus->setVisible(!found);
}

}  // namespace viewer_ui
