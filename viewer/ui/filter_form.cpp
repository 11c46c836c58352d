#include "viewer/ui/filter_form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "viewer/ui/date_picker.h"
#include "viewer/view/text_encoding.h"

namespace viewer_ui {

namespace {

const QDate kDesktopDayZero(1899, 12, 30);

QLabel* MakeLabel(QWidget* parent, const char* text, int x, int y, int w, int h) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setGeometry(x, y, w, h);
  return label;
}

QComboBox* MakeSelector(QWidget* parent, int x, int y) {
  auto* box = new QComboBox(parent);
  box->setEditable(false);
  box->setGeometry(x, y, 153, 24);
  return box;
}

void FillNames(QComboBox* box, const char* all, const Array<MV_CAT>& list) {
  box->clear();
  box->addItem(QString::fromLatin1(all));
  box->addItem(QStringLiteral("None"));
  for (const MV_CAT& entry : list) box->addItem(viewer_view::QStringFromCp1252(entry.name));
}

// -1 "all" and 0 "None" are the fixed entries; an ID the list does not hold
// selects its first entry, as the list lookup answers 0 for it.
void SelectName(QComboBox* box, std::int32_t setting, const Array<MV_CAT>& list) {
  const std::int32_t position = setting <= 0 ? setting + 1 : 2 + MoneyData::ListIndex(list, setting);
  box->setCurrentIndex(position < box->count() ? position : -1);
}

// A positive setting an empty list cannot show leaves the selector without
// a selection; that reads back as -1, no condition.
std::int32_t NameSetting(const QComboBox* box, const Array<MV_CAT>& list) {
  const int position = box->currentIndex();
  if (position >= 2 && position - 2 < list.count()) return list[position - 2].id;
  return position >= 0 && position < 2 ? position - 1 : -1;
}

// A mark selector left without a selection (a stored value out of range)
// reads back as no condition.
std::int32_t MarkSetting(const QComboBox* box) { return box->currentIndex() < 0 ? -1 : box->currentIndex() - 1; }

QComboBox* MakeMarkSelector(QWidget* parent, int x, int y) {
  QComboBox* box = MakeSelector(parent, x, y);
  box->addItems({QStringLiteral("All"), QStringLiteral("Off"), QStringLiteral("On")});
  return box;
}

}  // namespace

std::int32_t DesktopDay(QDate date) { return static_cast<std::int32_t>(kDesktopDayZero.daysTo(date)); }
QDate DesktopDate(std::int32_t day) { return kDesktopDayZero.addDays(day); }

TFilterForm::TFilterForm(const MoneyData& data, QWidget* parent) : QDialog(parent), data_(data) {
  setObjectName(QStringLiteral("FilterForm"));
  setWindowTitle(QStringLiteral("Filter"));
  setFixedSize(476, 301);

  Label1 = MakeLabel(this, "&Projects:", 8, 16, 62, 16);
  Label2 = MakeLabel(this, "&Category:", 8, 56, 62, 16);
  Label3 = MakeLabel(this, "&Trip:", 8, 96, 62, 16);
  Label4 = MakeLabel(this, "C&leared:", 8, 136, 62, 16);
  Label5 = MakeLabel(this, "&Receipt:", 8, 176, 62, 16);
  Label6 = MakeLabel(this, "&Billable:", 8, 216, 62, 16);
  Project = MakeSelector(this, 71, 16);
  Category = MakeSelector(this, 71, 56);
  Trip = MakeSelector(this, 71, 96);
  Cleared = MakeMarkSelector(this, 72, 136);
  Receipt = MakeMarkSelector(this, 72, 176);
  Billable = MakeMarkSelector(this, 72, 216);
  Label1->setBuddy(Project);
  Label2->setBuddy(Category);
  Label3->setBuddy(Trip);
  Label4->setBuddy(Cleared);
  Label5->setBuddy(Receipt);
  Label6->setBuddy(Billable);

  DateRange = new QGroupBox(QStringLiteral("T&ime period"), this);
  DateRange->setGeometry(240, 8, 217, 161);
  Label7 = MakeLabel(DateRange, "&Start on:", 16, 24, 80, 16);
  StartDate = new DatePicker(DateRange);
  StartDate->setGeometry(16, 48, 186, 24);
  Label8 = MakeLabel(DateRange, "&End on:", 16, 88, 80, 16);
  EndDate = new DatePicker(DateRange);
  EndDate->setGeometry(16, 112, 186, 24);
  Label7->setBuddy(StartDate->DateEdit());
  Label8->setBuddy(EndDate->DateEdit());

  Apply = new QPushButton(QStringLiteral("&Apply"), this);
  Apply->setGeometry(111, 264, 75, 25);
  Apply->setDefault(true);
  Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  Cancel->setGeometry(199, 264, 75, 25);
  ResetBtn = new QPushButton(QStringLiteral("&Reset"), this);
  ResetBtn->setGeometry(291, 264, 75, 25);
  ResetBtn->setAutoDefault(false);

  connect(Apply, &QPushButton::clicked, this, [this] {
    ApplyClick();
    accept();
  });
  connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ResetBtn, &QPushButton::clicked, this, [this] { ResetBtnClick(); });
}

void TFilterForm::showEvent(QShowEvent* event) {
  // A restore from minimised is the window system's, not a new showing.
  if (!event->spontaneous()) FormShow();
  QDialog::showEvent(event);
}

void TFilterForm::FormShow() {
  FillNames(Category, "All Categories", data_.categories);
  FillNames(Project, "All Projects", data_.projects);
  FillNames(Trip, "All Trips", data_.trips);
  SettingsToControls();
}

void TFilterForm::SettingsToControls() {
  SelectName(Category, settings.FilterCategory, data_.categories);
  SelectName(Project, settings.FilterProject, data_.projects);
  SelectName(Trip, settings.FilterTrip, data_.trips);
  Cleared->setCurrentIndex(settings.FilterCleared + 1);
  Receipt->setCurrentIndex(settings.FilterReceipt + 1);
  Billable->setCurrentIndex(settings.FilterBillable + 1);
  const QDate today = QDate::currentDate();
  StartDate->setDate(settings.FilterDateStart != 0 ? DesktopDate(settings.FilterDateStart) : today);
  EndDate->setDate(settings.FilterDateEnd != 0 ? DesktopDate(settings.FilterDateEnd) : today);
  StartDate->setChecked((settings.FilterDateState & viewer_view::kDateStartBit) != 0);
  EndDate->setChecked((settings.FilterDateState & viewer_view::kDateEndBit) != 0);
}

void TFilterForm::ApplyClick() {
  settings.FilterProject = NameSetting(Project, data_.projects);
  settings.FilterCategory = NameSetting(Category, data_.categories);
  settings.FilterTrip = NameSetting(Trip, data_.trips);
  settings.FilterCleared = MarkSetting(Cleared);
  settings.FilterReceipt = MarkSetting(Receipt);
  settings.FilterBillable = MarkSetting(Billable);
  settings.FilterDateState = 0;
  if (StartDate->isChecked()) settings.FilterDateState |= viewer_view::kDateStartBit;
  if (EndDate->isChecked()) settings.FilterDateState |= viewer_view::kDateEndBit;
  settings.FilterDateStart = DesktopDay(StartDate->date());
  settings.FilterDateEnd = DesktopDay(EndDate->date());
}

void TFilterForm::ResetBtnClick() {
  settings.FilterProject = settings.FilterCategory = settings.FilterTrip = -1;
  settings.FilterCleared = settings.FilterReceipt = settings.FilterBillable = -1;
  settings.FilterDateState = settings.FilterDateStart = settings.FilterDateEnd = 0;
  SettingsToControls();
}

}  // namespace viewer_ui
