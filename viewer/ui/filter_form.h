// The filter dialog: which project, category and trip to show, the cleared,
// receipt and billable marks, and an optional date range. The main window
// hands it the nine filter fields and the open folder's names before each
// showing (Prepare) and takes the fields back after Apply (Settings).
#pragma once

#include <cstdint>
#include <vector>

#include "viewer/ui/design_dialog.h"

#include "formats/backup/records.h"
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

// The names the three list selectors offer, in the data set's order.
struct FilterLists {
  std::vector<MV_CAT> projects;
  std::vector<MV_CAT> categories;
  std::vector<MV_CAT> trips;
};

class TFilterForm final : public DesignDialog {
 public:
  explicit TFilterForm(QWidget* parent = nullptr);

  // The dialog's own copy of the filter fields and the names to offer, for
  // the next showing.
  void Prepare(const viewer_view::FilterSettings& settings, FilterLists lists);
  // The copy: after Apply, what the user chose.
  const viewer_view::FilterSettings& Settings() const { return settings_; }

 private:
  void FormShow() override;
  void ApplyClick();
  void ResetBtnClick();
  void SettingsToControls();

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

  viewer_view::FilterSettings settings_;
  FilterLists lists_;
};

}  // namespace viewer_ui
