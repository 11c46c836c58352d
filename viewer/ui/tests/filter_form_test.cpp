// The filter dialog on real widgets: the selectors it fills from the data
// set, the settings it shows, and what Apply and Reset leave in its copy.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QToolTip>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <memory>

#include "viewer/ui/date_picker.h"
#include "viewer/ui/filter_form.h"
#include "viewer/ui/tests/find_control.h"

namespace {

using ui_testing::Find;
using viewer_ui::DesktopDay;
using viewer_ui::TFilterForm;

// The entry starts zeroed and at most one byte less than the field is copied, so the name is
// always terminated. A longer one is cut.
void AppendName(std::vector<MV_CAT>& list, std::int32_t id, const char* name) {
  MV_CAT entry{};
  std::strncpy(entry.name, name, sizeof entry.name - 1);
  entry.id = id;
  list.push_back(entry);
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
  // Food with ID 7 gets position 2 in the selector and the second name, with ID 3, gets position
  // 3, because two fixed entries come first.
  FilterFormTest() {
    AppendName(lists.categories, 7, "Food");
    AppendName(lists.categories, 3, "Caf\xE9");
    AppendName(lists.projects, 5, "Garden");
  }
  // Hides the form while the fixture's members are all still alive.
  ~FilterFormTest() override { form.hide(); }

  // Prepare has to come before show: it hands over the settings and fills the selectors from the
  // lists as they are now. Changes that a test makes to the lists count from the next call on.
  void Show(const viewer_view::FilterSettings& settings) {
    form.Prepare(settings, lists);
    form.show();
  }
  // Shown with no condition as the active window, so that keys reach it.
  void ShowActive() {
    Show({});
    form.activateWindow();
    QApplication::processEvents();  // the platform's activation
    // A fatal failure here returns only from this helper, and the test that called it goes on.
    ASSERT_EQ(QApplication::activeWindow(), &form);
  }
  QComboBox* Selector(const char* name) const { return Find<QComboBox>(form, name); }
  viewer_ui::DatePicker* Picker(const char* name) const { return Find<viewer_ui::DatePicker>(form, name); }
  QPushButton* Button(const char* name) const { return Find<QPushButton>(form, name); }

  // Declared before the form and therefore destroyed after it.
  viewer_ui::FilterLists lists;
  TFilterForm form;
};

TEST_F(FilterFormTest, SelectorsHoldTheFixedEntriesThenTheNames) {
  // Without names a selector still has its two fixed entries, as Trip has throughout these tests.
  lists.categories.clear();
  Show({});
  EXPECT_EQ(Items(Selector("Category")), QStringList({"All Categories", "None"}));
  EXPECT_EQ(Items(Selector("Project")), QStringList({"All Projects", "None", "Garden"}));
  EXPECT_EQ(Items(Selector("Trip")), QStringList({"All Trips", "None"}));
  EXPECT_EQ(Items(Selector("Cleared")), QStringList({"All", "Off", "On"}));

  // Shown again after a load, the names of the new data set replace the old.
  form.hide();
  // The selector must end up with three entries. Adding to the old ones instead of replacing them
  // would repeat the fixed pair.
  AppendName(lists.categories, 1, "Rent");
  Show({});
  EXPECT_EQ(Items(Selector("Category")), QStringList({"All Categories", "None", "Rent"}));
}

TEST_F(FilterFormTest, NoConditionShowsEveryAllEntryAndTodayUnchecked) {
  Show({});
  for (const char* box : {"Project", "Category", "Trip", "Cleared", "Receipt", "Billable"}) {
    EXPECT_EQ(Selector(box)->currentIndex(), 0) << box;
  }
  for (const viewer_ui::DatePicker* picker : {Picker("StartDate"), Picker("EndDate")}) {
    // A date without a setting shows today, and the unticked box is what says that it does not
    // apply.
    EXPECT_EQ(picker->date(), QDate::currentDate());
    EXPECT_FALSE(picker->isChecked());
  }
}

TEST_F(FilterFormTest, SettingsSelectTheirEntries) {
  struct Case {
    std::int32_t category;
    QString shown;
  };
  // The setting is an ID, with -1 for all and 0 for none. ID 3 is the second name, so looking it
  // up as a position in the names would miss it, and the unknown 42 falls back to Food at position
  // 2.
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
    // The three-way selectors list All, Off and On for -1, 0 and 1, so the position is the value
    // plus one: 1 shows "On" and 0 shows "Off". Billable is left at its default and shows "All".
    settings.FilterCleared = 1;
    settings.FilterReceipt = 0;
    // Only the start bit is set, so the start date is shown and ticked while the end date falls
    // back to today.
    settings.FilterDateState = viewer_view::kDateStartBit;
    settings.FilterDateStart = DesktopDay(QDate(1999, 3, 1));
    Show(settings);
    EXPECT_EQ(Selector("Category")->currentText(), c.shown) << c.category;
    EXPECT_EQ(Selector("Cleared")->currentText(), "On");
    EXPECT_EQ(Selector("Receipt")->currentText(), "Off");
    EXPECT_EQ(Selector("Billable")->currentText(), "All");
    EXPECT_EQ(Picker("StartDate")->date(), QDate(1999, 3, 1));
    EXPECT_TRUE(Picker("StartDate")->isChecked());
    EXPECT_EQ(Picker("EndDate")->date(), QDate::currentDate());
    EXPECT_FALSE(Picker("EndDate")->isChecked());
    form.hide();
  }
}

TEST_F(FilterFormTest, ApplyStoresIdsMarksAndBothDates) {
  Show({});
  // Position 2 in Project is Garden, which is stored as its ID 5. Position 1 in Trip is "None" and
  // is stored as 0.
  Selector("Project")->setCurrentIndex(2);
  Selector("Category")->setCurrentIndex(3);
  Selector("Trip")->setCurrentIndex(1);
  Selector("Cleared")->setCurrentIndex(2);
  Selector("Receipt")->setCurrentIndex(1);
  Picker("StartDate")->setDate(QDate(1999, 3, 1));
  Picker("EndDate")->setDate(QDate(1999, 4, 30));
  Picker("EndDate")->setChecked(true);  // the end date alone
  Button("Apply")->click();

  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(form.isVisible());
  const viewer_view::FilterSettings& s = form.Settings();
  EXPECT_EQ(s.FilterProject, 5);
  EXPECT_EQ(s.FilterCategory, 3);
  EXPECT_EQ(s.FilterTrip, 0);
  EXPECT_EQ(s.FilterCleared, 1);
  EXPECT_EQ(s.FilterReceipt, 0);
  EXPECT_EQ(s.FilterBillable, -1);
  // The state follows the two boxes and not the dates: only the end was ticked, so only its bit is
  // set.
  EXPECT_EQ(s.FilterDateState, viewer_view::kDateEndBit);
  EXPECT_EQ(s.FilterDateStart, 36220);  // stored though it does not apply
  // 30 April is 60 days after 1 March, hence 36220 + 60.
  EXPECT_EQ(s.FilterDateEnd, 36280);
}

TEST_F(FilterFormTest, APositiveSettingAnEmptyListCannotShowAppliesAsNoCondition) {
  viewer_view::FilterSettings settings;
  settings.FilterTrip = 4;
  Show(settings);
  // There is no first name to fall back to, unlike for ID 42 in a list with names, so nothing is
  // selected. Apply must turn position -1 into "all" and not keep the 4 that the user never saw.
  EXPECT_EQ(Selector("Trip")->currentIndex(), -1);
  Button("Apply")->click();
  EXPECT_EQ(form.Settings().FilterTrip, -1);
}

TEST_F(FilterFormTest, ResetShowsNoConditionAndApplyStoresToday) {
  // Starts with conditions on the selectors and dates in place, so a field that Reset forgot would
  // keep its value and show below.
  viewer_view::FilterSettings settings{.FilterCategory = 7, .FilterProject = 5, .FilterTrip = 0, .FilterCleared = 1,
                                       .FilterBillable = 0, .FilterReceipt = 1, .FilterDateState = 3,
                                       .FilterDateStart = 36220, .FilterDateEnd = 36280};
  Show(settings);
  Button("ResetBtn")->click();
  EXPECT_TRUE(form.isVisible());  // Reset does not close the dialog
  EXPECT_EQ(Selector("Project")->currentIndex(), 0);
  EXPECT_FALSE(Picker("StartDate")->isChecked());
  EXPECT_EQ(Picker("EndDate")->date(), QDate::currentDate());
  Button("Apply")->click();

  const viewer_view::FilterSettings& s = form.Settings();
  for (std::int32_t value : {s.FilterProject, s.FilterCategory, s.FilterTrip, s.FilterCleared, s.FilterReceipt,
                             s.FilterBillable}) {
    EXPECT_EQ(value, -1);
  }
  EXPECT_EQ(s.FilterDateState, 0);
  // The dates are stored even though neither applies, so after Reset and Apply both hold today.
  EXPECT_EQ(s.FilterDateStart, DesktopDay(QDate::currentDate()));
  EXPECT_EQ(s.FilterDateEnd, DesktopDay(QDate::currentDate()));
}

TEST_F(FilterFormTest, CancelKeepsTheCopyAsItIs) {
  viewer_view::FilterSettings settings;
  settings.FilterProject = 5;
  Show(settings);
  // Moves the selector to "None". The stored project must stay 5, because the selectors are read
  // into the copy by Apply and not as they change.
  Selector("Project")->setCurrentIndex(1);
  Button("Cancel")->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(form.Settings(), settings);

  // A Reset before Cancel has already changed the copy.
  form.show();
  Button("ResetBtn")->click();
  Button("Cancel")->click();
  // Cancel does not undo a Reset: the copy now equals default settings. The caller has to look at
  // the dialog's result before it uses them.
  EXPECT_EQ(form.Settings(), viewer_view::FilterSettings{});
}

TEST_F(FilterFormTest, MinimisingKeepsWhatTheUserChose) {
  Show({});
  Selector("Category")->setCurrentIndex(3);
  Picker("EndDate")->setChecked(true);
  // Minimising and restoring can bring the dialog further show and hide events. They must not
  // refill the controls from the copy, which still holds no condition at this point. The events
  // are processed after each step so that both changes take effect.
  form.showMinimized();
  QApplication::processEvents();
  form.showNormal();
  QApplication::processEvents();
  EXPECT_EQ(Selector("Category")->currentText(), QString::fromUtf8("Café"));
  EXPECT_TRUE(Picker("EndDate")->isChecked());
  Button("Apply")->click();
  EXPECT_EQ(form.Settings().FilterCategory, 3);
}

// The keyboard over the dialog: Tab reaches each date's box just before its
// date, the mnemonics lead to the dates, and Space ticks a box.
TEST_F(FilterFormTest, TheKeyboardReachesEachDateAndItsBox) {
  ShowActive();
  viewer_ui::DatePicker* start = Picker("StartDate");
  viewer_ui::DatePicker* end = Picker("EndDate");
  const std::vector<QWidget*> order = {Selector("Project"), Selector("Category"), Selector("Trip"),
                                       Selector("Cleared"), Selector("Receipt"),  Selector("Billable"),
                                       start->CheckBox(),   start->Field(),       end->CheckBox(),
                                       end->Field(),        Button("Apply"),      Button("Cancel"),
                                       Button("ResetBtn")};
  order.front()->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> forward = {QApplication::focusWidget()};
  for (std::size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    forward.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(forward, order);
  std::vector<QWidget*> back = {forward.back()};
  for (std::size_t i = 1; i < order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    back.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(back, std::vector<QWidget*>(order.rbegin(), order.rend()));

  QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), start->Field());
  QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), end->Field());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClick(end->CheckBox(), Qt::Key_Space);
  EXPECT_TRUE(end->isChecked());
  QTest::keyClick(end->CheckBox(), Qt::Key_Space);
  EXPECT_FALSE(end->isChecked());
  EXPECT_FALSE(start->isChecked());
}

// A date the user changes is a date the user wants: its box ticks, so that
// Apply filters by it.
TEST_F(FilterFormTest, ChangingADateTicksItsBox) {
  ShowActive();
  viewer_ui::DatePicker* start = Picker("StartDate");
  viewer_ui::DatePicker* end = Picker("EndDate");

  // Typed over the date shown.
  start->Field()->setFocus(Qt::TabFocusReason);
  start->Field()->selectAll();
  QTest::keyClicks(start->Field(), "3/1/1999");
  QTest::keyClick(start->Field(), Qt::Key_Tab);  // leaving the field takes its text
  EXPECT_EQ(QApplication::focusWidget(), end->CheckBox());
  EXPECT_EQ(start->date(), QDate(1999, 3, 1));
  EXPECT_TRUE(start->isChecked());

  // Chosen in the calendar, opened by its arrow: the next day.
  auto* arrow = end->Field()->findChild<QToolButton*>();
  ASSERT_NE(arrow, nullptr);
  QTest::mouseClick(arrow, Qt::LeftButton);
  QCalendarWidget* calendar = end->Field()->Calendar();
  ASSERT_TRUE(calendar->isVisible());
  QWidget* days = calendar->findChild<QAbstractItemView*>();
  QTest::keyClick(days, Qt::Key_Right);
  QTest::keyClick(days, Qt::Key_Return);
  EXPECT_FALSE(calendar->isVisible());
  EXPECT_EQ(end->date(), QDate::currentDate().addDays(1));
  EXPECT_TRUE(end->isChecked());

  Button("Apply")->click();
  EXPECT_EQ(form.Settings().FilterDateState, viewer_view::kDateStartBit | viewer_view::kDateEndBit);
  EXPECT_EQ(form.Settings().FilterDateEnd, DesktopDay(QDate::currentDate().addDays(1)));

  // Reset and the settings shown on opening set dates without ticking.
  viewer_view::FilterSettings settings;
  settings.FilterDateStart = DesktopDay(QDate(1999, 3, 1));
  Show(settings);
  EXPECT_EQ(start->date(), QDate(1999, 3, 1));
  EXPECT_FALSE(start->isChecked());
  Button("ResetBtn")->click();
  EXPECT_FALSE(start->isChecked());
  EXPECT_FALSE(end->isChecked());
}

// The filter dialog in `locale`, shown as the active window, the keyboard
// on its start date (Alt+S, as a user gets there).
class TypedDateTest : public testing::Test {
 protected:
  ~TypedDateTest() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  QWidget* OpenOnTheStartDate(const QLocale& locale) {
    QLocale::setDefault(locale);
    form = std::make_unique<TFilterForm>();
    form->Prepare({}, {});
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_S, Qt::AltModifier);
    return QApplication::focusWidget();
  }
  // Types `text` over the start date and presses Enter.
  QWidget* Type(const QLocale& locale, const QString& text) {
    QWidget* field = OpenOnTheStartDate(locale);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    typed = FieldText(field);
    QTest::keyClick(field, Qt::Key_Return);
    return field;
  }
  static QString FieldText(QWidget* field) {
    if (auto* edit = qobject_cast<QLineEdit*>(field)) return edit->text();
    return field->findChild<QLineEdit*>() != nullptr ? field->findChild<QLineEdit*>()->text() : QString();
  }

  std::unique_ptr<TFilterForm> form;
  QString typed;
};

TEST_F(TypedDateTest, ADateIsTakenAsTyped) {
  const QLocale german(QLocale::German, QLocale::Germany);
  const QLocale american(QLocale::English, QLocale::UnitedStates);
  struct Case {
    QLocale locale;
    QString typed;
    QDate date;
  };
  const Case cases[] = {
      {german, "01.02.1999", {1999, 2, 1}},
      {german, "1.2.99", {1999, 2, 1}},  // a two-digit year in 1950-2049
      {german, "1.2.49", {2049, 2, 1}},
      {german, "1. Februar 1999", {1999, 2, 1}},  // the long form, without its weekday
      {german, "1999-02-01", {1999, 2, 1}},
      {QLocale::c(), "1 Feb 1999", {1999, 2, 1}},  // Space types, month names count
      {QLocale::c(), "1 february 1999", {1999, 2, 1}},
      {QLocale::c(), "Monday, 1 February 1999", {1999, 2, 1}},
      {QLocale::c(), "1999-02-01", {1999, 2, 1}},
      {american, "2/1/1999", {1999, 2, 1}},
      {american, "2/1/50", {1950, 2, 1}},
      {american, "February 1, 1999", {1999, 2, 1}},
  };
  for (const Case& c : cases) {
    const std::string what = c.locale.name().toStdString() + " \"" + c.typed.toStdString() + "\"";
    Type(c.locale, c.typed);
    EXPECT_EQ(typed, c.typed) << what;  // every key typed, none taken for another purpose
    EXPECT_FALSE(form->isVisible()) << what;  // Enter applied the filter
    EXPECT_EQ(viewer_ui::DesktopDate(form->Settings().FilterDateStart), c.date) << what;
    EXPECT_EQ(form->Settings().FilterDateState, viewer_view::kDateStartBit) << what;
  }
}

// A text that is no date leaves the field on the date it had, says so, and
// keeps the dialog open.
TEST_F(TypedDateTest, ATextThatIsNoDateLeavesTheFieldAsItWasAndSaysSo) {
  const QLocale german(QLocale::German, QLocale::Germany);
  for (const auto& [locale, text] : std::vector<std::pair<QLocale, QString>>{
           {german, "31.02.1999"}, {german, "1.13.1999"}, {QLocale::c(), "soon"}}) {
    const QString before = FieldText(OpenOnTheStartDate(locale));
    QWidget* field = Type(locale, text);
    EXPECT_TRUE(form->isVisible()) << text.toStdString();
    EXPECT_EQ(FieldText(field), before) << text.toStdString();
    EXPECT_TRUE(QToolTip::isVisible()) << text.toStdString();
    EXPECT_TRUE(QToolTip::text().contains(text)) << QToolTip::text().toStdString();
    QToolTip::hideText();
  }
}

// F4 and Alt+Down open the calendar on the date shown; Enter there takes
// the day chosen with the arrows.
TEST_F(TypedDateTest, F4AndAltDownOpenTheCalendar) {
  for (const QKeyCombination keys : {QKeyCombination(Qt::Key_F4), QKeyCombination(Qt::AltModifier, Qt::Key_Down)}) {
    QWidget* field = OpenOnTheStartDate(QLocale(QLocale::English, QLocale::UnitedStates));
    QTest::keyClick(field, keys.key(), keys.keyboardModifiers());
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    auto* calendar = qobject_cast<QCalendarWidget*>(popup);
    if (calendar == nullptr) calendar = popup->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(viewer_ui::DesktopDate(form->Settings().FilterDateStart), QDate::currentDate().addDays(-1));
    EXPECT_EQ(form->Settings().FilterDateState, viewer_view::kDateStartBit);
  }
}

TEST(DesktopDays, CountFromTheLastDaysOf1899) {
  EXPECT_EQ(DesktopDay(QDate(1899, 12, 30)), 0);
  // Two days lead to 1 January 1900 and four years of 365 days follow, as 1900 was no leap year: 2
  // + 1460 = 1462.
  EXPECT_EQ(DesktopDay(QDate(1904, 1, 1)), 1462);  // the handheld's day 0
  EXPECT_EQ(viewer_ui::DesktopDate(36220), QDate(1999, 3, 1));
}

TEST(DatePicker, ShowsTheShortFormatWithFourDigitYears) {
  viewer_ui::DatePicker picker;
  picker.setDate(QDate(2026, 12, 22));
  EXPECT_EQ(picker.Field()->text(), "12/22/2026");
}

}  // namespace
