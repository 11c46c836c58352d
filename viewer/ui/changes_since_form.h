// The dialog of the Reports window's "Changes since..." report: which kept
// sync of the history beside the open folder to compare the list's folder
// with (newest first), or another backup folder (one of its database
// files) or an OFX export, chosen through the host's open dialog.
#pragma once

#include <filesystem>
#include <vector>

#include <QDialog>

#include "viewer/changes/history.h"
#include "viewer/ui/ui_host.h"

class QListWidget;
class QPushButton;

namespace viewer_ui {

class TChangesSinceForm final : public QDialog {
 public:
  TChangesSinceForm(UiHost& host, const std::vector<viewer_changes::HistoryEntry>& history, QWidget* parent);

  // The entry, database file or export chosen; empty when none was.
  const std::filesystem::path& Chosen() const { return chosen_; }

 private:
  void OtherBtnClick();
  void OkBtnClick();

  QListWidget* KeptSyncs;  // the entries, newest first, each holding its folder
  QPushButton* OtherBtn;
  QPushButton* OkBtn;

  UiHost& host_;
  FileChoice other_dialog_;
  std::filesystem::path chosen_;
};

}  // namespace viewer_ui
