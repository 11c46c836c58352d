// grab-window FOLDER OUT.png [WIDTHxHEIGHT | maximised]: renders the main
// window on FOLDER into a PNG, for the README's pictures (run it with
// QT_QPA_PLATFORM=offscreen). Settings are left alone: the window starts as
// on a first run.
#include <cstdio>

#include <QApplication>
#include <QRegularExpression>

#include "viewer/ui/ruvview_form.h"
#include "viewer/view/settings_key.h"

namespace {

// Answers nothing: no dialog is opened while the picture is taken.
class SilentHost final : public viewer_ui::UiHost {
 public:
  int RunModal(QDialog&) override { return viewer_ui::kModalCancel; }
  void ShowMessage(QWidget*, const QString& caption, const QString& text, viewer_ui::MessageKind) override {
    std::fprintf(stderr, "grab-window: %s: %s\n", qPrintable(caption), qPrintable(text));
  }
  std::optional<QString> ChooseFileToOpen(QWidget*, const viewer_ui::FileChoice&) override { return std::nullopt; }
  std::optional<QString> ChooseFileToSave(QWidget*, const viewer_ui::FileChoice&) override { return std::nullopt; }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList args = application.arguments();
  if (args.size() < 3 || args.size() > 4) {
    std::fprintf(stderr, "usage: grab-window FOLDER OUT.png [WIDTHxHEIGHT | maximised]\n");
    return 2;
  }
  SilentHost host;
  viewer_view::MemorySettingsKey settings;
  viewer_ui::TMVForm form(host, {.settings = &settings, .palm_desktop_file = {}, .start_path = args[1]});
  const QString size = args.size() == 4 ? args[3] : QString();
  if (size == QLatin1String("maximised")) {
    form.showMaximized();
  } else {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(size);
    if (m.hasMatch()) form.resize(m.captured(1).toInt(), m.captured(2).toInt());
    form.show();
  }
  QApplication::processEvents();
  if (!form.grab().save(args[2])) {
    std::fprintf(stderr, "grab-window: could not write %s\n", qPrintable(args[2]));
    return 1;
  }
  return 0;
}
