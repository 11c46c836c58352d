// Every caption of the four dialogs fits the place its design gives it, in
// the font the dialogs are shown in.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include "viewer/ui/about_form.h"
#include "viewer/ui/cfg_form.h"
#include "viewer/ui/colsetup_form.h"
#include "viewer/ui/filter_form.h"
#include "viewer/ui/tests/dialog_environment.h"

namespace {

void ExpectCaptionsFit(QDialog& dialog) {
  dialog.show();
  for (QWidget* widget : dialog.findChildren<QWidget*>()) {
    const auto* label = qobject_cast<QLabel*>(widget);
    const auto* button = qobject_cast<QAbstractButton*>(widget);
    const QString text = label != nullptr ? label->text() : button != nullptr ? button->text() : QString();
    if (text.isEmpty()) continue;
    // A button's hint holds the style's minimum width; its text and margins are what must fit.
    QString shown = text;
    shown.remove('&');
    const int needed = label != nullptr ? label->sizeHint().width() : widget->fontMetrics().horizontalAdvance(shown) + 12;
    EXPECT_LE(needed, widget->width())
        << dialog.objectName().toStdString() << ": " << text.toStdString();
    EXPECT_TRUE(dialog.rect().contains(QRect(widget->mapTo(&dialog, QPoint(0, 0)), widget->size())))
        << dialog.objectName().toStdString() << ": " << text.toStdString();
  }
  dialog.hide();
}

TEST(DialogCaptions, FitTheirControls) {
  dialog_testing::RecordingHost host;
  viewer_ui::TFilterForm filter;
  viewer_ui::TColumnsSetupForm columns;
  viewer_ui::TConfigForm config(host);
  viewer_ui::TAboutForm about;
  for (QDialog* dialog : std::initializer_list<QDialog*>{&filter, &columns, &config, &about}) {
    ExpectCaptionsFit(*dialog);
  }
  // The export's button caption is the longer one.
  columns.Prepare({}, viewer_view::ListKind::RepeatExport);
  ExpectCaptionsFit(columns);
}

}  // namespace
