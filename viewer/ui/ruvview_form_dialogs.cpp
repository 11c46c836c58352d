// The main window's dialogs: what each button hands its dialog and takes
// back, and the export of the listed rows.
#include <QCheckBox>
#include <QFileInfo>

#include "viewer/export/export_list.h"
#include "viewer/ui/about_form.h"
#include "viewer/ui/cfg_form.h"
#include "viewer/ui/colsetup_form.h"
#include "viewer/ui/filter_form.h"
#include "viewer/ui/find_form.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/write_failure_text.h"
#include "viewer/view/path_bytes.h"

namespace viewer_ui {
namespace {

using viewer_view::COLUMN_DATA;
using viewer_view::ColumnList;
using viewer_view::ListKind;

std::vector<MV_CAT> Copy(const Array<MV_CAT>& list) { return {list.begin(), list.end()}; }

std::vector<COLUMN_DATA> Copy(const ColumnList& list) { return {list.begin(), list.end()}; }

void Replace(ColumnList& list, const std::vector<COLUMN_DATA>& entries) {
  list.Clear(true);
  for (const COLUMN_DATA& entry : entries) list.Insert(-1, entry);
}

}  // namespace

void TMVForm::CreateDialogs() {
  FilterForm = new TFilterForm(this);
  AboutForm = new TAboutForm(this);
  ConfigForm = new TConfigForm(host_, this);
  ColumnsSetupForm = new TColumnsSetupForm(this);
  FindForm = new TFindForm([this](const QString& text, FindStep step) { return FindListRow(text, step); }, this);
}

void TMVForm::FilterBtnClick() {
  FilterForm->Prepare(state.filter, {Copy(data_->projects), Copy(data_->categories), Copy(data_->trips)});
  if (host_.RunModal(*FilterForm) != kModalOk) return;
  if (FilterForm->Settings() != state.filter) {
    state.filter = FilterForm->Settings();
    FillList();
  }
  // Checking the box when it was not refills the list once more: Apply
  // always switches the filter on.
  FilterActive->setChecked(true);
}

void TMVForm::ColumnsBtnClick() {
  ColumnList& list = ActiveViewColumns();
  // Widths the user dragged survive the dialog; the shares keep following the list.
  CaptureDraggedWidths(list);
  ColumnsSetupForm->Prepare(Copy(list), state.RepeatMode ? ListKind::RepeatView : ListKind::View);
  if (host_.RunModal(*ColumnsSetupForm) != kModalOk) return;
  Replace(list, ColumnsSetupForm->EditedList());
  ApplyColumns(true);
}

void TMVForm::CfgBtnClick() {
  ConfigForm->Prepare({state.Precision, state.ExportDelimiter});
  if (host_.RunModal(*ConfigForm) != kModalOk) return;
  state.Precision = ConfigForm->Values().Precision;
  state.ExportDelimiter = ConfigForm->Values().ExportDelimiter;
  // The list is refilled so that its amounts take the new precision.
  FillList();
}

void TMVForm::AboutBtnClick() { host_.RunModal(*AboutForm); }

void TMVForm::ExportBtnClick() {
  ColumnList& list = columns.ActiveExport(state.RepeatMode);
  ColumnsSetupForm->Prepare(Copy(list), state.RepeatMode ? ListKind::RepeatExport : ListKind::Export);
  if (host_.RunModal(*ColumnsSetupForm) != kModalOk) return;
  Replace(list, ColumnsSetupForm->EditedList());
  // The export writes the rows in the list's own order, whatever the sort.
  SaveDialog.title = sorts_.Active(state.RepeatMode).sorted()
                         ? QStringLiteral("Export as CSV (in the list's own order, not as sorted)")
                         : QStringLiteral("Export as CSV");
  const std::optional<QString> path = host_.ChooseFileToSave(this, SaveDialog);
  if (!path || path->isEmpty()) return;
  // The save dialog starts on the file last chosen in it.
  const QFileInfo chosen(*path);
  SaveDialog.initial_folder = chosen.absolutePath();
  SaveDialog.initial_name = chosen.fileName();
  bool parted = false;
  const auto write = [&](const viewer_export::ExportSink& sink) {
    return viewer_export::WriteExport(*data_, CurrentState(), list, sink);
  };
  const outcome::Result<> exported = viewer_export::ExportToFile(viewer_view::PathOfText(*path), write, &parted);
  if (!exported) {
    host_.ShowMessage(this, QStringLiteral("Error!"), WriteFailureText(*path, exported.failure()), MessageKind::Error);
  } else if (parted) {
    // Its other names still show the old export: the user may rely on one of them.
    host_.ShowMessage(this, ViewerCaption(),
                      QStringLiteral("%1\nhad other hard links, which keep its old content; it is a file of its own "
                                     "now.")
                          .arg(*path),
                      MessageKind::Information);
  }
}

}  // namespace viewer_ui
