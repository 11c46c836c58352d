// The Reports window's "Changes since..." report: the lines ruvexport
// --changes writes, for the data set the main window shows, since the kept
// sync, backup folder or OFX export the user chose (changes_since_form.h).
#pragma once

#include <optional>

#include <QLocale>
#include <QString>
#include <QWidget>

#include "outcome/outcome.h"
#include "viewer/changes/changes.h"
#include "viewer/changes/since.h"
#include "viewer/data/MoneyData.h"
#include "viewer/ui/ui_host.h"
#include "viewer/view/report.h"
#include "viewer/view/view_state.h"

namespace viewer_ui {

class ChangesReport {
 public:
  // Asks what to compare `data` with and reads it; false when the user cancelled.
  bool Choose(QWidget* owner, UiHost& host, const MoneyData& data);
  // The main window loaded its data set again: the next Make compares anew.
  void DataReloaded() { made_.reset(); }

  struct Shown {
    viewer_view::ReportTable table;  // in UTF-8, for the screen
    QString heading;                 // rich text: what is compared, the summary, or why nothing could be
  };
  // The lines for `data` as it is now, in the texts of `state` as the
  // screen takes them (UTF-8). The chosen SINCE is read once; the comparison
  // is made again only after a reload or when `state`'s locale, precision or
  // date form differ.
  const Shown& Make(const MoneyData& data, const viewer_view::ViewState& state);
  // The lines Make showed last, in `state`'s encoding: ruvexport --changes's bytes.
  viewer_view::ReportTable FileTable(const MoneyData& data, const viewer_view::ViewState& state) const;

 private:
  std::optional<outcome::Result<viewer_changes::Since>> since_;
  struct Made {
    Shown shown;
    viewer_changes::SyncsBetween between;
    QLocale locale;
    std::int32_t precision;
    viewer_view::DateForm dates;
  };
  std::optional<Made> made_;
};

}  // namespace viewer_ui
