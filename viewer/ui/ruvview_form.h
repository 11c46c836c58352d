// The viewer's main window: the transaction list of one account or of all
// accounts with its balance, the details panel of the selected transaction,
// and the commands. Every text, row, amount and width it shows comes from
// viewer/view; the window holds the state and the widgets. Controls are
// placed by position and size and moved by FormResize, without layout
// managers, as the design geometry gives them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QRect>
#include <QWidget>

#include "formats/backup/backup_lock.h"
#include "viewer/data/MoneyData.h"
#include "viewer/ui/data_folder.h"
#include "viewer/ui/design_scale.h"
#include "viewer/ui/list_rows.h"
#include "viewer/ui/recent_folders.h"
#include "viewer/ui/ui_host.h"
#include "viewer/view/columns.h"
#include "viewer/view/list_order.h"
#include "viewer/view/view_state.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace viewer_view {
class SettingsKey;
struct Balance;
}

namespace viewer_ui {

class TransactionModel;
class TFilterForm;
class TAboutForm;
class TConfigForm;
class TColumnsSetupForm;
class TReportsForm;
class TFindForm;

// The key of the Reports window.
inline constexpr QKeyCombination kReportsKeys = Qt::CTRL | Qt::SHIFT | Qt::Key_R;

// The caption and the About button's hint.
inline constexpr char kViewerVersion[] = "2.50";
// "RUV Viewer v2.50"; the window's title adds the folder shown.
QString ViewerCaption();

// Where the window keeps its settings and what it opens at start.
struct FormOptions {
  // The settings key to read and write; when null, the user's own:
  // settings_file, or the registry key on Windows when that is empty.
  viewer_view::SettingsKey* settings = nullptr;
  QString settings_file = ViewerSettingsFile();
  // Palm Desktop's preferences, read by the discovery; empty = the registry
  // on Windows, nothing elsewhere.
  QString palm_desktop_file = PalmDesktopSettingsFile();
  // A database file or a folder to open instead of running the discovery.
  std::optional<QString> start_path;
  // How long an open waits for a synchronisation that writes the folder.
  std::chrono::milliseconds sync_patience = backup::kSyncPatience;
};

// What a stored name holds for "all" (-1) and for "none" (0).
inline constexpr char kAllName[] = "   ";
inline constexpr char kNoneName[] = "    ";

// Client size, in design pixels, below which the layout pass enlarges the
// window (where the screen has room for it).
inline constexpr int kMinClientWidth = kLargestDesign.width();
inline constexpr int kMinClientHeight = kLargestDesign.height();

class BackupWait;

class TMVForm final : public QWidget {
 public:
  // Builds the controls, then runs FormCreate: settings read, columns built,
  // the folder discovered (or options.start_path) and opened.
  explicit TMVForm(UiHost& host, FormOptions options = {}, QWidget* parent = nullptr);
  ~TMVForm() override;  // FormDestroy

  // ---- state ---------------------------------------------------------------
  // AccountId, RepeatMode, the filter fields, BalanceCurrencyId and the
  // program-wide Precision and ExportDelimiter. Its FilterActive follows the
  // check box of that name before each use (CurrentState).
  viewer_view::ViewState state;
  std::int32_t ShowDetailsFlag = 1;
  std::int32_t LastClientWidth = -1;
  std::int32_t LastClientHeight = -1;
  std::int32_t NormalWidth = 0;
  std::int32_t NormalHeight = 0;
  // Columns, ExportColumns, RepeatColumns, RepeatExportColumns.
  viewer_view::ColumnLists columns;
  // Names read from the settings, in the handheld's character set, at most
  // 63 bytes each; resolved and emptied by the next folder open (the balance
  // currency is kept).
  std::string PendingAccount;
  std::string PendingProject;
  std::string PendingCategory;
  std::string PendingTrip;
  std::string PendingBalanceCurrency;

  // The current data set, owned from FormCreate to FormDestroy.
  MoneyData& Data() { return *data_; }
  const MoneyData& Data() const { return *data_; }
  TransactionModel& ListModel() { return *model_; }
  // The state the view logic computes from, FilterActive taken from its box;
  // texts in the handheld's character set, as exports write them.
  viewer_view::ViewState CurrentState() const;
  // The active view list: RepeatColumns in repeat mode, else Columns.
  viewer_view::ColumnList& ActiveViewColumns() { return columns.ActiveView(state.RepeatMode); }
  UiHost& Host() { return host_; }

  // ---- operations ---------------------------------------------------------
  void ReadSettings();
  void WriteSettings();
  void ApplyColumns(bool rebuild);
  // Entry i of `list` takes the width of List's column i as the user set it,
  // in design pixels: the list's share or the width dragged, before any
  // figure column was widened to its texts.
  void CaptureColumnWidths(viewer_view::ColumnList& list) const;
  // The same for the columns the user dragged this run only: the others
  // keep their share of the list's width.
  void CaptureDraggedWidths(viewer_view::ColumnList& list) const;
  void FillList();
  void UpdateBalance();
  void ShowTransactionDetails(std::optional<std::int32_t> serial);
  void OpenDataFolder(const QString& folder, std::int32_t generation);
  // Whether it found a backup set to open (and opened it).
  bool DiscoverDataFolder();
  // The folder the last run showed, when it still holds a backup set.
  void OpenLastFolder();
  // The serial of the selected row of List, if any.
  std::optional<std::int32_t> SelectedSerial() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // ---- handlers -----------------------------------------------------------
  void FormCreate();
  void FormShow();
  void FormClose();
  void FormResize();
  // Balance right-aligned with the list, Currency to its left.
  void PlaceBalanceRow();
  void OpenBtnClick();
  void ListChange();
  void AccountChange();
  void DClearedClick();
  void DReceiptClick();
  void DBillableClick();
  void ExportBtnClick();
  void FilterBtnClick();
  void FilterActiveClick();
  void ColumnsBtnClick();
  void AboutBtnClick();
  void CfgBtnClick();
  void ShowRepeatClick();
  void CurrencyChange();
  void ShowDetailsClick();
  // Opens the Reports window, or raises it when it is open.
  void ShowReports();

  void BuildControls();
  // The design's minimum client size at the current scale, as far as the
  // screen has room for it.
  QSize MinimumClientSize() const;
  void SetRowHeight();
  // Every control's name for screen readers.
  void NameControls();
  // The details panel's labels as wide as their captions.
  void FitLabels();
  // Every control at the scale of a new font, and the layout pass.
  void PlaceForFont();
  void CreateDialogs();
  void ConnectHandlers();
  void SetTabOrder();
  // Sets the box to the selected record's mark (the panel shows, never edits).
  void SnapMarkBox(QCheckBox* box, std::int32_t MV_RECORD::* mark);
  void OpenStartPath(const QString& path);
  // OpenDataFolder's load and refill, with the folder's lock held for the load.
  void ShowDataFolder(const QString& folder, std::int32_t generation, backup::BackupLock& lock);
  void PlaceForFirstShow(bool maximised);
  // A settings file that cannot be read is said so once, and neither read
  // nor written.
  void RefuseUnreadableSettings();
  // The key ReadSettings and WriteSettings work on; `owned` keeps one opened here.
  viewer_view::SettingsKey& OpenSettingsKey(std::unique_ptr<viewer_view::SettingsKey>& owned);
  viewer_view::ViewState DisplayState() const;
  void ShowBalance(const viewer_view::Balance& balance);
  void AddReportsCommand();
  // Where it was last, else beside this window.
  void PlaceReports();
  // The list or its balance changed: the Reports window follows.
  void ReportsFollow();
  // The names the settings keep for the account and the list filters.
  struct ChoiceNames {
    std::string account;
    std::string project;
    std::string category;
    std::string trip;
  };
  ChoiceNames CurrentChoiceNames() const;

  // ---- beyond the design: the list's widths, sorting and empty state -----
  // The design widths of the active list's columns for the list's width, a
  // width dragged by hand in place of its entry's.
  std::vector<std::int32_t> UserColumnWidths() const;
  // Shows the columns at the user's widths, the figures widened to fit.
  void ShowColumnWidths();
  // What each figure column's texts need, for the rows now in the list.
  void MeasureFigures();
  void MeasureFigure(int column);
  void ListHeaderClick(int section);
  void ColumnDragged(int section, int width);
  // The active list's stored sort, shown by the model and the header.
  void ApplySort();
  // What an empty list says, over its white.
  QString EmptyListText() const;
  void ShowListHint();
  // Whether the active list has the Balance column: only then are the
  // rows' balances worked out.
  bool ShowsBalances() const;

  // ---- beyond the design: keys, the list's menu, drops, find, copy --------
  void BuildCommands();
  // The list's context menu: every entry joins it here, in menu order.
  void FillListMenu(QMenu& menu);
  // What an open leaves for the recent folders and the next Open dialog.
  void NoteOpened(const FolderToOpen& folder, bool loaded);
  // F5: the folder opened last, read again, on the same account and filter.
  void ReopenDataFolder();
  void CopySelectedRow();
  void ShowFind();
  bool FindListRow(const QString& text, FindStep step);

  // ---- controls, in the order of their design -----------------------------
  QTableView* List;
  QGroupBox* DetailsBox;
  QComboBox* Account;
  QPushButton* OpenBtn;
  QPushButton* ExportBtn;
  QLabel* DDateLabel;
  QLabel* Label3;
  QLabel* DCur;
  QLabel* Label6;
  QLabel* Label7;
  QLabel* Label8;
  QPlainTextEdit* DNotes;
  QCheckBox* DCleared;
  QCheckBox* DReceipt;
  QLineEdit* DAmount;
  QLineEdit* DDescr;
  QLineEdit* DDate;
  QLineEdit* DCat;
  QLineEdit* DTrip;
  FileChoice OpenDialog;
  QLineEdit* Balance;
  FileChoice SaveDialog;
  QLabel* Label2;
  QLineEdit* DRate;
  QCheckBox* DBillable;
  QLabel* Label9;
  QLineEdit* DProject;
  QLineEdit* DTransfer;
  QLabel* Label10;
  QPushButton* FilterBtn;
  QCheckBox* FilterActive;
  QPushButton* ColumnsBtn;
  QPushButton* AboutBtn;
  QPushButton* CfgBtn;
  QCheckBox* ShowRepeat;
  QComboBox* Currency;
  QCheckBox* ShowDetails;

  // The dialogs, created once after the window is complete and reused.
  TFilterForm* FilterForm = nullptr;
  TAboutForm* AboutForm = nullptr;
  TConfigForm* ConfigForm = nullptr;
  TColumnsSetupForm* ColumnsSetupForm = nullptr;
  TFindForm* FindForm = nullptr;
  // The Reports window on this list, made at its first use.
  TReportsForm* ReportsForm = nullptr;
  // Its place and size as the settings keep them ("ReportsPosition"), for its first showing.
  struct WindowPlace {
    QRect geometry;  // the frame's top left corner, the size inside the frame
    bool maximised;
  };
  std::optional<WindowPlace> reports_place_;

  // The commands with keys of their own, also in the list's menu.
  QAction* CopyAction = nullptr;
  QAction* FindAction = nullptr;
  QAction* ReopenAction = nullptr;
  QAction* ReportsAction = nullptr;
  // The sort of each list, kept in "ListSort".
  viewer_view::ListSorts sorts_;
  // Per column of List: the design width the user dragged this run, and the
  // width a figure column's texts need (screen pixels).
  std::vector<std::optional<std::int32_t>> dragged_widths_;
  std::vector<std::int32_t> needed_widths_;
  bool showing_widths_ = false;  // widths set by the window, not dragged
  QLabel* ListHint = nullptr;
  // The folder shown: the last open of this run that loaded.
  std::optional<FolderToOpen> opened_;
  RecentFolders recent_folders_;
  // The folder opened last, as the settings keep it between runs.
  QString last_folder_;

  UiHost& host_;
  FormOptions options_;
  std::unique_ptr<MoneyData> data_;
  TransactionModel* model_;
  bool settings_written_ = false;
  bool built_ = false;  // the controls exist
  bool shown_ = false;
  bool settings_refused_ = false;
  std::unique_ptr<BackupWait> backup_wait_;
};

}  // namespace viewer_ui
