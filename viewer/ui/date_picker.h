// A date with a check box that says whether it applies, as the desktop's
// date pickers with a check box behave: a date field with a calendar pop-up
// beside its own box. Tab reaches the box, then the date, then leaves; a
// date the user changes ticks the box, one the program sets does not.
//
// The field takes a date as people type it: in the locale's short or long
// form (a weekday may be left out, a month named in full or short, a day or
// month without its leading zero) or as yyyy-mm-dd, a two-digit year in
// 1950-2049. A text that is no date leaves the field on the date it had and
// says so. F4 or Alt+Down opens the calendar, as does the field's arrow;
// Up and Down step a day.
#pragma once

#include <functional>

#include <QDate>
#include <QLineEdit>
#include <QWidget>

class QCalendarWidget;
class QCheckBox;

namespace viewer_ui {

class DateField final : public QLineEdit {
 public:
  explicit DateField(QWidget* parent = nullptr);

  QDate date() const { return date_; }
  // Shows `date` (the program's choice: no change is reported).
  void setDate(QDate date);
  // `changed` runs on every date the user types or picks.
  void OnUserDate(std::function<void()> changed) { user_date_ = std::move(changed); }

  // The calendar, opened on the date shown.
  void ShowCalendar();
  // None until it was first opened.
  QCalendarWidget* Calendar() const { return calendar_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Takes the typed text: false, the field back on its date and a word
  // about it, when it is no date.
  bool TakeText();
  void SetByUser(QDate date);
  void Show();
  QCalendarWidget& MadeCalendar();

  QDate date_;
  std::function<void()> user_date_;
  QWidget* popup_ = nullptr;
  QCalendarWidget* calendar_ = nullptr;
};

class DatePicker final : public QWidget {
 public:
  explicit DatePicker(QWidget* parent = nullptr);

  QDate date() const;
  void setDate(QDate date);
  bool isChecked() const;
  void setChecked(bool checked);
  // What a screen reader calls the date and its box.
  void SetAccessibleNames(const QString& date, const QString& box);

  QCheckBox* CheckBox() const { return check_; }
  DateField* Field() const { return field_; }

  // As tall as the field needs.
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCheckBox* check_;
  DateField* field_;
};

}  // namespace viewer_ui
