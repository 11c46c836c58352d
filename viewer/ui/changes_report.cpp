#include "viewer/ui/changes_report.h"

#include "viewer/changes/changes.h"
#include "viewer/changes/history.h"
#include "viewer/changes/since.h"
#include "viewer/ui/changes_since_form.h"
#include "viewer/view/path_bytes.h"
#include "viewer/view/text_format.h"

namespace viewer_ui {

bool ChangesReport::Choose(QWidget* owner, UiHost& host, const MoneyData& data) {
  const auto history = viewer_changes::HistoryFolderFor(data.folder);
  TChangesSinceForm dialog(host, history ? viewer_changes::ReadHistory(*history)
                                         : std::vector<viewer_changes::HistoryEntry>{},
                           owner);
  if (host.RunModal(dialog) != kModalOk || dialog.Chosen().empty()) return false;
  since_ = dialog.Chosen();
  return true;
}

ChangesReport::Shown ChangesReport::Make(const MoneyData& data, const viewer_view::ViewState& state) const {
  Shown shown{viewer_changes::ChangesTable({}), {}};
  const outcome::Result<viewer_changes::Since> since = viewer_changes::ReadSince(since_);
  if (!since) {
    shown.heading = QStringLiteral("<b>Changes since...</b><br>%1")
                        .arg(viewer_view::TextKeepingBytes(since.failure().message).toHtmlEscaped());
    return shown;
  }
  const outcome::Result<viewer_changes::Changes> compared = viewer_changes::CompareSince(
      *since, data, viewer_changes::SyncsBetweenSinceAnd(*since, data.folder), viewer_view::TextFormat(state));
  if (!compared) {
    shown.heading = QStringLiteral("<b>Changes since %1</b><br>%2")
                        .arg(since->label.toHtmlEscaped(),
                             viewer_view::TextKeepingBytes(compared.failure().message).toHtmlEscaped());
    return shown;
  }
  const viewer_changes::Changes& changes = *compared;
  shown.table = viewer_changes::ChangesTable(changes);
  shown.heading = QStringLiteral("<b>Changes since %1</b><br>In: %2<br>%3")
                      .arg(since->label.toHtmlEscaped(), viewer_view::TextKeepingBytes(data.folder).toHtmlEscaped(),
                           viewer_changes::ChangesSummary(changes, since->label).toHtmlEscaped());
  return shown;
}

}  // namespace viewer_ui
