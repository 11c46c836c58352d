/*
 * Compares the loaded data set with an earlier state the user picks, and keeps the result for the
 * next call. Choose reads the earlier state into since_, Make compares and caches the outcome in
 * made_, and FileTable compares again in the caller's encoding, reusing the `between` that Make
 * left there. Make therefore has to run before FileTable, which otherwise returns a table of no
 * changes.
 */
#include "viewer/ui/changes_report.h"

#include "viewer/changes/history.h"
#include "viewer/ui/changes_since_form.h"
#include "viewer/view/path_bytes.h"
#include "viewer/view/text_format.h"

namespace viewer_ui {

bool ChangesReport::Choose(QWidget* owner, UiHost& host, const MoneyData& data) {
  const auto history = viewer_changes::HistoryFolderFor(data.folder);
  TChangesSinceForm dialog(host, history ? viewer_changes::ReadHistory(*history)
                                         : std::vector<viewer_changes::HistoryEntry>{},
                           owner);
  // Cancelling leaves an earlier choice and its comparison as they were.
  if (host.RunModal(dialog) != kModalOk || dialog.Chosen().empty()) return false;
  // A failed read is stored as well and still returns true; Make then puts the failure in the
  // heading.
  since_.emplace(viewer_changes::ReadSince(dialog.Chosen()));
  made_.reset();
  return true;
}

const ChangesReport::Shown& ChangesReport::Make(const MoneyData& data, const viewer_view::ViewState& state) {
  // `data` is not compared here, so a reload must be announced through DataReloaded, or the old
  // lines come back.
  if (made_ && made_->locale == state.locale && made_->precision == state.Precision && made_->dates == state.dates) {
    return made_->shown;
  }
  // Filled before the checks below, so an error heading is cached like a result. The returned
  // reference points into made_ and dies with its next reset or rebuild.
  made_.emplace(Made{{viewer_changes::ChangesTable({}), {}}, {}, state.locale, state.Precision, state.dates});
  Shown& shown = made_->shown;
  if (!since_) return shown;
  if (!*since_) {
    shown.heading = QStringLiteral("<b>Changes since...</b><br>%1")
                        .arg(viewer_view::TextKeepingBytes(since_->failure().message).toHtmlEscaped());
    return shown;
  }
  const viewer_changes::Since& since = **since_;
  made_->between = viewer_changes::SyncsBetweenSinceAnd(since, data.folder);
  // Unicode holds the locale's own dates and decimal separator, which the handheld's code page may not.
  viewer_view::ViewState screen = state;
  screen.encoding = viewer_view::TextEncoding::Utf8;
  const outcome::Result<viewer_changes::Changes> compared =
      viewer_changes::CompareSince(since, data, made_->between, viewer_view::TextFormat(screen));
  if (!compared) {
    shown.heading = QStringLiteral("<b>Changes since %1</b><br>%2")
                        .arg(since.label.toHtmlEscaped(),
                             viewer_view::TextKeepingBytes(compared.failure().message).toHtmlEscaped());
    return shown;
  }
  const viewer_changes::Changes& changes = *compared;
  shown.table = viewer_changes::ChangesTable(changes);
  shown.heading = QStringLiteral("<b>Changes since %1</b><br>In: %2<br>%3")
                      .arg(since.label.toHtmlEscaped(), viewer_view::TextKeepingBytes(data.folder).toHtmlEscaped(),
                           viewer_changes::ChangesSummary(changes, since.label).toHtmlEscaped());
  return shown;
}

viewer_view::ReportTable ChangesReport::FileTable(const MoneyData& data, const viewer_view::ViewState& state) const {
  if (!since_ || !*since_ || !made_) return viewer_changes::ChangesTable({});
  const outcome::Result<viewer_changes::Changes> compared =
      viewer_changes::CompareSince(**since_, data, made_->between, viewer_view::TextFormat(state));
  // A failed comparison gives the table of no changes, with no message.
  return viewer_changes::ChangesTable(compared ? *compared : viewer_changes::Changes{});
}

}  // namespace viewer_ui
