/*
 * Turns the nine filter fields into control positions and back, so that the user edits a private
 * copy of them. Prepare stores the copy and the name lists, FormShow fills the selectors and shows
 * the copy in the controls, and Apply reads the controls back into it before the dialog is
 * accepted. The selectors hold positions while the settings hold IDs or marks, so the code for
 * both directions must keep the same offsets. Both also look names up in lists_, which has to stay
 * as it was when the selectors were filled.
 */
#include "viewer/ui/filter_form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "viewer/ui/date_picker.h"
#include "viewer/ui/design_scale.h"
#include "viewer/view/text_encoding.h"

namespace viewer_ui {

namespace {

// Days count up from here: 1 January 1900 is day 2, and earlier dates are negative.
const QDate kDesktopDayZero(1899, 12, 30);

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int x, int y, int w, int h) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(QString::fromLatin1(name));
  Place(label, {x, y, w, h});
  return label;
}

QComboBox* MakeSelector(QWidget* parent, const char* name, int x, int y) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setEditable(false);
  Place(box, {x, y, 153, 24});
  return box;
}

// Each entry stands one above its stored mark: All is -1 at index 0, Off is 0 at index 1, On is 1
// at index 2. MarkSetting and SettingsToControls rely on this order.
QComboBox* MakeMarkSelector(QWidget* parent, const char* name, int x, int y) {
  QComboBox* box = MakeSelector(parent, name, x, y);
  box->addItems({QStringLiteral("All"), QStringLiteral("Off"), QStringLiteral("On")});
  return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int x) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  Place(button, {x, 264, 75, 25});
  return button;
}

// Two fixed entries come first, so list[i] stands at index i + 2, the offset SelectName and
// NameSetting count with.
void FillNames(QComboBox* box, const char* all, const std::vector<MV_CAT>& list) {
  // The selectors outlive a showing and are filled again at the next; without this the names would
  // pile up.
  box->clear();
  box->addItem(QString::fromLatin1(all));
  box->addItem(QStringLiteral("None"));
  for (const MV_CAT& entry : list) box->addItem(viewer_view::QStringFromCp1252(entry.name));
}

// The index of `id` in `list`, 0 when the list does not hold it (the data
// set's list lookup).
std::int32_t ListIndex(const std::vector<MV_CAT>& list, std::int32_t id) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) return static_cast<std::int32_t>(i);
  }
  return 0;
}

// -1 "all" and 0 "None" are the fixed entries; an ID the list does not hold
// selects its first entry, as the list lookup answers 0 for it.
void SelectName(QComboBox* box, std::int32_t setting, const std::vector<MV_CAT>& list) {
  // With IDs 7 and 9 in the list, setting -1 gives position 0, setting 0 gives 1, 9 gives 2 + 1 =
  // 3, and an unknown 5 gives 2 + 0 = 2.
  const std::int32_t position = setting <= 0 ? setting + 1 : 2 + ListIndex(list, setting);
  box->setCurrentIndex(position < box->count() ? position : -1);
}

// A positive setting an empty list cannot show leaves the selector without
// a selection; that reads back as -1, no condition.
std::int32_t NameSetting(const QComboBox* box, const std::vector<MV_CAT>& list) {
  const int position = box->currentIndex();
  // Undoes SelectName: position 3 gives list[1].id, while positions 0 and 1 fall through to -1 and
  // 0.
  if (position >= 2 && static_cast<std::size_t>(position - 2) < list.size()) return list[position - 2].id;
  return position >= 0 && position < 2 ? position - 1 : -1;
}

// A mark selector left without a selection (a stored value out of range)
// reads back as no condition.
std::int32_t MarkSetting(const QComboBox* box) { return box->currentIndex() < 0 ? -1 : box->currentIndex() - 1; }

}  // namespace

std::int32_t DesktopDay(QDate date) { return static_cast<std::int32_t>(kDesktopDayZero.daysTo(date)); }
QDate DesktopDate(std::int32_t day) { return kDesktopDayZero.addDays(day); }

TFilterForm::TFilterForm(QWidget* parent) : DesignDialog("FilterForm", {476, 301}, parent) {
  setWindowTitle(QStringLiteral("Filter"));

  Label1 = MakeLabel(this, "Label1", "&Projects:", 8, 16, 62, 16);
  Label2 = MakeLabel(this, "Label2", "&Category:", 8, 56, 62, 16);
  Label3 = MakeLabel(this, "Label3", "&Trip:", 8, 96, 62, 16);
  Label4 = MakeLabel(this, "Label4", "C&leared:", 8, 136, 62, 16);
  Label5 = MakeLabel(this, "Label5", "&Receipt:", 8, 176, 62, 16);
  Label6 = MakeLabel(this, "Label6", "&Billable:", 8, 216, 62, 16);
  Project = MakeSelector(this, "Project", 71, 16);
  Category = MakeSelector(this, "Category", 71, 56);
  Trip = MakeSelector(this, "Trip", 71, 96);
  Cleared = MakeMarkSelector(this, "Cleared", 72, 136);
  Receipt = MakeMarkSelector(this, "Receipt", 72, 176);
  Billable = MakeMarkSelector(this, "Billable", 72, 216);
  // A label's underlined letter moves the focus to its buddy, so a new control needs a letter that
  // no other one here uses.
  Label1->setBuddy(Project);
  Label2->setBuddy(Category);
  Label3->setBuddy(Trip);
  Label4->setBuddy(Cleared);
  Label5->setBuddy(Receipt);
  Label6->setBuddy(Billable);

  DateRange = new QGroupBox(QStringLiteral("T&ime period"), this);
  DateRange->setObjectName(QStringLiteral("DateRange"));
  Place(DateRange, {240, 8, 217, 161});
  // The group box is the parent, so these places count from its corner, not the dialog's.
  Label7 = MakeLabel(DateRange, "Label7", "&Start on:", 16, 24, 80, 16);
  StartDate = new DatePicker(DateRange);
  StartDate->setObjectName(QStringLiteral("StartDate"));
  Place(StartDate, {16, 48, 186, 24});
  StartDate->SetAccessibleNames(QStringLiteral("Start on"), QStringLiteral("Filter from the start date"));
  Label8 = MakeLabel(DateRange, "Label8", "&End on:", 16, 88, 80, 16);
  EndDate = new DatePicker(DateRange);
  EndDate->setObjectName(QStringLiteral("EndDate"));
  Place(EndDate, {16, 112, 186, 24});
  EndDate->SetAccessibleNames(QStringLiteral("End on"), QStringLiteral("Filter up to the end date"));
  Label7->setBuddy(StartDate->Field());
  Label8->setBuddy(EndDate->Field());

  Apply = MakeButton(this, "Apply", "&Apply", 111);
  Apply->setDefault(true);
  Cancel = MakeButton(this, "Cancel", "Cancel", 199);
  // Each of its letters leads elsewhere (Receipt, End on, Start on, Trip).
  ResetBtn = MakeButton(this, "ResetBtn", "Reset", 291);
  // Qt makes a dialog's buttons auto-default; without this, Enter on a focused Reset would clear
  // the filter instead of pressing Apply.
  ResetBtn->setAutoDefault(false);

  // The copy must be up to date before accept ends the dialog, as the caller reads Settings()
  // after that.
  connect(Apply, &QPushButton::clicked, this, [this] {
    ApplyClick();
    accept();
  });
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ResetBtn, &QPushButton::clicked, this, [this] { ResetBtnClick(); });
}

// Leaves the controls alone; they take up the new values in FormShow.
void TFilterForm::Prepare(const viewer_view::FilterSettings& settings, FilterLists lists) {
  settings_ = settings;
  lists_ = std::move(lists);
}

// The names go in before the settings are shown, because SelectName checks its position against
// the number of entries and would find none to select.
void TFilterForm::FormShow() {
  FillNames(Category, "All Categories", lists_.categories);
  FillNames(Project, "All Projects", lists_.projects);
  FillNames(Trip, "All Trips", lists_.trips);
  SettingsToControls();
}

void TFilterForm::SettingsToControls() {
  SelectName(Category, settings_.FilterCategory, lists_.categories);
  SelectName(Project, settings_.FilterProject, lists_.projects);
  SelectName(Trip, settings_.FilterTrip, lists_.trips);
  Cleared->setCurrentIndex(settings_.FilterCleared + 1);
  Receipt->setCurrentIndex(settings_.FilterReceipt + 1);
  Billable->setCurrentIndex(settings_.FilterBillable + 1);
  const QDate today = QDate::currentDate();
  // Day 0 means that no date is stored, so the picker offers today instead.
  StartDate->setDate(settings_.FilterDateStart != 0 ? DesktopDate(settings_.FilterDateStart) : today);
  EndDate->setDate(settings_.FilterDateEnd != 0 ? DesktopDate(settings_.FilterDateEnd) : today);
  StartDate->setChecked((settings_.FilterDateState & viewer_view::kDateStartBit) != 0);
  EndDate->setChecked((settings_.FilterDateState & viewer_view::kDateEndBit) != 0);
}

void TFilterForm::ApplyClick() {
  settings_.FilterProject = NameSetting(Project, lists_.projects);
  settings_.FilterCategory = NameSetting(Category, lists_.categories);
  settings_.FilterTrip = NameSetting(Trip, lists_.trips);
  settings_.FilterCleared = MarkSetting(Cleared);
  settings_.FilterReceipt = MarkSetting(Receipt);
  settings_.FilterBillable = MarkSetting(Billable);
  // Starts from no bits, so that an end the user has unchecked loses its old one.
  settings_.FilterDateState = 0;
  if (StartDate->isChecked()) settings_.FilterDateState |= viewer_view::kDateStartBit;
  if (EndDate->isChecked()) settings_.FilterDateState |= viewer_view::kDateEndBit;
  // Both days are stored even when unchecked; the bits above alone tell which are checked. Showing
  // these settings again brings an unchecked date back too.
  settings_.FilterDateStart = DesktopDay(StartDate->date());
  settings_.FilterDateEnd = DesktopDay(EndDate->date());
}

// Clears the copy and shows it, and leaves the dialog open. The copy stays cleared even if the
// user then cancels, so a caller must read Settings() only after the dialog was accepted.
void TFilterForm::ResetBtnClick() {
  settings_.FilterProject = settings_.FilterCategory = settings_.FilterTrip = -1;
  settings_.FilterCleared = settings_.FilterReceipt = settings_.FilterBillable = -1;
  settings_.FilterDateState = settings_.FilterDateStart = settings_.FilterDateEnd = 0;
  SettingsToControls();
}

}  // namespace viewer_ui
