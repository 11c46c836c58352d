// The main window's way into the Reports window: the command that opens it
// and the notice of every change of the list it reports on.
#include <QAction>
#include <QTableView>

#include "viewer/ui/reports_form.h"
#include "viewer/ui/ruvview_form.h"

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
  if (ReportsForm == nullptr) ReportsForm = new TReportsForm(*data_, host_, this);
  ReportsFollow();
  ReportsForm->show();
  ReportsForm->raise();
  ReportsForm->activateWindow();
}

void TMVForm::ReportsFollow() {
  if (ReportsForm != nullptr) ReportsForm->Follow(CurrentState());
}

}  // namespace viewer_ui
