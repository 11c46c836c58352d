/*
 * Builds the main window at its design coordinates and connects the list, the details panel, the
 * balance and the commands. Handlers store a choice in `state` and call FillList, ApplyColumns or
 * UpdateBalance, which compute from data_ and a copy of the state made by CurrentState or
 * DisplayState. FillList selects the first row, and that selection fills the details panel; both
 * ways of renewing the balance end in ShowBalance, which calls ReportsFollow. These functions use
 * data_ without a check, so FormCreate makes an empty data set before it fills the list, and the
 * constructor makes one if data_ is still null afterwards.
 */
#include "viewer/ui/ruvview_form.h"

#include <exception>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>

#include "viewer/ui/backup_wait.h"
#include "viewer/ui/cell_delegate.h"
#include "viewer/ui/transaction_model.h"
#include "viewer/ui/design_scale.h"
#include "viewer/ui/focus_marks.h"
#include "viewer/ui/screen_fit.h"
#include "viewer/view/column_widths.h"
#include "viewer/view/text_format.h"
#include "viewer/view/transaction_details.h"
#include "viewer/view/transaction_list.h"

namespace viewer_ui {
namespace {

// The design's client size; the outer design size adds the platform's frame.
constexpr int kDesignClientWidth = 720;
constexpr int kDesignClientHeight = 460;
// The least width of the balance field; ShowBalance widens it for longer amounts.
constexpr int kDesignBalanceWidth = 94;

// Makes a child control, names it and places it by design coordinates. The call of Place inside is
// qualified because this template hides the function of the same name in viewer_ui.
template <class Control>
Control* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* control = new Control(parent);
  control->setObjectName(QString::fromLatin1(name));
  viewer_ui::Place(control, {left, top, width, height});
  return control;
}

template <class Control>
Control* Place(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height) {
  auto* control = Place<Control>(parent, name, left, top, width, height);
  control->setText(text);
  return control;
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* edit = Place<QLineEdit>(parent, name, left, top, width, height);
  edit->setReadOnly(true);
  return edit;
}

// A drop-down list's name. Qt on Unix names a drop-down list by its value
// and its label, never by the name set on it; this label is there for the
// screen reader only.
void NameSelector(QComboBox& selector, const QString& name) {
  selector.setAccessibleName(name);
  auto* label = new QLabel(name, selector.parentWidget());
  label->setObjectName(selector.objectName() + QStringLiteral("Name"));
  label->setBuddy(&selector);
  label->hide();
}

// A label as wide as its caption, its left edge kept.
void FitLabel(QLabel* label) { label->resize(label->sizeHint().width(), label->height()); }

// Goes by the string's length, not by a closing zero. The text must be UTF-8, which is why the
// texts decoded here are made with DisplayState.
QString Decoded(const std::string& utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// Any value other than right and centre falls back to left.
Qt::Alignment ColumnAlignment(std::int32_t alignment) {
  switch (alignment) {
    case viewer_view::kAlignRight: return Qt::AlignRight;
    case viewer_view::kAlignCentre: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

}  // namespace

TMVForm::TMVForm(UiHost& host, FormOptions options, QWidget* parent)
    : QWidget(parent), host_(host), options_(std::move(options)) {
  // Construction: the design, then the fields FormCreate must not find
  // overwritten, then FormCreate itself.
  BuildControls();
  state.filter.FilterDateState = 0;
  state.filter.FilterDateStart = 0;
  state.filter.FilterDateEnd = 0;
  ShowDetailsFlag = 1;
  backup_wait_ = std::make_unique<BackupWait>(*this, host_, options_.sync_patience);
  // The four column lists start empty (their members are made so).
  try {
    FormCreate();
  } catch (const std::exception& error) {
    // As the form library does: the error is shown, the rest of FormCreate
    // skipped, and the window still opens.
    host_.ShowMessage(this, ViewerCaption(), QString::fromLocal8Bit(error.what()), MessageKind::Error);
  }
  // An error caught above may have come before the data set was made, and the handlers need one
  // even when it is empty.
  if (data_ == nullptr) data_ = std::make_unique<MoneyData>();
  CreateDialogs();
}

// The model's columns are emptied while data_ still exists. The widgets themselves go later, when
// the QWidget base deletes its children.
TMVForm::~TMVForm() {
  // FormDestroy: the data set goes before the widgets that show it.
  model_->SetColumns({});
  data_.reset();
}

// Every control is made and given its first state before ConnectHandlers runs, so nothing set up
// here calls a handler. A new control also needs a place in SetTabOrder if Tab should reach it in
// a sensible order.
void TMVForm::BuildControls() {
  setObjectName(QStringLiteral("MVForm"));
  // The program's windows share one font, at the user's size.
  FollowUserFont();
  resize(DesignToPixels(QSize(kDesignClientWidth, kDesignClientHeight)));
  setMinimumSize(MinimumClientSize());

  List = Place<QTableView>(this, "List", 16, 40, 417, 377);
  // The model and the delegate are children of the list and are deleted with it.
  model_ = new TransactionModel(List);
  List->setModel(model_);
  List->setItemDelegate(new CellDelegate(List));
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  // One row at a time, since the details panel shows a single transaction.
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setShowGrid(true);
  List->setWordWrap(false);
  List->setCornerButtonEnabled(false);
  // Tab leaves the list as it leaves any control; the arrows move within it.
  List->setTabKeyNavigation(false);
  List->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  List->verticalHeader()->hide();
  // Uniform rows: the view never measures a row, whatever the count.
  List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  SetRowHeight();
  // A click on a header sorts by its column (beyond the design's inert headers).
  List->horizontalHeader()->setSectionsClickable(true);
  List->horizontalHeader()->setSortIndicatorShown(false);
  List->horizontalHeader()->setSectionsMovable(false);
  List->horizontalHeader()->setHighlightSections(false);
  List->horizontalHeader()->setStretchLastSection(false);
  List->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

  // What an empty list says, instead of a blank white area.
  ListHint = new QLabel(List->viewport());
  ListHint->setObjectName(QStringLiteral("ListHint"));
  ListHint->setAlignment(Qt::AlignCenter);
  ListHint->setWordWrap(true);
  ListHint->setTextInteractionFlags(Qt::NoTextInteraction);
  // The hint lies over the viewport, so clicks have to pass through it to the list.
  ListHint->setAttribute(Qt::WA_TransparentForMouseEvents);
  ListHint->hide();
  // The hint fills the list's white, whatever its size (inside the list, beyond the design's placing).
  auto* hint_place = new QVBoxLayout(List->viewport());
  hint_place->setContentsMargins(12, 12, 12, 12);
  hint_place->addWidget(ListHint);

  DetailsBox = Place<QGroupBox>(this, "DetailsBox", 438, 40, 274, 409);
  DetailsBox->setTitle(QStringLiteral("&Details"));
  Account = Place<QComboBox>(this, "Account", 270, 8, 160, 24);
  OpenBtn = Place<QPushButton>(this, "OpenBtn", QStringLiteral("&Open"), 16, 8, 75, 25);
  ExportBtn = Place<QPushButton>(this, "ExportBtn", QStringLiteral("&Export..."), 96, 8, 75, 25);

  QWidget* box = DetailsBox;
  DDateLabel = Place<QLabel>(box, "DDateLabel", QStringLiteral("Date:"), 24, 56, 32, 16);
  Label3 = Place<QLabel>(box, "Label3", QStringLiteral("Descr.:"), 24, 88, 42, 16);
  DCur = Place<QLabel>(box, "DCur", QStringLiteral("C:"), 136, 27, 12, 16);
  Label6 = Place<QLabel>(box, "Label6", QStringLiteral("Category:"), 8, 120, 58, 16);
  Label7 = Place<QLabel>(box, "Label7", QStringLiteral("Trip:"), 40, 152, 27, 16);
  Label8 = Place<QLabel>(box, "Label8", QStringLiteral("Notes:"), 16, 248, 39, 16);
  DNotes = Place<QPlainTextEdit>(box, "DNotes", 16, 272, 249, 105);
  DNotes->setReadOnly(true);
  DNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The three mark boxes can be clicked but only show what the record holds: SnapMarkBox puts a
  // clicked box back.
  DCleared = Place<QCheckBox>(box, "DCleared", QStringLiteral("Cleared"), 16, 384, 81, 17);
  DReceipt = Place<QCheckBox>(box, "DReceipt", QStringLiteral("Receipt"), 104, 384, 81, 17);
  DAmount = ReadOnlyEdit(box, "DAmount", 8, 24, 121, 24);
  DDescr = ReadOnlyEdit(box, "DDescr", 72, 88, 193, 24);
  DDate = ReadOnlyEdit(box, "DDate", 72, 56, 193, 24);
  DCat = ReadOnlyEdit(box, "DCat", 72, 120, 193, 24);
  DTrip = ReadOnlyEdit(box, "DTrip", 72, 152, 193, 24);

  OpenDialog.title = QStringLiteral("Select RUV2/RUV database");
  OpenDialog.filters = {QStringLiteral("RUV2 Files (ruv_w_db.pdb)"), QStringLiteral("RUV Files (ruvdb.pdb)"),
                        QStringLiteral("All files (*)")};
  OpenDialog.default_suffix = QStringLiteral("pdb");

  Balance = ReadOnlyEdit(this, "Balance", 336, 428, kDesignBalanceWidth, 24);
  Balance->setFocusPolicy(Qt::ClickFocus);  // not a tab stop

  SaveDialog.title = QStringLiteral("Export as CSV");
  SaveDialog.filters = {QStringLiteral("Text files (*.txt)")};
  SaveDialog.default_suffix = QStringLiteral("txt");
  SaveDialog.initial_name = QStringLiteral("ruvdb.txt");

  Label2 = Place<QLabel>(box, "Label2", QStringLiteral("@"), 180, 27, 14, 16);
  DRate = ReadOnlyEdit(box, "DRate", 200, 24, 61, 24);
  DBillable = Place<QCheckBox>(box, "DBillable", QStringLiteral("Billable"), 184, 384, 73, 17);
  Label9 = Place<QLabel>(box, "Label9", QStringLiteral("Project:"), 24, 184, 45, 16);
  DProject = ReadOnlyEdit(box, "DProject", 72, 184, 193, 24);
  DTransfer = ReadOnlyEdit(box, "DTransfer", 72, 216, 193, 24);
  Label10 = Place<QLabel>(box, "Label10", QStringLiteral("Transfer:"), 16, 216, 53, 16);

  FilterBtn = Place<QPushButton>(this, "FilterBtn", QStringLiteral("&Filter..."), 40, 432, 75, 25);
  FilterActive = Place<QCheckBox>(this, "FilterActive", 16, 432, 15, 17);
  // Set while the box has no handler yet: FilterActiveClick would fill the list, and data_ is
  // still null here.
  FilterActive->setChecked(true);
  FilterActive->setAccessibleName(QStringLiteral("Apply the filter"));
  // C is Configure..., before it in the tab order.
  ColumnsBtn = Place<QPushButton>(this, "ColumnsBtn", QStringLiteral("Co&lumns..."), 176, 8, 75, 25);
  AboutBtn = Place<QPushButton>(this, "AboutBtn", QStringLiteral("?"), 688, 8, 25, 25);
  CfgBtn = Place<QPushButton>(this, "CfgBtn", QStringLiteral("&Configure..."), 584, 8, 90, 25);
  ShowRepeat = Place<QCheckBox>(this, "ShowRepeat", QStringLiteral("Show repeating"), 128, 432, 121, 17);
  Currency = Place<QComboBox>(this, "Currency", 256, 428, 73, 24);
  ShowDetails = Place<QCheckBox>(this, "ShowDetails", QStringLiteral("&Show details"), 472, 12, 97, 17);

  PlaceAgain(*this);  // now that each control's neighbours exist
  FitLabels();
  NameControls();
  ShowFocusFromTheStart(*this);
  MarkFocusPlainly(*List);
  MarkFocusPlainly(*DNotes);

  SetTabOrder();
  ConnectHandlers();
  BuildCommands();
  AddReportsCommand();
  built_ = true;
}

void TMVForm::NameControls() {
  // What a screen reader says of each control: its label's text, else a name
  // of its own.
  DDateLabel->setBuddy(DDate);
  Label3->setBuddy(DDescr);
  Label6->setBuddy(DCat);
  Label7->setBuddy(DTrip);
  Label9->setBuddy(DProject);
  Label10->setBuddy(DTransfer);
  Label8->setBuddy(DNotes);
  List->setAccessibleName(QStringLiteral("Transactions"));
  DAmount->setAccessibleName(QStringLiteral("Amount"));
  DRate->setAccessibleName(QStringLiteral("Rate"));  // its label is "@"
  Balance->setAccessibleName(QStringLiteral("Balance"));
  AboutBtn->setAccessibleName(QStringLiteral("About"));
  NameSelector(*Account, QStringLiteral("Account"));
  NameSelector(*Currency, QStringLiteral("Balance currency"));
}

void TMVForm::FitLabels() {
  for (QLabel* label : {DDateLabel, Label3, DCur, Label6, Label7, Label8, Label2, Label9, Label10}) FitLabel(label);
}

void TMVForm::SetTabOrder() {
  QWidget* order[] = {OpenBtn,  ExportBtn, Account,   CfgBtn, AboutBtn, List,     FilterActive, FilterBtn,
                      ColumnsBtn, DAmount, DRate,     DDate,  DDescr,   DCat,     DTrip,        DProject,
                      DTransfer, DNotes,   DCleared,  DReceipt, DBillable, ShowRepeat, Currency,  ShowDetails};
  // Chains each control to the one before it in the array, so a control's place there is its place
  // in the tab order. Balance is left out because it takes focus only by a click.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TMVForm::ConnectHandlers() {
  connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenBtnClick(); });
  connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
  connect(FilterBtn, &QPushButton::clicked, this, [this] { FilterBtnClick(); });
  connect(ColumnsBtn, &QPushButton::clicked, this, [this] { ColumnsBtnClick(); });
  connect(AboutBtn, &QPushButton::clicked, this, [this] { AboutBtnClick(); });
  connect(CfgBtn, &QPushButton::clicked, this, [this] { CfgBtnClick(); });
  // A check box's handler runs on every change of its state, also one the
  // program makes; a drop-down list's only on the user's choice.
  connect(DCleared, &QCheckBox::toggled, this, [this] { DClearedClick(); });
  connect(DReceipt, &QCheckBox::toggled, this, [this] { DReceiptClick(); });
  connect(DBillable, &QCheckBox::toggled, this, [this] { DBillableClick(); });
  connect(FilterActive, &QCheckBox::toggled, this, [this] { FilterActiveClick(); });
  connect(ShowRepeat, &QCheckBox::toggled, this, [this] { ShowRepeatClick(); });
  connect(ShowDetails, &QCheckBox::toggled, this, [this] { ShowDetailsClick(); });
  connect(Account, &QComboBox::activated, this, [this] { AccountChange(); });
  connect(Currency, &QComboBox::activated, this, [this] { CurrencyChange(); });
  // The panel shows the selected row, so only a change of the selection
  // matters; the current row moving with it would fill the panel twice.
  connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ListChange(); });
  connect(List->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { ListHeaderClick(section); });
  // The signal also comes when the program itself resizes or makes sections; showing_widths_ marks
  // those times, so that they can be told from a drag.
  connect(List->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int section, int, int width) { ColumnDragged(section, width); });
}

// The check box decides whether the filter applies, so it is read into a copy on each call.
// Calculations take their state from here or from DisplayState, not from `state` directly.
viewer_view::ViewState TMVForm::CurrentState() const {
  viewer_view::ViewState current = state;
  current.FilterActive = FilterActive->isChecked();
  return current;
}

viewer_view::ViewState TMVForm::DisplayState() const {
  viewer_view::ViewState display = CurrentState();
  display.encoding = viewer_view::TextEncoding::Utf8;  // widgets take Unicode
  return display;
}

// ---- start and end ---------------------------------------------------------

QString ViewerCaption() { return QStringLiteral("RUV Viewer v%1").arg(QLatin1String(kViewerVersion)); }

// Puts everything back to "nothing chosen", then reads the settings, builds the columns and opens
// the data last. An exception skips the remaining steps and is caught in the constructor.
void TMVForm::FormCreate() {
  const QString caption = ViewerCaption();
  AboutBtn->setToolTip(caption);
  setWindowTitle(caption);
  state.RepeatMode = false;
  for (QLineEdit* edit : {DDate, DAmount, DRate, DDescr, DCat, DTrip, DProject, DTransfer}) edit->clear();
  DCur->clear();
  DNotes->clear();
  List->setUpdatesEnabled(false);
  model_->SetColumns({});
  // ApplyColumns(true) below fills the list before any folder is opened, so an empty data set has
  // to be there for it.
  data_ = std::make_unique<MoneyData>();
  // -1 means that no particular one is chosen, here and for the ids below.
  state.AccountId = -1;
  state.filter.FilterCategory = state.filter.FilterProject = state.filter.FilterTrip = -1;
  state.BalanceCurrencyId = -1;
  LastClientHeight = height();
  LastClientWidth = width();
  PendingAccount.clear();
  PendingProject.clear();
  PendingCategory.clear();
  PendingTrip.clear();
  PendingBalanceCurrency.clear();
  // Turns painting on again on every way out. If a step below throws, the window still opens, and
  // without this its list could stay unpainted.
  struct EndUpdate {
    QTableView* list;
    ~EndUpdate() { list->setUpdatesEnabled(true); }
  } end_update{List};
  ReadSettings();
  ApplyColumns(true);
  // A start path takes precedence. The last folder is tried only when there is no such path and
  // DiscoverDataFolder returns false.
  if (options_.start_path) {
    OpenStartPath(*options_.start_path);
  } else if (!DiscoverDataFolder()) {
    OpenLastFolder();
  }
}

void TMVForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FormShow();
}

// Runs on every show, not just the first; shown_ limits the fitting to the screen to the first
// time, so that a window the user has moved stays put. A maximised or full-screen window is not
// fitted.
void TMVForm::FormShow() {
  // Its frame is known once it shows: the whole window on the screen.
  if (!shown_ && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) KeepWithinScreen(*this);
  shown_ = true;
  // -1 is no height a window can have, so the remembered height cannot equal the present one when
  // FormResize runs.
  LastClientHeight = -1;
  FormResize();
}

void TMVForm::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

void TMVForm::FormClose() {
  // Written once, however often the window is asked to close.
  if (settings_written_) return;
  // Set before writing, so that another close arriving during WriteSettings does not write a
  // second time.
  settings_written_ = true;
  WriteSettings();
}

// ---- the list --------------------------------------------------------------

void TMVForm::ApplyColumns(bool rebuild) {
  // With `rebuild` the columns are replaced, the sort applied and the list filled again; without
  // it only the widths are shown anew.
  const viewer_view::ColumnList& list = ActiveViewColumns();
  List->setUpdatesEnabled(false);
  if (rebuild) {
    const std::vector<viewer_view::ListViewColumn> view_columns = viewer_view::ListViewColumns(list, 0);
    std::vector<TransactionModel::Column> headers;
    headers.reserve(view_columns.size());
    for (std::size_t i = 0; i < view_columns.size(); ++i) {
      const viewer_view::ListViewColumn& c = view_columns[i];
      // view_columns[i] and list[i] are the same column: the first gives its look, the second its
      // id.
      headers.push_back({QString::fromLatin1(c.header), ColumnAlignment(c.alignment), c.figure,
                         list[static_cast<std::int32_t>(i)].column_id});
    }
    showing_widths_ = true;  // new sections are no one's drag
    model_->SetColumns(std::move(headers));
    showing_widths_ = false;
    // A rebuild forgets the widths the user dragged. A caller that wants to keep them must store
    // them first with CaptureDraggedWidths, as ShowRepeatClick does.
    dragged_widths_.assign(view_columns.size(), std::nullopt);
    needed_widths_.assign(view_columns.size(), 0);
    ApplySort();
  }
  ShowColumnWidths();
  // Comes after the new columns are in the model, because the cells are made for the active
  // columns.
  if (rebuild) FillList();
  List->setUpdatesEnabled(true);
}

void TMVForm::CaptureColumnWidths(viewer_view::ColumnList& list) const {
  viewer_view::CaptureColumnWidths(list, UserColumnWidths());
}

void TMVForm::CaptureDraggedWidths(viewer_view::ColumnList& list) const {
  // Stops at the shorter of the two lists. A column that was not dragged has no value here and
  // keeps the width it has in `list`.
  for (std::size_t i = 0; i < dragged_widths_.size() && i < static_cast<std::size_t>(list.count()); ++i) {
    if (dragged_widths_[i]) list[static_cast<std::int32_t>(i)].width = *dragged_widths_[i];
  }
}

// Computes the rows, the filter summary and the balance in one call and then spreads the results
// over the model and the controls. The selection is not kept: the first row is selected
// afterwards, or none if the list is empty.
void TMVForm::FillList() {
  List->setUpdatesEnabled(false);
  List->clearSelection();
  // The model makes the texts of the cells it shows; the filter summary too
  // takes the locale's own forms, never through the handheld's character set.
  viewer_view::ListContents contents = viewer_view::FillList(*data_, DisplayState(), ActiveViewColumns());
  // The fill may settle on another balance currency than the one asked for. The running balances
  // must be in that one, but `state` takes it over only further down, so a copy carries it.
  viewer_view::ViewState reset = CurrentState();
  reset.BalanceCurrencyId = contents.balance_currency.balance_currency_id;
  std::vector<double> balances;
  // Has to come before SetRows, into which contents.rows is moved. Without balances to show, the
  // vector stays empty.
  if (ShowsBalances()) balances = viewer_view::RunningBalances(*data_, reset, contents.rows);
  model_->SetRows(std::move(contents.rows), std::move(contents.cells), std::move(balances));
  MeasureFigures();
  ShowColumnWidths();
  ShowListHint();
  if (model_->rowCount() > 0) {
    // Selecting the row emits selectionChanged, and so ListChange fills the details panel.
    List->selectionModel()->setCurrentIndex(model_->index(0, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    ListChange();  // the reset took the selection without a signal
  }
  FilterBtn->setToolTip(Decoded(contents.filter_summary));
  FilterActive->setToolTip(QStringLiteral("Apply the filter:\n%1").arg(FilterBtn->toolTip()));
  state.BalanceCurrencyId = contents.balance_currency.balance_currency_id;
  // Setting the index from code does not emit `activated`, so CurrencyChange does not run.
  // findData gives -1 for an id the selector lacks, which leaves no item chosen.
  Currency->setCurrentIndex(Currency->findData(contents.balance_currency.selector_id));
  ShowBalance(contents.balance);  // FillList computed it in the reset currency
  DetailsBox->setVisible(ShowDetailsFlag != 0);
  List->setUpdatesEnabled(true);
}

// Renews the balance alone; the rows and the selection stay as they are.
void TMVForm::UpdateBalance() { ShowBalance(viewer_view::UpdateBalance(*data_, CurrentState())); }

void TMVForm::ShowBalance(const viewer_view::Balance& balance) {
  // The text that comes with the balance is shown only while no total is available; otherwise the
  // total is formatted afresh in the form the state asks for.
  QString text = QString::fromLatin1(balance.text);
  if (balance.available) {
    text.clear();
    viewer_view::TextFormat(CurrentState()).AppendAmountText(text, balance.total);
  }
  Balance->setText(text);
  // A balance wider than the design's field widens it to the left, whole.
  const int frame = 2 * Balance->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Balance) + 6;
  // Where the design width comes to 94 pixels and the frame to 8, a text of 120 pixels gives a
  // field of 128, while one of 80 keeps the field at 94.
  const int width = std::max(DesignToPixels(kDesignBalanceWidth), Balance->fontMetrics().horizontalAdvance(text) + frame);
  Balance->setCursorPosition(0);
  if (width != Balance->width()) {
    Balance->resize(width, Balance->height());
    // Resizing keeps the left edge, so the row is placed again to let the field grow to the left.
    PlaceBalanceRow();
  }
  Currency->setVisible(balance.available);
  Balance->setVisible(balance.available);
  // Called here because filling the list and changing the currency both pass through ShowBalance.
  ReportsFollow();
}

// Empty when no row is selected. Callers look the record up by its serial, so they do not depend
// on the row it has in the present sort order.
std::optional<std::int32_t> TMVForm::SelectedSerial() const {
  const QModelIndexList rows = List->selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  return model_->Serial(rows.constFirst().row());
}

void TMVForm::ListChange() { ShowTransactionDetails(SelectedSerial()); }

// Fills the panel from one set of details, clearing the notes and marks first so that nothing of
// the previous transaction remains. FillList also reaches this through ListChange, without a
// serial, when the list has no rows.
void TMVForm::ShowTransactionDetails(std::optional<std::int32_t> serial) {
  const viewer_view::TransactionDetails details = viewer_view::ShowTransactionDetails(*data_, DisplayState(), serial);
  DNotes->clear();
  // The handlers are connected by now: a box that changes here runs SnapMarkBox, which sets it to
  // the mark of the record selected at that moment.
  DCleared->setChecked(false);
  DReceipt->setChecked(false);
  DBillable->setChecked(false);
  if (details.date_label) {
    DDateLabel->setText(Decoded(*details.date_label));
    FitLabel(DDateLabel);
    // Keeps the label's right edge just before the field: with the field at 72, a label 40 wide
    // and a gap of 4, it starts at 28.
    DDateLabel->move(DDate->x() - DDateLabel->width() - DesignToPixels(4), DDateLabel->y());
  }
  // A text longer than its field shows its start; the whole is its tooltip.
  const auto show = [](QLineEdit* edit, const std::string& text) {
    edit->setText(Decoded(text));
    edit->setCursorPosition(0);
    edit->setToolTip(edit->text());
  };
  show(DDate, details.date);
  show(DAmount, details.amount);
  DCur->setText(Decoded(details.currency));
  if (details.date_label) {
    FitLabel(DCur);
    DCur->move(DAmount->x() + DAmount->width() + DesignToPixels(8), DCur->y());
  }
  show(DRate, details.rate);
  show(DDescr, details.description);
  show(DCat, details.category);
  show(DTrip, details.trip);
  show(DProject, details.project);
  show(DTransfer, details.transfer);
  DCleared->setChecked(details.cleared);
  DReceipt->setChecked(details.receipt);
  DBillable->setChecked(details.billable);
  // Without notes the field stays as it was cleared above.
  if (!details.notes.empty()) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(details.notes.size()));
    for (const std::string& line : details.notes) lines.push_back(Decoded(line));
    DNotes->setPlainText(lines.join('\n'));
    DNotes->moveCursor(QTextCursor::Start);
  }
}

// ---- commands --------------------------------------------------------------

void TMVForm::AccountChange() {
  const std::int32_t old = state.AccountId;
  const int index = Account->currentIndex();
  // The first item is not an account, so item 3 is accounts[2]. Item 0, no item (-1) and an index
  // beyond the data set all give -1.
  state.AccountId = index > 0 && index - 1 < data_->accounts.count() ? data_->accounts[index - 1].id : -1;
  // Choosing the same account again does nothing, since a fill would move the selection back to
  // the first row.
  if (state.AccountId != old) FillList();
}

void TMVForm::CurrencyChange() {
  if (Currency->currentIndex() < 0) return;
  const std::int32_t id = Currency->currentData().toInt();
  if (id == state.BalanceCurrencyId) return;
  state.BalanceCurrencyId = id;
  // The list is not filled again here, because that would lose the user's selected row; only the
  // balances are renewed.
  UpdateBalance();
  // The running balance follows the currency, as the balance under the list does.
  if (!ShowsBalances()) return;
  // The balances are computed for the model's own rows, in their order, so that each one lands
  // beside its transaction.
  model_->SetBalances(viewer_view::RunningBalances(*data_, CurrentState(), model_->Rows()));
  for (int column = 0; column < model_->columnCount(); ++column) {
    if (ActiveViewColumns()[column].column_id == viewer_view::column::kBalance) MeasureFigure(column);
  }
  ShowColumnWidths();
}

// Undoes a click on a mark box by setting it to the selected record's mark; with no selection or
// an unknown serial (index -1) the box is unchecked. If that changes the box, `toggled` calls this
// once more, finds nothing left to change, and the chain ends. `mark` is a pointer to a member, so
// one function serves all three boxes.
void TMVForm::SnapMarkBox(QCheckBox* box, std::int32_t MV_RECORD::* mark) {
  const std::optional<std::int32_t> serial = SelectedSerial();
  const std::int32_t index = serial ? data_->RecordIndexBySerial(*serial) : -1;
  box->setChecked(index >= 0 && data_->records[index].*mark != 0);
}

void TMVForm::DClearedClick() { SnapMarkBox(DCleared, &MV_RECORD::cleared); }
void TMVForm::DReceiptClick() { SnapMarkBox(DReceipt, &MV_RECORD::receipt); }
void TMVForm::DBillableClick() { SnapMarkBox(DBillable, &MV_RECORD::billable); }

// Nothing is stored in `state`, as CurrentState reads the check box itself.
void TMVForm::FilterActiveClick() { FillList(); }

void TMVForm::ShowRepeatClick() {
  const bool old = state.RepeatMode;
  // The new mode is stored first, but the widths on screen still belong to the old mode's columns;
  // hence ActiveView is asked for `old` below.
  state.RepeatMode = ShowRepeat->isChecked();
  // The handler also runs when the program sets the box; if that only matches the mode already in
  // force, nothing is rebuilt.
  if (state.RepeatMode == old) return;
  // Only what the user dragged: the shares keep following the list's width.
  CaptureDraggedWidths(columns.ActiveView(old));
  // The state now has the other mode, so this builds that mode's columns and fills the list for
  // it.
  ApplyColumns(true);
}

void TMVForm::ShowDetailsClick() {
  const std::int32_t c = ShowDetails->isChecked() ? 1 : 0;
  if (c == ShowDetailsFlag) return;
  ShowDetailsFlag = c;
  // Neither value can be a real size, so the remembered size differs from the present one when
  // FormResize lays the window out with or without the panel.
  LastClientWidth = LastClientHeight = -1;
  DetailsBox->setVisible(c == 1);
  FormResize();
}

}  // namespace viewer_ui
