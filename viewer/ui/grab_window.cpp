// grab-window FOLDER OUT.png [WIDTHxHEIGHT | maximised] [--precision N]
// [--fit] [--columns TITLE,...] [--sort TITLE[,descending]] [--font-size PT]:
// renders the main window on FOLDER into a PNG, for the README's pictures
// (run it with QT_QPA_PLATFORM=offscreen). Settings are left alone: the
// window starts as on a first run, with N decimals when given, the list's
// columns by their titles in the columns dialog, and sorted by one of them;
// --fit fits the columns of numbers and dates to their texts, as a double
// click on their header dividers does; --font-size gives the desktop's font
// PT points. An empty FOLDER opens nothing, as a first start with no backup
// to open.
#include <cstdio>

#include <QApplication>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>

#include "viewer/ui/grab_options.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/transaction_model.h"
#include "viewer/view/columns.h"
#include "viewer/view/list_order.h"
#include "viewer/view/settings_key.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QStringList args = application.arguments();
  viewer_view::MemorySettingsKey settings;
  if (const qsizetype option = args.indexOf(QStringLiteral("--precision")); option >= 0 && option + 1 < args.size()) {
    settings.WriteInteger("Precision", args[option + 1].toInt());
    args.remove(option, 2);
  }
  if (const qsizetype option = args.indexOf(QStringLiteral("--columns")); option >= 0 && option + 1 < args.size()) {
    viewer_view::ColumnList list;
    for (const QString& title : args[option + 1].split(',')) {
      const std::int32_t row = viewer_view::FindColumnByTitle(title.toStdString());
      if (row >= 0) list.Insert(-1, {1, 1, viewer_view::ColumnCatalogue[row].id, -viewer_view::ColumnCatalogue[row].default_width});
    }
    viewer_view::WriteColumnList(settings, "Columns", list);
    args.remove(option, 2);
  }
  if (const qsizetype option = args.indexOf(QStringLiteral("--sort")); option >= 0 && option + 1 < args.size()) {
    const QStringList sort = args[option + 1].split(',');
    const std::int32_t row = viewer_view::FindColumnByTitle(sort.value(0).toStdString());
    viewer_view::ListSorts sorts;
    if (row >= 0) sorts.ordinary = {viewer_view::ColumnCatalogue[row].id, sort.value(1) == QLatin1String("descending")};
    viewer_view::WriteListSorts(settings, sorts);
    args.remove(option, 2);
  }
  const bool fit = args.removeAll(QStringLiteral("--fit")) > 0;
  viewer_ui::TakeFontSizeOption(args);
  if (args.size() < 3 || args.size() > 4) {
    std::fprintf(stderr, "usage: grab-window FOLDER OUT.png [WIDTHxHEIGHT | maximised] [--precision N] [--fit]"
                         " [--columns TITLE,...] [--sort TITLE[,descending]] [--font-size PT]\n");
    return 2;
  }
  viewer_ui::UnattendedHost host("grab-window");
  viewer_ui::FormOptions options{.settings = &settings, .palm_desktop_file = {}};
  if (!args[1].isEmpty()) options.start_path = args[1];
  viewer_ui::TMVForm form(host, options);
  const QString size = args.size() == 4 ? args[3] : QString();
  if (size == QLatin1String("maximised")) {
    form.showMaximized();
  } else {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(size);
    if (m.hasMatch()) form.resize(m.captured(1).toInt(), m.captured(2).toInt());
    form.show();
  }
  QApplication::processEvents();
  if (fit) {
    auto* list = form.findChild<QTableView*>(QStringLiteral("List"));
    for (int column = 0; column < list->model()->columnCount(); ++column) {
      if (list->model()->index(0, column).data(viewer_ui::TransactionModel::kFigureRole).toBool()) {
        emit list->horizontalHeader()->sectionHandleDoubleClicked(column);
      }
    }
    QApplication::processEvents();  // the scroll bars follow
  }
  if (!form.grab().save(args[2])) {
    std::fprintf(stderr, "grab-window: could not write %s\n", qPrintable(args[2]));
    return 1;
  }
  return 0;
}
