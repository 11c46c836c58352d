// The filter dialog: which project, category and trip to show, the cleared,
// receipt and billable marks, and an optional date range. The main window
// writes `settings` before each showing and reads it back after Apply.
#pragma once

#include <cstdint>

#include <QDialog>

#include "viewer/data/MoneyData.h"
#include "viewer/view/view_state.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace viewer_ui {

class DatePicker;

// Desktop day numbers (day 0 is 30 December 1899) and dates.
std::int32_t DesktopDay(QDate date);
QDate DesktopDate(std::int32_t day);

class TFilterForm final : public QDialog {
 public:
  // `data` is the current data set, whose lists fill the selectors.
  explicit TFilterForm(const MoneyData& data, QWidget* parent = nullptr);

  // ---- controls, in the order of their design -----------------------------
  QComboBox* Project;
  QComboBox* Category;
  QComboBox* Trip;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QPushButton* Apply;
  QPushButton* Cancel;
  QComboBox* Cleared;
  QComboBox* Receipt;
  QComboBox* Billable;
  QLabel* Label4;
  QLabel* Label5;
  QLabel* Label6;
  QGroupBox* DateRange;
  DatePicker* StartDate;
  DatePicker* EndDate;
  QLabel* Label7;
  QLabel* Label8;
  QPushButton* ResetBtn;

  // The dialog's own copy of the nine filter fields.
  viewer_view::FilterSettings settings;

  void FormShow();
  void ApplyClick();
  void ResetBtnClick();
  void SettingsToControls();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const MoneyData& data_;
};

}  // namespace viewer_ui
