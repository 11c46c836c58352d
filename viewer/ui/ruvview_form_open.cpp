// Opening a data folder: through the Open button, at start-up from the
// last synchronised user's backup folder, or from the command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTableView>

#include "viewer/ui/backup_wait.h"
#include "viewer/ui/reports_form.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/view/path_bytes.h"
#include "viewer/view/text_encoding.h"

namespace viewer_ui {
namespace {

// The index of the first entry named `name` exactly, in a list of named entries.
template <class Entry>
std::optional<std::int32_t> IndexByName(const Array<Entry>& list, const std::string& name) {
  for (std::int32_t i = 0; i < list.count(); ++i) {
    if (name == list[i].name) return i;
  }
  return std::nullopt;
}

// A pending filter name: empty or "   " all, "    " none, else the named
// entry (or all when none has the name).
std::int32_t ResolveFilterName(const Array<MV_CAT>& list, const std::string& pending) {
  if (pending.empty() || pending == kAllName) return -1;
  if (pending == kNoneName) return 0;
  const std::optional<std::int32_t> index = IndexByName(list, pending);
  return index ? list[*index].id : -1;
}

}  // namespace

void TMVForm::OpenDataFolder(const QString& folder, std::int32_t generation) {
  // Loaded once no synchronisation writes the folder.
  backup_wait_->WhenReadable(folder, [this, folder, generation](backup::BackupLock& lock) {
    ShowDataFolder(folder, generation, lock);
  });
}

void TMVForm::ShowDataFolder(const QString& folder, std::int32_t generation, backup::BackupLock& lock) {
  // Loaded beside the data set shown, which a folder that cannot be loaded
  // leaves as it is, with its list, selection and filter.
  MoneyData fresh;
  const outcome::Result<std::int32_t> loaded = fresh.Load(viewer_view::PathOfText(folder).string(), generation);
  lock.Release();  // before anything waits for the user
  NoteOpened({folder, generation}, loaded.ok());
  if (!loaded) {
    // The message names the files by their bytes; shown as UTF-8, a byte
    // that is none shows as a replacement character.
    host_.ShowMessage(this, QStringLiteral("Error!"),
                      QString::fromStdString(loaded.failure().message).replace("\r\n", "\n"), MessageKind::Error);
    // The names kept from the last run were for the first open, whatever became of it.
    PendingAccount.clear();
    PendingProject.clear();
    PendingCategory.clear();
    PendingTrip.clear();
    return;
  }
  const std::int32_t result = *loaded;
  List->clearSelection();
  data_->Swap(fresh);
  if (ReportsForm != nullptr) ReportsForm->DataReloaded();  // its changes since a SINCE are compared anew
  setWindowTitle(ViewerCaption() + QStringLiteral(" - ") + QDir::toNativeSeparators(folder));
  state.AccountId = -1;

  Account->setUpdatesEnabled(false);
  Account->clear();
  Account->addItem(QStringLiteral("All accounts"));
  for (const MV_ACC& account : data_->accounts) Account->addItem(viewer_view::QStringFromCp1252(account.name));
  Account->setUpdatesEnabled(true);

  state.BalanceCurrencyId = -1;
  Currency->setUpdatesEnabled(false);
  Currency->clear();
  for (const MV_CURR& currency : data_->currencies) {
    Currency->addItem(viewer_view::QStringFromCp1252(currency.name), currency.id);
  }
  Currency->setCurrentIndex(Currency->findData(data_->base_currency));
  if (!PendingBalanceCurrency.empty()) {
    if (const auto index = IndexByName(data_->currencies, PendingBalanceCurrency)) {
      state.BalanceCurrencyId = data_->currencies[*index].id;
      Currency->setCurrentIndex(std::max(0, Currency->findData(state.BalanceCurrencyId)));
    }
  }
  Currency->setUpdatesEnabled(true);

  viewer_view::FilterSettings& f = state.filter;
  f.FilterProject = ResolveFilterName(data_->projects, PendingProject);
  f.FilterCategory = ResolveFilterName(data_->categories, PendingCategory);
  f.FilterTrip = ResolveFilterName(data_->trips, PendingTrip);

  if (data_->accounts.count() > 0 && PendingAccount != kAllName) {
    Account->setCurrentIndex(1);
    state.AccountId = data_->accounts[0].id;
    if (const auto index = PendingAccount.empty() ? std::nullopt : IndexByName(data_->accounts, PendingAccount)) {
      Account->setCurrentIndex(*index + 1);
      state.AccountId = data_->accounts[*index].id;
    }
  } else {
    Account->setCurrentIndex(0);
  }

  PendingAccount.clear();
  PendingProject.clear();
  PendingCategory.clear();
  PendingTrip.clear();

  if (result == kLoaded) {
    ShowRepeat->setEnabled(false);
    ShowRepeat->setChecked(false);  // runs ShowRepeatClick, which leaves repeat mode
  } else {
    ShowRepeat->setEnabled(true);
  }
  if (result == kLoaded && state.RepeatMode) {
    state.RepeatMode = false;
    ApplyColumns(true);
  } else {
    FillList();
  }
}

bool TMVForm::DiscoverDataFolder() {
  QString problem;
  const std::optional<QString> user_dir = LastUserDir(options_.palm_desktop_file, &problem);
  if (!problem.isEmpty()) {
    // Not the window's to show: nothing found opens nothing, and says nothing there.
    std::fprintf(stderr, "ruvview2: %s: %s; the last user's backup is not looked for\n",
                 viewer_view::BytesOfText(options_.palm_desktop_file).c_str(), problem.toLocal8Bit().constData());
  }
  if (!user_dir) return false;
  const auto set = BackupSetIn(BackupFolder(*user_dir));
  if (set) OpenDataFolder(set->folder, set->generation);
  return set.has_value();
}

void TMVForm::OpenLastFolder() {
  if (last_folder_.isEmpty()) return;
  // In the generation it was last opened in, while that set is there; a
  // folder that holds neither set any more opens nothing, and says nothing.
  std::optional<FolderToOpen> set = BackupSetIn(last_folder_);
  if (!set) return;
  const std::vector<FolderToOpen>& recent = recent_folders_.Entries();
  const auto kept = std::find_if(recent.begin(), recent.end(),
                                 [this](const FolderToOpen& entry) { return entry.folder == last_folder_; });
  if (kept != recent.end() && HoldsSet(*kept)) set = *kept;
  OpenDataFolder(set->folder, set->generation);
}

void TMVForm::OpenStartPath(const QString& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(viewer_view::PathOfText(path), ec)) {
    // As the discovery opens a backup folder; a folder without either set
    // opens as the current one, so the load says which file is missing.
    const QString folder = viewer_view::TextOfPath(AbsolutePath(viewer_view::PathOfText(path)));
    const FolderToOpen set = BackupSetIn(folder).value_or(FolderToOpen{folder, kSecondGeneration});
    OpenDataFolder(set.folder, set.generation);
    return;
  }
  const FolderToOpen chosen = FolderOfChosenFile(path);
  OpenDataFolder(chosen.folder, chosen.generation);
}

void TMVForm::OpenBtnClick() {
  OpenDialog.initial_folder = viewer_view::TextKeepingBytes(data_->folder);  // a name in any encoding
  if (OpenDialog.initial_folder.isEmpty()) OpenDialog.initial_folder = last_folder_;  // of an earlier run
  OpenDialog.initial_name = QString::fromLatin1(OpenDialog.selected_filter == 0 ? "ruv_w_db.pdb" : "ruvdb.pdb");
  OpenDialog.chosen_filter = &OpenDialog.selected_filter;
  const std::optional<QString> path = host_.ChooseFileToOpen(this, OpenDialog);
  OpenDialog.chosen_filter = nullptr;
  if (!path || path->isEmpty()) return;
  const FolderToOpen chosen = FolderOfChosenFile(*path);
  OpenDataFolder(chosen.folder, chosen.generation);
}

}  // namespace viewer_ui
