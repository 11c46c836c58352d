// The main window's dialogs: what each button hands its dialog and takes
// back, and the export of the listed rows.
#include <QCheckBox>
#include <QFileInfo>

#include "formats/export/export_list.h"
#include "viewer/ui/about_form.h"
#include "viewer/ui/cfg_form.h"
#include "viewer/ui/colsetup_form.h"
#include "viewer/ui/filter_form.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/write_failure_text.h"
#include "viewer/view/path_bytes.h"

namespace viewer_ui {

using viewer_view::ListKind;

void TMVForm::CreateDialogs() {
  FilterForm = new TFilterForm(*data_, this);
  AboutForm = new TAboutForm(this);
  ConfigForm = new TConfigForm(state.Precision, state.ExportDelimiter, host_, this);
  ColumnsSetupForm = new TColumnsSetupForm(this);
}

void TMVForm::FilterBtnClick() {
  FilterForm->settings = state.filter;
  if (host_.RunModal(*FilterForm) != kModalOk) return;
  if (FilterForm->settings != state.filter) {
    state.filter = FilterForm->settings;
    FillList();
  }
  // Checking the box when it was not refills the list once more: Apply
  // always switches the filter on.
  FilterActive->setChecked(true);
}

void TMVForm::ColumnsBtnClick() {
  viewer_view::ColumnList& list = ActiveViewColumns();
  // Widths the user dragged survive the dialog.
  CaptureColumnWidths(list);
  ColumnsSetupForm->EditedList = &list;
  ColumnsSetupForm->ListKind = state.RepeatMode ? ListKind::RepeatView : ListKind::View;
  if (host_.RunModal(*ColumnsSetupForm) == kModalOk) ApplyColumns(true);
}

void TMVForm::CfgBtnClick() {
  // The list is refilled so that its amounts take the new precision.
  if (host_.RunModal(*ConfigForm) == kModalOk) FillList();
}

void TMVForm::AboutBtnClick() { host_.RunModal(*AboutForm); }

void TMVForm::ExportBtnClick() {
  viewer_view::ColumnList& list = columns.ActiveExport(state.RepeatMode);
  ColumnsSetupForm->EditedList = &list;
  ColumnsSetupForm->ListKind = state.RepeatMode ? ListKind::RepeatExport : ListKind::Export;
  if (host_.RunModal(*ColumnsSetupForm) != kModalOk) return;
  const std::optional<QString> path = host_.ChooseFileToSave(this, SaveDialog);
  if (!path || path->isEmpty()) return;
  // The save dialog starts on the file last chosen in it.
  const QFileInfo chosen(*path);
  SaveDialog.initial_folder = chosen.absolutePath();
  SaveDialog.initial_name = chosen.fileName();
  const viewer_view::WriteResult failure =
      viewer_view::ExportList(viewer_view::PathOfText(*path), *data_, CurrentState(), list);
  if (failure) host_.ShowMessage(this, QStringLiteral("Error!"), WriteFailureText(*path, failure), MessageKind::Error);
}

}  // namespace viewer_ui
