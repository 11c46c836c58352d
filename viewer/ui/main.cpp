// ruvview2 [PATH]: the viewer's window. Without PATH it opens the backup
// folder of the handheld user who synchronised last; PATH names a database
// file or a backup folder to open instead.
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QCommandLineParser>

#include "viewer/ui/close_on_signal.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/ui_host.h"
#include "viewer/view/path_bytes.h"

namespace {

// Exit codes.
constexpr int kSuccess = 0;
constexpr int kFailed = 1;    // a PATH that cannot be opened, an error that ended the window
constexpr int kBadUsage = 2;  // an unknown option, more than one PATH

// Paths in `text` are shown with the bytes they were given.
void Print(std::FILE* stream, const QString& text) {
  const std::string bytes = viewer_view::MessageBytes(text);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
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
      return kSuccess;
    }
    if (arg == QLatin1String("-v") || arg == QLatin1String("--version")) {
      Print(stdout, QStringLiteral("ruvview2 %1\n").arg(QCoreApplication::applicationVersion()));
      return kSuccess;
    }
  }

#ifdef SIGXFSZ
  // A write over the file-size limit (an export, the settings) then fails
  // and is reported, rather than ending the window without a word.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // The application takes its own options (-platform, ...) out of argc and
  // argv; what is left is read with its bytes kept, as paths need.
  QApplication application(argc, argv);
  if (!parser.parse(viewer_view::ArgumentsKeepingBytes(argc, argv))) {
    Print(stderr, QStringLiteral("ruvview2: %1\n").arg(parser.errorText()));
    return kBadUsage;
  }
  const QStringList paths = parser.positionalArguments();
  if (paths.size() > 1) {
    Print(stderr, QStringLiteral("ruvview2: one PATH at most\n"));
    return kBadUsage;
  }
  viewer_ui::FormOptions options;
  if (!paths.isEmpty()) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(viewer_view::PathOfText(paths.front()), ec);
    if (ec || !std::filesystem::exists(status)) {
      if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
      Print(stderr, QStringLiteral("ruvview2: cannot open %1: %2\n")
                        .arg(paths.front(), viewer_view::TextKeepingBytes(ec.message())));
      return kFailed;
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
    return kFailed;  // shown, and still no success
  }
  return kSuccess;
}
