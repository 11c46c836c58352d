#include "viewer/ui/date_picker.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>
#include <QVBoxLayout>

#include "viewer/ui/design_scale.h"
#include "viewer/ui/screen_fit.h"

namespace viewer_ui {

namespace {
constexpr int kCheckWidth = 20;  // design pixels
constexpr int kFirstCenturyYear = 1950;
// The filter's day scale starts on 30 December 1899.
const QDate kFirstFilterDay(1899, 12, 30);

// The locale's short format with four-digit years, so that a date shown
// cannot be read in the wrong century.
QString ShortDateFormat(const QLocale& locale) {
  QString format = locale.dateFormat(QLocale::ShortFormat);
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return format;
}

QString Replaced(QString format, const char* pattern, const char* by) {
  return format.replace(QRegularExpression(QString::fromLatin1(pattern)), QString::fromLatin1(by));
}

// The forms a date is typed in: the locale's short and long forms and ISO,
// each also with a day and month of one digit or two, a year of two digits
// or four, a month's name in full or short, and without the weekday.
QStringList TypedFormats(const QLocale& locale) {
  QStringList formats;
  const auto add = [&formats](const QString& format) {
    if (!format.isEmpty() && !formats.contains(format)) formats.push_back(format);
  };
  for (const QString& base : {locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat),
                              QStringLiteral("yyyy-MM-dd")}) {
    // "d" and "M" read one digit or two, "dd" and "MM" only two.
    QString format = Replaced(Replaced(base, "(?<!d)dd(?!d)", "d"), "(?<!M)MM(?!M)", "M");
    QStringList variants{format, Replaced(format, "d{3,4}[^dMy]*", "").trimmed()};
    for (const QString& variant : QStringList(variants)) {
      variants << Replaced(variant, "(?<!M)MMMM(?!M)", "MMM") << Replaced(variant, "(?<!M)MMM(?!M)", "MMMM");
    }
    for (const QString& variant : variants) {
      add(variant);
      add(Replaced(variant, "(?<!y)yyyy(?!y)", "yy"));
      add(Replaced(variant, "(?<!y)yy(?!y)", "yyyy"));
    }
  }
  return formats;
}

// The date `text` names, or an invalid one.
QDate DateAsTyped(const QString& text, const QLocale& locale) {
  const QString typed = text.simplified();
  if (typed.isEmpty()) return {};
  for (const QString& format : TypedFormats(locale)) {
    QDate date = locale.toDate(typed, format);
    if (!date.isValid()) continue;
    const bool short_year = !format.contains(QLatin1String("yyyy")) && format.contains(QLatin1String("yy"));
    if (short_year && date.year() < kFirstCenturyYear) date = date.addYears(100);
    if (date >= kFirstFilterDay) return date;
  }
  return {};
}

// The arrow of a drop-down list, as the style draws it.
QIcon DropDownArrow(const QWidget& field) {
  const int size = field.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &field);
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QStyleOption option;
  option.initFrom(&field);
  option.rect = pixmap.rect();
  QPainter painter(&pixmap);
  field.style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, &field);
  return QIcon(pixmap);
}

}  // namespace

DateField::DateField(QWidget* parent) : QLineEdit(parent) {
  QAction* open = addAction(DropDownArrow(*this), QLineEdit::TrailingPosition);
  open->setObjectName(QStringLiteral("OpenCalendar"));
  open->setText(QStringLiteral("Calendar"));
  open->setToolTip(QStringLiteral("Calendar (F4)"));
  connect(open, &QAction::triggered, this, [this] { ShowCalendar(); });
  setDate(QDate::currentDate());
}

QCalendarWidget& DateField::MadeCalendar() {
  // Made when first opened: most filters never open one, and a calendar
  // costs a window's start as much as its list's figures.
  if (calendar_ != nullptr) return *calendar_;
  popup_ = new QWidget(this, Qt::Popup);
  calendar_ = new QCalendarWidget(popup_);
  calendar_->setObjectName(QStringLiteral("Calendar"));
  calendar_->setMinimumDate(kFirstFilterDay);
  auto* layout = new QVBoxLayout(popup_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(calendar_);
  // The calendar reports a click and Enter alike.
  connect(calendar_, &QCalendarWidget::clicked, this, [this](QDate date) { SetByUser(date); });
  connect(calendar_, &QCalendarWidget::activated, this, [this](QDate date) { SetByUser(date); });
  return *calendar_;
}

void DateField::setDate(QDate date) {
  date_ = date;
  Show();
}

void DateField::Show() { setText(QLocale().toString(date_, ShortDateFormat(QLocale()))); }

void DateField::SetByUser(QDate date) {
  if (popup_ != nullptr) popup_->hide();
  const bool changed = date != date_;
  setDate(date);
  if (changed && user_date_) user_date_();
}

bool DateField::TakeText() {
  if (text() == QLocale().toString(date_, ShortDateFormat(QLocale()))) return true;
  const QDate typed = DateAsTyped(text(), QLocale());
  if (typed.isValid()) {
    SetByUser(typed);
    return true;
  }
  const QString refused = text().simplified();
  Show();
  if (!window()->isVisible()) return false;  // closed with the text in it: nobody to tell
  const QDate example(1999, 2, 1);
  QToolTip::showText(mapToGlobal(rect().bottomLeft()),
                     QStringLiteral("\"%1\" is no date; type one as %2 or %3.")
                         .arg(refused, QLocale().toString(example, ShortDateFormat(QLocale())),
                              example.toString(Qt::ISODate)),
                     this);
  return false;
}

void DateField::ShowCalendar() {
  TakeText();
  MadeCalendar().setSelectedDate(date_);
  popup_->adjustSize();
  popup_->move(mapToGlobal(rect().bottomLeft()));
  KeepWithinScreen(*popup_);
  popup_->show();
  calendar_->setFocus(Qt::PopupFocusReason);
}

void DateField::keyPressEvent(QKeyEvent* event) {
  const bool alt_down = event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier);
  if (event->key() == Qt::Key_F4 || alt_down) {
    ShowCalendar();
    return;
  }
  if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier) {
    if (TakeText()) {
      const QDate next = date_.addDays(event->key() == Qt::Key_Up ? 1 : -1);
      if (next >= kFirstFilterDay) SetByUser(next);
    }
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // A text that is no date keeps the dialog open, on the word about it.
    if (!TakeText()) return;
  }
  QLineEdit::keyPressEvent(event);
}

void DateField::focusOutEvent(QFocusEvent* event) {
  // The calendar taking the keyboard is no leaving of the field.
  if (event->reason() != Qt::PopupFocusReason) TakeText();
  QLineEdit::focusOutEvent(event);
}

DatePicker::DatePicker(QWidget* parent) : QWidget(parent), check_(new QCheckBox(this)), field_(new DateField(this)) {
  field_->OnUserDate([this] { check_->setChecked(true); });
}

QDate DatePicker::date() const { return field_->date(); }
void DatePicker::setDate(QDate date) { field_->setDate(date); }
bool DatePicker::isChecked() const { return check_->isChecked(); }
void DatePicker::setChecked(bool checked) { check_->setChecked(checked); }

void DatePicker::SetAccessibleNames(const QString& date, const QString& box) {
  field_->setAccessibleName(date);
  check_->setAccessibleName(box);
}

QSize DatePicker::minimumSizeHint() const {
  return {DesignToPixels(kCheckWidth) + field_->minimumSizeHint().width(), field_->minimumSizeHint().height()};
}

void DatePicker::resizeEvent(QResizeEvent*) {
  const int check_width = DesignToPixels(kCheckWidth);
  check_->setGeometry(0, 0, check_width, height());
  field_->setGeometry(check_width, 0, width() - check_width, height());
}

}  // namespace viewer_ui
