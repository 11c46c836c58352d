/*
 * Shows two settings for editing and turns the typed texts back into numbers. Prepare stores the
 * values, FormShow writes them into the two fields, and OK runs Button1Click, which reads the
 * fields through SeparatorSetting and LeadingInteger. After Prepare, only an OK that succeeds
 * changes values_, so after Cancel the caller reads back what it handed in.
 */
#include "viewer/ui/cfg_form.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "viewer/ui/design_scale.h"
#include "viewer/ui/ui_host.h"
#include "viewer/view/text_encoding.h"

namespace viewer_ui {
namespace {
// What the user may type into the precision edit.
constexpr int kPrecisionChars = 2;
}  // namespace

// Stops at the first character that is no digit, so "12a" gives 12 and "a12" gives 0. The sum is
// kept in 64 bits and the loop ends once it passes INT32_MAX, so a long run of digits cannot
// overflow it: "99999999999" ends as 2147483647.
std::int32_t LeadingInteger(const QString& text) {
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value <= INT32_MAX; ++i) {
    value = value * 10 + (text[i].unicode() - '0');
  }
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<std::int32_t> SeparatorSetting(const QString& text) {
  if (text.isEmpty()) return 0;
  // A character outside the basic plane is two code units, and never in the code page.
  const QString first = text.front().isHighSurrogate() ? text.left(2) : text.left(1);
  const std::string bytes = viewer_view::Cp1252FromQString(first);
  // A '?' in the result counts as a failed conversion unless the user typed that very character.
  if (bytes.size() != 1 || (bytes[0] == '?' && first != QLatin1String("?"))) return std::nullopt;
  // Bytes from 0x80 up turn negative: "€" is byte 0x80 and gives -128, while "|" gives 124.
  return static_cast<std::int32_t>(static_cast<signed char>(bytes[0]));
}

TConfigForm::TConfigForm(UiHost& host, QWidget* parent)
    : DesignDialog("ConfigForm", {349, 159}, parent), host_(host) {
  setWindowTitle(QStringLiteral("Configuration"));

  // Created first: the first field, where every opening starts.
  Precision = new QLineEdit(QStringLiteral("0"), this);
  Precision->setObjectName(QStringLiteral("Precision"));
  Precision->setMaxLength(kPrecisionChars);
  Place(Precision, {136, 32, 89, 24});
  Separator = new QComboBox(this);
  Separator->setObjectName(QStringLiteral("Separator"));
  Separator->setEditable(true);
  Separator->setInsertPolicy(QComboBox::NoInsert);
  Separator->addItems({QStringLiteral("|"), QStringLiteral("^"), QStringLiteral("#")});
  Separator->lineEdit()->setMaxLength(1);
  Separator->setEditText(QStringLiteral("|"));
  Place(Separator, {136, 72, 41, 24});
  Label1 = new QLabel(QStringLiteral("&Export separator:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Place(Label1, {24, 72, 108, 16});
  Label1->setBuddy(Separator);
  Label2 = new QLabel(QStringLiteral("&Precision"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Place(Label2, {24, 32, 100, 16});
  Label2->setBuddy(Precision);
  Button1 = new QPushButton(QStringLiteral("&OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Place(Button1, {89, 120, 75, 25});
  Button1->setDefault(true);
  Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Place(Button2, {185, 120, 75, 25});
  Button2->setAutoDefault(false);

  // accept() closes the dialog, so it waits until Button1Click has stored both values.
  connect(Button1, &QPushButton::clicked, this, [this] {
    if (Button1Click()) accept();
  });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TConfigForm::FormShow() {
  // The limit is for typing: a stored value longer than that shows whole
  // (a limit would cut it), so that OK without a change keeps it.
  const QString shown = QString::number(values_.Precision);
  // A value of 5 leaves the limit at 2; 123 raises it to 3. The limit must be set before the text,
  // which it would otherwise cut.
  Precision->setMaxLength(std::max<int>(kPrecisionChars, static_cast<int>(shown.size())));
  Precision->setText(shown);
  // No character (0) shows as an empty text, which reads back as 0.
  const char byte = static_cast<char>(values_.ExportDelimiter & 0xFF);
  // The mask above undoes the sign extension: -128 & 0xFF is 0x80, which shows as "€" again.
  Separator->setEditText(byte == 0 ? QString() : viewer_view::QStringFromCp1252(std::string_view(&byte, 1)));
}

bool TConfigForm::Button1Click() {
  const QString text = Separator->currentText();
  const std::optional<std::int32_t> separator = SeparatorSetting(text);
  if (!separator) {
    // text[0] exists here, since SeparatorSetting accepts an empty text. A surrogate pair is
    // joined so that the message names the whole code point.
    const char32_t code = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate()
                              ? QChar::surrogateToUcs4(text[0], text[1])
                              : text[0].unicode();
    const QString hex = QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    host_.ShowMessage(this, QStringLiteral("Configuration"),
                      QStringLiteral("The export separator \"%1\" (U+%2) is not a Windows-1252 character.")
                          .arg(text, hex),
                      MessageKind::Error);
    return false;
  }
  // Stored after the refusal above, so a rejected separator leaves the old precision in place too.
  values_.Precision = LeadingInteger(Precision->text());
  values_.ExportDelimiter = *separator;
  return true;
}

}  // namespace viewer_ui
