// A date with a check box that says whether it applies: a date field with a
// calendar pop-up in the locale's short date format, beside its own box, as
// the desktop's date pickers with a check box behave. Tab reaches the box,
// then the date, then leaves (the arrows move between the date's parts);
// Space in the date ticks or unticks the box; a date the user changes ticks
// it, one the program sets does not.
#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace viewer_ui {

class DatePicker final : public QWidget {
 public:
  explicit DatePicker(QWidget* parent = nullptr);

  QDate date() const;
  void setDate(QDate date);
  bool isChecked() const;
  void setChecked(bool checked);

  QCheckBox* CheckBox() const { return check_; }
  QDateEdit* DateEdit() const { return edit_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QCheckBox* check_;
  QDateEdit* edit_;
  bool setting_date_ = false;  // the program, not the user, changes the date
};

}  // namespace viewer_ui
