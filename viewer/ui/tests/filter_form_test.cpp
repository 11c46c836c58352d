// The filter dialog on real widgets: the selectors it fills from the data
// set, the settings it shows, and what Apply and Reset leave in its copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <cstring>

#include "viewer/ui/date_picker.h"
#include "viewer/ui/filter_form.h"

namespace {

using viewer_ui::DesktopDay;
using viewer_ui::TFilterForm;

void AppendName(Array<MV_CAT>& list, std::int32_t id, const char* name) {
  MV_CAT entry{};
  std::strncpy(entry.name, name, sizeof entry.name - 1);
  entry.id = id;
  list.Insert(-1, entry);
}

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// IDs that are not list positions, so that a mix-up of the two shows; a
// name in Windows-1252; no trips.
class FilterFormTest : public testing::Test {
 protected:
  FilterFormTest() : form(data) {
    AppendName(data.categories, 7, "Food");
    AppendName(data.categories, 3, "Caf\xE9");
    AppendName(data.projects, 5, "Garden");
  }
  ~FilterFormTest() override { form.hide(); }

  void Show(const viewer_view::FilterSettings& settings) {
    form.settings = settings;
    form.show();
  }

  MoneyData data;
  TFilterForm form;
};

TEST_F(FilterFormTest, SelectorsHoldTheFixedEntriesThenTheNames) {
  data.categories.Clear(true);
  Show({});
  EXPECT_EQ(Items(form.Category), QStringList({"All Categories", "None"}));
  EXPECT_EQ(Items(form.Project), QStringList({"All Projects", "None", "Garden"}));
  EXPECT_EQ(Items(form.Trip), QStringList({"All Trips", "None"}));
  EXPECT_EQ(Items(form.Cleared), QStringList({"All", "Off", "On"}));

  // Shown again after a load, the names of the new data set replace the old.
  form.hide();
  AppendName(data.categories, 1, "Rent");
  form.show();
  EXPECT_EQ(Items(form.Category), QStringList({"All Categories", "None", "Rent"}));
}

TEST_F(FilterFormTest, NoConditionShowsEveryAllEntryAndTodayUnchecked) {
  Show({});
  for (const QComboBox* box : {form.Project, form.Category, form.Trip, form.Cleared, form.Receipt, form.Billable}) {
    EXPECT_EQ(box->currentIndex(), 0) << box->currentText().toStdString();
  }
  for (const viewer_ui::DatePicker* picker : {form.StartDate, form.EndDate}) {
    EXPECT_EQ(picker->date(), QDate::currentDate());
    EXPECT_FALSE(picker->isChecked());
  }
}

TEST_F(FilterFormTest, SettingsSelectTheirEntries) {
  struct Case {
    std::int32_t category;
    QString shown;
  };
  const Case cases[] = {
      {-1, "All Categories"},
      {0, "None"},
      {3, QString::fromUtf8("Café")},  // the second name: the position follows the ID
      {7, "Food"},
      {42, "Food"},  // an ID the list does not hold selects its first name
  };
  for (const Case& c : cases) {
    viewer_view::FilterSettings settings;
    settings.FilterCategory = c.category;
    settings.FilterCleared = 1;
    settings.FilterReceipt = 0;
    settings.FilterDateState = viewer_view::kDateStartBit;
    settings.FilterDateStart = DesktopDay(QDate(1999, 3, 1));
    Show(settings);
    EXPECT_EQ(form.Category->currentText(), c.shown) << c.category;
    EXPECT_EQ(form.Cleared->currentText(), "On");
    EXPECT_EQ(form.Receipt->currentText(), "Off");
    EXPECT_EQ(form.Billable->currentText(), "All");
    EXPECT_EQ(form.StartDate->date(), QDate(1999, 3, 1));
    EXPECT_TRUE(form.StartDate->isChecked());
    EXPECT_EQ(form.EndDate->date(), QDate::currentDate());
    EXPECT_FALSE(form.EndDate->isChecked());
    form.hide();
  }
}

TEST_F(FilterFormTest, ApplyStoresIdsMarksAndBothDates) {
  Show({});
  form.Project->setCurrentIndex(2);
  form.Category->setCurrentIndex(3);
  form.Trip->setCurrentIndex(1);
  form.Cleared->setCurrentIndex(2);
  form.Receipt->setCurrentIndex(1);
  form.StartDate->setDate(QDate(1999, 3, 1));
  form.EndDate->setDate(QDate(1999, 4, 30));
  form.EndDate->setChecked(true);  // the end date alone
  form.Apply->click();

  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  const viewer_view::FilterSettings& s = form.settings;
  EXPECT_EQ(s.FilterProject, 5);
  EXPECT_EQ(s.FilterCategory, 3);
  EXPECT_EQ(s.FilterTrip, 0);
  EXPECT_EQ(s.FilterCleared, 1);
  EXPECT_EQ(s.FilterReceipt, 0);
  EXPECT_EQ(s.FilterBillable, -1);
  EXPECT_EQ(s.FilterDateState, viewer_view::kDateEndBit);
  EXPECT_EQ(s.FilterDateStart, 36220);  // stored though it does not apply
  EXPECT_EQ(s.FilterDateEnd, 36280);
}

TEST_F(FilterFormTest, APositiveSettingAnEmptyListCannotShowAppliesAsNoCondition) {
  viewer_view::FilterSettings settings;
  settings.FilterTrip = 4;
  Show(settings);
  EXPECT_EQ(form.Trip->currentIndex(), -1);
  form.Apply->click();
  EXPECT_EQ(form.settings.FilterTrip, -1);
}

TEST_F(FilterFormTest, ResetShowsNoConditionAndApplyStoresToday) {
  viewer_view::FilterSettings settings{.FilterCategory = 7, .FilterProject = 5, .FilterTrip = 0, .FilterCleared = 1,
                                       .FilterBillable = 0, .FilterReceipt = 1, .FilterDateState = 3,
                                       .FilterDateStart = 36220, .FilterDateEnd = 36280};
  Show(settings);
  form.ResetBtn->click();
  EXPECT_TRUE(form.isVisible());  // Reset does not close the dialog
  EXPECT_EQ(form.Project->currentIndex(), 0);
  EXPECT_FALSE(form.StartDate->isChecked());
  EXPECT_EQ(form.EndDate->date(), QDate::currentDate());
  form.Apply->click();

  const viewer_view::FilterSettings& s = form.settings;
  for (std::int32_t value : {s.FilterProject, s.FilterCategory, s.FilterTrip, s.FilterCleared, s.FilterReceipt,
                             s.FilterBillable}) {
    EXPECT_EQ(value, -1);
  }
  EXPECT_EQ(s.FilterDateState, 0);
  EXPECT_EQ(s.FilterDateStart, DesktopDay(QDate::currentDate()));
  EXPECT_EQ(s.FilterDateEnd, DesktopDay(QDate::currentDate()));
}

TEST_F(FilterFormTest, CancelKeepsTheCopyAsItIs) {
  viewer_view::FilterSettings settings;
  settings.FilterProject = 5;
  Show(settings);
  form.Project->setCurrentIndex(1);
  form.Cancel->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(form.settings, settings);

  // A Reset before Cancel has already changed the copy.
  form.show();
  form.ResetBtn->click();
  form.Cancel->click();
  EXPECT_EQ(form.settings, viewer_view::FilterSettings{});
}

TEST_F(FilterFormTest, MinimisingKeepsWhatTheUserChose) {
  Show({});
  form.Category->setCurrentIndex(3);
  form.EndDate->setChecked(true);
  form.showMinimized();
  QApplication::processEvents();
  form.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(form.Category->currentText(), QString::fromUtf8("Café"));
  EXPECT_TRUE(form.EndDate->isChecked());
  form.Apply->click();
  EXPECT_EQ(form.settings.FilterCategory, 3);
}

TEST(DesktopDays, CountFromTheLastDaysOf1899) {
  EXPECT_EQ(DesktopDay(QDate(1899, 12, 30)), 0);
  EXPECT_EQ(DesktopDay(QDate(1904, 1, 1)), 1462);  // the handheld's day 0
  EXPECT_EQ(viewer_ui::DesktopDate(36220), QDate(1999, 3, 1));
}

TEST(DatePicker, ShowsTheShortFormatWithFourDigitYears) {
  viewer_ui::DatePicker picker;
  picker.setDate(QDate(2026, 12, 22));
  EXPECT_EQ(picker.DateEdit()->text(), "12/22/2026");
  EXPECT_TRUE(picker.DateEdit()->calendarPopup());
}

}  // namespace
