#include "viewer/ui/date_picker.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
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

// Tab leaves the field at once instead of stepping through its sections.
class DateField final : public QDateEdit {
 public:
  using QDateEdit::QDateEdit;

 protected:
  bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

}  // namespace

DatePicker::DatePicker(QWidget* parent) : QWidget(parent), check_(new QCheckBox(this)), edit_(new DateField(this)) {
  edit_->setCalendarPopup(true);
  edit_->setDisplayFormat(ShortDateFormat());
  // The desktop day scale starts on 30 December 1899.
  edit_->setMinimumDate(QDate(1899, 12, 30));
  setDate(QDate::currentDate());
  edit_->installEventFilter(this);
  connect(edit_, &QDateEdit::dateChanged, this, [this] {
    if (!setting_date_) check_->setChecked(true);
  });
}

QDate DatePicker::date() const { return edit_->date(); }

void DatePicker::setDate(QDate date) {
  setting_date_ = true;
  edit_->setDate(date);
  setting_date_ = false;
}

bool DatePicker::isChecked() const { return check_->isChecked(); }
void DatePicker::setChecked(bool checked) { check_->setChecked(checked); }

bool DatePicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    check_->toggle();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void DatePicker::resizeEvent(QResizeEvent*) {
  check_->setGeometry(0, 0, kCheckWidth, height());
  edit_->setGeometry(kCheckWidth, 0, width() - kCheckWidth, height());
}

}  // namespace viewer_ui
