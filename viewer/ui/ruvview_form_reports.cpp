// The main window's way into the Reports window: the command that opens it
// and the notice of every change of the list it reports on.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QTableView>

#include "viewer/ui/reports_form.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/screen_fit.h"
#include "viewer/ui/window_placement.h"

namespace viewer_ui {

void TMVForm::AddReportsCommand() {
  ReportsAction = new QAction(QStringLiteral("&Reports..."), this);
  ReportsAction->setObjectName(QStringLiteral("ReportsAction"));
  // Ctrl+R is Refresh on GNOME, XFCE, MATE and Cinnamon, Reload on KDE; no
  // desktop's standard keys take this one.
  ReportsAction->setShortcut(kReportsKeys);
  addAction(ReportsAction);  // the shortcut works wherever the focus is in the window
  connect(ReportsAction, &QAction::triggered, this, [this] { ShowReports(); });
}

void TMVForm::ShowReports() {
  if (ReportsForm == nullptr) {
    ReportsForm = new TReportsForm(*data_, host_, this);
    PlaceReports();
  }
  ReportsFollow();
  ReportsForm->show();
  ReportsForm->raise();
  ReportsForm->activateWindow();
}

void TMVForm::PlaceReports() {
  QList<QRect> screens;
  for (const QScreen* s : QGuiApplication::screens()) screens.append(s->availableGeometry());
  if (reports_place_ && ShowsOnScreen(reports_place_->geometry, screens)) {
    ReportsForm->resize(reports_place_->geometry.size());
    ReportsForm->move(reports_place_->geometry.topLeft());
    if (reports_place_->maximised) ReportsForm->setWindowState(Qt::WindowMaximized);
    return;
  }
  // Its frame will be as this one's.
  const QSize frame_size = ReportsForm->size().grownBy(Frame(*this));
  ReportsForm->move(PlaceBeside(frameGeometry(), frame_size, screen()->availableGeometry()));
}

void TMVForm::ReportsFollow() {
  if (ReportsForm != nullptr) ReportsForm->Follow(CurrentState());
}

}  // namespace viewer_ui
