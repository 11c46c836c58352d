// ruvview2 [PATH]: the viewer's window. Without PATH it opens the backup
// folder of the handheld user who synchronised last; PATH names a database
// file or a backup folder to open instead.
#include <cstdio>
#include <exception>

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include "viewer/ui/close_on_signal.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/ui_host.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

QStringList Arguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(QString::fromLocal8Bit(argv[i]));
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName(QStringLiteral("ruvview2"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(viewer_ui::kViewerVersion));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Shows the transactions of a RUV handheld's backup. Without PATH it opens the backup folder of the\n"
      "user who synchronised last (Palm Desktop's LastUserDir).\n"
      "Settings: RUVViewer2.conf in your configuration folder ($XDG_CONFIG_HOME, else ~/.config)."));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("PATH"),
                               QStringLiteral("A database file (ruv_w_db.pdb, ruvdb.pdb) or a backup folder to open."),
                               QStringLiteral("[PATH]"));

  // --help and --version answer before the application object exists, so
  // that they need no display.
  const QStringList raw = Arguments(argc, argv);
  for (const QString& arg : raw.mid(1)) {
    if (arg == QLatin1String("-h") || arg == QLatin1String("--help") || arg == QLatin1String("--help-all")) {
      // Without an application object the parser cannot name the program.
      Print(stdout, parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("ruvview2")));
      return 0;
    }
    if (arg == QLatin1String("-v") || arg == QLatin1String("--version")) {
      Print(stdout, QStringLiteral("ruvview2 %1\n").arg(QCoreApplication::applicationVersion()));
      return 0;
    }
  }

  // The application takes its own options (-platform, ...) out of the arguments.
  QApplication application(argc, argv);
  if (!parser.parse(QApplication::arguments())) {
    Print(stderr, QStringLiteral("ruvview2: %1\n").arg(parser.errorText()));
    return 2;
  }
  const QStringList paths = parser.positionalArguments();
  if (paths.size() > 1) {
    Print(stderr, QStringLiteral("ruvview2: one PATH at most\n"));
    return 2;
  }
  viewer_ui::FormOptions options;
  if (!paths.isEmpty()) {
    if (!QFileInfo::exists(paths.front())) {
      Print(stderr, QStringLiteral("ruvview2: no such file or folder: %1\n").arg(paths.front()));
      return 2;
    }
    options.start_path = paths.front();
  }

  viewer_ui::QtUiHost host;
  try {
    // The main window is complete, its folder opened, before anything else exists.
    viewer_ui::TMVForm form(host, options);
    viewer_ui::CloseOnTerminationSignals(form);
    form.show();
    application.exec();
  } catch (const std::exception& error) {
    host.ShowMessage(nullptr, QCoreApplication::applicationName(), QString::fromLocal8Bit(error.what()),
                     viewer_ui::MessageKind::Error);
  }
  return 0;
}
