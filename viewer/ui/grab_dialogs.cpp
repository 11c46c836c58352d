// grab-dialogs FOLDER OUTDIR [--font-size PT]: renders the window's four
// dialogs, as its buttons open them over FOLDER, into OUTDIR/filter-dialog.png,
// columns-dialog.png, config-dialog.png and about-dialog.png, for the
// README's pictures (run it with QT_QPA_PLATFORM=offscreen); --font-size
// gives the desktop's font PT points.
#include <cstdio>
#include <map>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPushButton>

#include "viewer/ui/date_picker.h"
#include "viewer/ui/grab_options.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/view/settings_key.h"

namespace {

// Shows each dialog the window runs, as a user might leave it, saves its
// picture and cancels it.
class GrabbingHost final : public viewer_ui::UiHost {
 public:
  explicit GrabbingHost(const QDir& out) : out_(out) {}

  int RunModal(QDialog& dialog) override {
    static const std::map<QString, const char*> kFiles = {{"FilterForm", "filter-dialog.png"},
                                                          {"ColumnsSetupForm", "columns-dialog.png"},
                                                          {"ConfigForm", "config-dialog.png"},
                                                          {"AboutForm", "about-dialog.png"}};
    dialog.show();
    if (dialog.objectName() == QLatin1String("FilterForm")) ChooseAFilter(dialog);
    QApplication::processEvents();
    const auto file = kFiles.find(dialog.objectName());
    if (file != kFiles.end()) {
      const QString path = out_.filePath(QString::fromLatin1(file->second));
      if (!dialog.grab().save(path)) {
        std::fprintf(stderr, "grab-dialogs: could not write %s\n", qPrintable(path));
        ok = false;
      }
    }
    dialog.reject();
    return viewer_ui::kModalCancel;
  }
  void ShowMessage(QWidget*, const QString& caption, const QString& text, viewer_ui::MessageKind) override {
    std::fprintf(stderr, "grab-dialogs: %s: %s\n", qPrintable(caption), qPrintable(text));
  }
  std::optional<QString> ChooseFileToOpen(QWidget*, const viewer_ui::FileChoice&) override { return std::nullopt; }
  std::optional<QString> ChooseFileToSave(QWidget*, const viewer_ui::FileChoice&) override { return std::nullopt; }

  bool ok = true;

 private:
  // One category, cleared only, from a month ago on.
  static void ChooseAFilter(QDialog& dialog) {
    auto* category = dialog.findChild<QComboBox*>(QStringLiteral("Category"));
    if (category->count() > 2) category->setCurrentIndex(2);
    dialog.findChild<QComboBox*>(QStringLiteral("Cleared"))->setCurrentIndex(2);
    auto* start = dialog.findChild<viewer_ui::DatePicker*>(QStringLiteral("StartDate"));
    start->setDate(QDate::currentDate().addMonths(-1));
    start->setChecked(true);
  }

  QDir out_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QStringList args = application.arguments();
  viewer_ui::TakeFontSizeOption(args);
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: grab-dialogs FOLDER OUTDIR [--font-size PT]\n");
    return 2;
  }
  GrabbingHost host{QDir(args[2])};
  viewer_view::MemorySettingsKey settings;
  viewer_ui::TMVForm form(host, {.settings = &settings, .palm_desktop_file = {}, .start_path = args[1]});
  form.show();
  // The columns dialog as Export opens it.
  for (const char* button : {"FilterBtn", "ExportBtn", "CfgBtn", "AboutBtn"}) {
    form.findChild<QPushButton*>(QString::fromLatin1(button))->click();
  }
  return host.ok ? 0 : 1;
}
