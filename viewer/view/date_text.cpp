/*
 * Turns day counts into date texts in a locale's format, with the digits 0 to 9. The constructor
 * settles the pattern once and tries to split it into number fields and literals. When that
 * succeeds, dates with four-digit years are put together from those pieces; other dates and
 * patterns go through QLocale and have their digits replaced afterwards. The screen text and the
 * encoded text follow the same two paths.
 */
#include "viewer/view/date_text.h"

#include <algorithm>
#include <charconv>

#include <QDate>

#include "formats/pdb/day_count.h"

namespace viewer_view {

// Works on whole code points because some scripts keep their digits outside the 16-bit range,
// where one digit takes two QChars. With a zero of U+0660, U+0665 is 5 places on and becomes '5'.
QString LatinDigits(const QString& text, const QLocale& locale) {
  const char32_t zero = locale.zeroDigit().toUcs4().value(0, U'0');
  if (zero == U'0') return text;
  QString latin;
  for (const char32_t c : text.toUcs4()) {
    if (c >= zero && c <= zero + 9) {
      latin.append(QChar(static_cast<char16_t>(u'0' + (c - zero))));
    } else {
      latin.append(QString::fromUcs4(&c, 1));
    }
  }
  return latin;
}

namespace {

// Whether Windows-1252 holds every text `pattern` writes: its literals,
// which stand in it as they are, and the month and day names it uses.
bool Cp1252HoldsDates(const QLocale& locale, const QString& pattern) {
  if (!Cp1252Holds(pattern)) return false;
  const auto holds = [&](const char* letters, int count, auto name) {
    // "MMM" is also found inside "MMMM", so a pattern with long names has its short names tested
    // too. That can only make the answer stricter.
    if (!pattern.contains(QLatin1String(letters))) return true;
    for (int i = 1; i <= count; ++i) {
      if (!Cp1252Holds(name(i))) return false;
    }
    return true;
  };
  return holds("MMMM", 12, [&](int m) { return locale.monthName(m, QLocale::LongFormat); }) &&
         holds("MMM", 12, [&](int m) { return locale.monthName(m, QLocale::ShortFormat); }) &&
         holds("dddd", 7, [&](int d) { return locale.dayName(d, QLocale::LongFormat); }) &&
         holds("ddd", 7, [&](int d) { return locale.dayName(d, QLocale::ShortFormat); });
}

}  // namespace

LocaleDate::LocaleDate(const QLocale& locale, QLocale::FormatType format, TextEncoding encoding, DateForm form)
    : locale_(locale), encoding_(encoding), pattern_(locale.dateFormat(format)) {
  if (form == DateForm::kIso) {
    pattern_ = QStringLiteral("yyyy-MM-dd");
  } else if (encoding_ == TextEncoding::Handheld && !Cp1252HoldsDates(locale_, pattern_)) {
    // Set only when the ISO form replaces a locale pattern; a caller that asked for kIso gets the
    // same pattern with this flag false.
    iso_ = true;
    pattern_ = QStringLiteral("yyyy-MM-dd");
  }
  // Parsing may fail after pieces were added: "d MMMM yyyy" has stored its day field when the
  // month name stops it. An empty list is the signal to use QLocale, so the leftovers must go.
  if (!ParseDigits()) digits_.clear();
}

// QLocale's pattern rules: a run of one letter is one field; text in single
// quotes stands as it is, and '' is a quote, inside quotes or out.
bool LocaleDate::ParseDigits() {
  // Collects literal characters until a number field or the end of the pattern flushes them as one
  // piece. "dd/MM/yy" gives a day of width 2, "/", a month of width 2, "/" and a year of width 2.
  QString literal;
  const auto flush = [&] {
    if (!literal.isEmpty()) digits_.push_back({0, 0, literal, EncodeText(literal, encoding_)});
    literal.clear();
  };
  for (qsizetype i = 0; i < pattern_.size();) {
    const QChar c = pattern_[i];
    if (c == u'\'') {
      if (i + 1 < pattern_.size() && pattern_[i + 1] == u'\'') {
        literal += c;
        i += 2;
        continue;
      }
      for (++i; i < pattern_.size(); ++i) {
        if (pattern_[i] != u'\'') {
          literal += pattern_[i];
        } else if (i + 1 < pattern_.size() && pattern_[i + 1] == u'\'') {
          // Takes one quote of the pair and steps over it; the loop's own increment then passes
          // the second.
          literal += pattern_[i++];
        } else {
          break;
        }
      }
      ++i;  // the closing quote
      continue;
    }
    if (!(c.isLetter() && c.unicode() < 0x80)) {
      literal += c;
      ++i;
      continue;
    }
    qsizetype run = 1;
    while (i + run < pattern_.size() && pattern_[i + run] == c) ++run;
    // Three or more d or M stand for names, which digits cannot write.
    const bool number = ((c == u'd' || c == u'M') && run <= 2) || (c == u'y' && (run == 2 || run == 4));
    if (!number) return false;  // names, or letters whose meaning QLocale keeps
    flush();
    digits_.push_back({static_cast<char>(c.unicode()), static_cast<int>(run), {}, {}});
    i += run;
  }
  flush();
  return true;
}

// `Out` is a QString or a std::string, and `literal` picks the matching form of a fixed text.
// Digits are ASCII in both, so only literals need two forms.
template <typename Out, typename Literal>
void LocaleDate::WriteDigits(const pdb::CalendarDate& d, Out& out, Literal literal) const {
  for (const DigitPiece& piece : digits_) {
    if (piece.field == 0) {
      out += literal(piece);
      continue;
    }
    const int value = piece.field == 'd'   ? d.day
                      : piece.field == 'M' ? d.month
                      : piece.width == 2   ? d.year % 100
                                           : d.year;
    char number[8];
    char* end = std::to_chars(number, number + sizeof number, value).ptr;
    // Pads on the left only: 2005 in a "yy" field gives 5, one zero is added, and "05" results. A
    // value longer than its field, such as 12 for "d", makes the pad negative and is written
    // whole.
    for (std::ptrdiff_t pad = piece.width - (end - number); pad > 0; --pad) out += '0';
    for (const char* c = number; c != end; ++c) out += *c;
  }
}

QString LocaleDate::Unicode(std::int32_t days) const {
  const pdb::CalendarDate d = pdb::DaysToDate(days);
  if (digits_.empty() || d.year < 1000 || d.year > 9999) {
    // QLocale writes the locale's own digits, hence the replacement on this path.
    return LatinDigits(locale_.toString(QDate(d.year, d.month, d.day), pattern_), locale_);
  }
  QString text;
  WriteDigits(d, text, [](const DigitPiece& piece) { return piece.literal; });
  return text;
}

// The literals were encoded once in the constructor, so the usual path converts nothing for each
// date.
std::string LocaleDate::Text(std::int32_t days) const {
  const pdb::CalendarDate d = pdb::DaysToDate(days);
  // Four-digit years only: QLocale writes others its own way.
  if (digits_.empty() || d.year < 1000 || d.year > 9999) return EncodeText(Unicode(days), encoding_);
  std::string text;
  WriteDigits(d, text, [](const DigitPiece& piece) { return piece.text; });
  return text;
}

}  // namespace viewer_view
