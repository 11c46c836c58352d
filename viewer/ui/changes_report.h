// The Reports window's "Changes since..." report: the lines ruvexport
// --changes writes, for the data set the main window shows, since the kept
// sync, backup folder or OFX export the user chose (changes_since_form.h).
#pragma once

#include <filesystem>

#include <QString>
#include <QWidget>

#include "viewer/data/MoneyData.h"
#include "viewer/ui/ui_host.h"
#include "viewer/view/report.h"
#include "viewer/view/view_state.h"

namespace viewer_ui {

class ChangesReport {
 public:
  // Asks what to compare `data` with; false when the user cancelled.
  bool Choose(QWidget* owner, UiHost& host, const MoneyData& data);

  struct Shown {
    viewer_view::ReportTable table;
    QString heading;  // rich text: what is compared, the summary, or why nothing could be
  };
  // The lines for `data` as it is now, in the texts of `state`.
  Shown Make(const MoneyData& data, const viewer_view::ViewState& state) const;

 private:
  std::filesystem::path since_;
};

}  // namespace viewer_ui
