// A date with a check box that says whether it applies: a QDateEdit with a
// calendar pop-up in the locale's short date format, beside its own box.
// The pair keeps the size given to it, the box at the left.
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

 private:
  QCheckBox* check_;
  QDateEdit* edit_;
};

}  // namespace viewer_ui
