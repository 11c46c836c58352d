#include "viewer/ui/date_picker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLocale>

namespace viewer_ui {

namespace {
constexpr int kCheckWidth = 20;

// The locale's short format with four-digit years, so that a typed date
// cannot land in the wrong century.
QString ShortDateFormat() {
  QString format = QLocale().dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

}  // namespace

DatePicker::DatePicker(QWidget* parent) : QWidget(parent), check_(new QCheckBox(this)), edit_(new QDateEdit(this)) {
  edit_->setCalendarPopup(true);
  edit_->setDisplayFormat(ShortDateFormat());
  // The desktop day scale starts on 30 December 1899.
  edit_->setMinimumDate(QDate(1899, 12, 30));
  edit_->setDate(QDate::currentDate());
  setFocusProxy(edit_);
}

QDate DatePicker::date() const { return edit_->date(); }
void DatePicker::setDate(QDate date) { edit_->setDate(date); }
bool DatePicker::isChecked() const { return check_->isChecked(); }
void DatePicker::setChecked(bool checked) { check_->setChecked(checked); }

void DatePicker::resizeEvent(QResizeEvent*) {
  check_->setGeometry(0, 0, kCheckWidth, height());
  edit_->setGeometry(kCheckWidth, 0, width() - kCheckWidth, height());
}

}  // namespace viewer_ui
