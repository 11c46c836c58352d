/*
 * Lays out a centred, wrapping label above one OK button that accepts the dialog. The
 * constructor's title and label text are only placeholders: FormShow replaces both with the texts
 * the user reads, the version among them.
 */
#include "viewer/ui/about_form.h"

#include <QLabel>
#include <QPushButton>

#include "viewer/ui/design_scale.h"
#include "viewer/ui/ruvview_form.h"

namespace viewer_ui {

TAboutForm::TAboutForm(QWidget* parent) : DesignDialog("AboutForm", {333, 151}, parent) {
  setWindowTitle(QStringLiteral("About"));
  OK = new QPushButton(QStringLiteral("&OK"), this);
  OK->setObjectName(QStringLiteral("OK"));
  Place(OK, {129, 112, 75, 25});
  // As the default button it also answers the Enter key.
  OK->setDefault(true);
  AboutText = new QLabel(QStringLiteral("AboutText"), this);
  AboutText->setObjectName(QStringLiteral("AboutText"));
  Place(AboutText, {40, 16, 265, 81});
  AboutText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  AboutText->setWordWrap(true);
  connect(OK, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::FormShow() {
  setWindowTitle(QStringLiteral("About RUV viewer"));
  AboutText->setText(QStringLiteral("RUV Viewer v%1").arg(QLatin1String(kViewerVersion)));
}

}  // namespace viewer_ui
