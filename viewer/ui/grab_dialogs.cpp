// grab-dialogs FOLDER OUTDIR: renders the window's four dialogs, as its
// buttons open them over FOLDER, into OUTDIR/filter-dialog.png,
// columns-dialog.png, config-dialog.png and about-dialog.png, for the
// README's pictures (run it with QT_QPA_PLATFORM=offscreen).
#include <cstdio>

#include <QApplication>
#include <QDir>

#include "viewer/ui/about_form.h"
#include "viewer/ui/cfg_form.h"
#include "viewer/ui/colsetup_form.h"
#include "viewer/ui/date_picker.h"
#include "viewer/ui/filter_form.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/view/settings_key.h"

namespace {

// Answers nothing: the dialogs are shown here, not run.
class SilentHost final : public viewer_ui::UiHost {
 public:
  int RunModal(QDialog&) override { return viewer_ui::kModalCancel; }
  void ShowMessage(QWidget*, const QString& caption, const QString& text, viewer_ui::MessageKind) override {
    std::fprintf(stderr, "grab-dialogs: %s: %s\n", qPrintable(caption), qPrintable(text));
  }
  std::optional<QString> ChooseFileToOpen(QWidget*, const viewer_ui::FileChoice&) override { return std::nullopt; }
  std::optional<QString> ChooseFileToSave(QWidget*, const viewer_ui::FileChoice&) override { return std::nullopt; }
};

bool Grab(QDialog& dialog, const QDir& out, const char* name) {
  dialog.show();
  QApplication::processEvents();
  const QString path = out.filePath(QString::fromLatin1(name));
  const bool saved = dialog.grab().save(path);
  dialog.hide();
  if (!saved) std::fprintf(stderr, "grab-dialogs: could not write %s\n", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList args = application.arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: grab-dialogs FOLDER OUTDIR\n");
    return 2;
  }
  SilentHost host;
  viewer_view::MemorySettingsKey settings;
  viewer_ui::TMVForm form(host, {.settings = &settings, .palm_desktop_file = {}, .start_path = args[1]});
  const QDir out(args[2]);

  // The filter as a user might leave it: one category, cleared only, from a date on.
  viewer_ui::TFilterForm& filter = *form.FilterForm;
  filter.settings = form.state.filter;
  if (form.Data().categories.count() > 0) filter.settings.FilterCategory = form.Data().categories[0].id;
  filter.settings.FilterCleared = 1;
  filter.settings.FilterDateState = viewer_view::kDateStartBit;
  filter.settings.FilterDateStart = viewer_ui::DesktopDay(QDate::currentDate().addMonths(-1));

  viewer_ui::TColumnsSetupForm& columns = *form.ColumnsSetupForm;
  columns.EditedList = &form.columns.ExportColumns;
  columns.ListKind = viewer_view::ListKind::Export;

  bool ok = Grab(filter, out, "filter-dialog.png");
  ok = Grab(columns, out, "columns-dialog.png") && ok;
  ok = Grab(*form.ConfigForm, out, "config-dialog.png") && ok;
  ok = Grab(*form.AboutForm, out, "about-dialog.png") && ok;
  return ok ? 0 : 1;
}
