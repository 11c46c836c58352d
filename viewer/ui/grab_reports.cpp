// grab-reports FOLDER OUT.png [KIND [bars|pie|inout [WIDTHxHEIGHT]]] [--font-size
// PT]: renders the Reports window over FOLDER, all accounts, into a PNG, for
// the README's picture (run it with QT_QPA_PLATFORM=offscreen). KIND is a report's name
// as ruvexport --report takes it (default category). OUT ending in .pdf or
// .svg saves the report or its chart as the window's buttons do instead.
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>

#include "viewer/ui/grab_options.h"
#include "viewer/ui/reports_form.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/view/settings_key.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QStringList args = application.arguments();
  viewer_ui::TakeFontSizeOption(args);
  if (args.size() < 3 || args.size() > 6) {
    std::fprintf(stderr, "usage: grab-reports FOLDER OUT.png [KIND [bars|pie|inout [WIDTHxHEIGHT]]]\n");
    return 2;
  }
  const auto kind = viewer_view::ReportKindNamed(args.size() > 3 ? args[3].toStdString() : "category");
  if (!kind) {
    std::fprintf(stderr, "grab-reports: no report named %s\n", qPrintable(args[3]));
    return 2;
  }
  viewer_ui::UnattendedHost host("grab-reports");
  viewer_view::MemorySettingsKey settings;
  settings.WriteText("LastAccount", viewer_ui::kAllName);
  viewer_ui::TMVForm form(host, {.settings = &settings, .palm_desktop_file = {}, .start_path = args[1]});
  form.findChild<QAction*>(QStringLiteral("ReportsAction"))->trigger();
  auto& reports = *form.findChild<viewer_ui::TReportsForm*>(QStringLiteral("ReportsForm"));
  const auto pick = [&](const char* name, int index) {
    auto* box = reports.findChild<QComboBox*>(QString::fromLatin1(name));
    box->setCurrentIndex(index);
    emit box->activated(index);
  };
  pick("Grouping", static_cast<int>(*kind));
  if (args.size() > 4 && args[4] == QLatin1String("pie")) {
    pick("ChartKind", static_cast<int>(viewer_ui::ChartStyle::Pie));
  }
  if (args.size() > 4 && args[4] == QLatin1String("inout")) {
    pick("ChartKind", static_cast<int>(viewer_ui::ChartStyle::InAndOut));
  }
  if (args.size() > 5) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(args[5]);
    if (m.hasMatch()) reports.resize(m.captured(1).toInt(), m.captured(2).toInt());
  }
  QApplication::processEvents();
  if (args[2].endsWith(QLatin1String(".pdf")) || args[2].endsWith(QLatin1String(".svg"))) {
    host.save_as = args[2];
    const bool pdf = args[2].endsWith(QLatin1String(".pdf"));
    reports.findChild<QPushButton*>(pdf ? QStringLiteral("SavePdfBtn") : QStringLiteral("SaveSvgBtn"))->click();
    return host.messages == 0 ? 0 : 1;
  }
  if (!reports.grab().save(args[2])) {
    std::fprintf(stderr, "grab-reports: could not write %s\n", qPrintable(args[2]));
    return 1;
  }
  return 0;
}
