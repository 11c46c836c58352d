/*
 * Converts text between single-byte Windows-1252, Qt's UTF-16 and UTF-8 around one 32-entry table.
 * Decoding indexes that table and encoding searches it in reverse, so both directions follow any
 * change to it. The functions that take an encoding sit on top: Unicode text goes through
 * EncodeText, handheld bytes through HandheldText or AppendHandheldText.
 */
#include "viewer/view/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace viewer_view {
namespace {

// Bytes 0x80 to 0x9F; every other byte is the Unicode code point of its value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Stops at three bytes because its input is a single UTF-16 unit, and the table yields no
// surrogates. Byte 0x80 decodes to U+20AC, which comes out as E2 82 AC.
void AppendUtf8(std::string& out, char16_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t{byte};
}

QString QStringFromCp1252(std::string_view bytes) {
  // One byte makes exactly one UTF-16 unit, so the length is known up front and the loop
  // overwrites every uninitialized position.
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text[static_cast<qsizetype>(i)] = QChar(Cp1252ToUnicode(static_cast<unsigned char>(bytes[i])));
  }
  return text;
}

namespace {

// The code page's byte for `c`, or -1.
int Cp1252Byte(QChar c) {
  const char16_t u = c.unicode();
  // U+0080 to U+009F must go through the search, since most of those bytes mean something else:
  // U+0081 is found at index 1 and gives 0x81, but U+0080 is not in the table and gives -1.
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  const auto* found = std::find(kHighControls.begin(), kHighControls.end(), u);
  return found == kHighControls.end() ? -1 : 0x80 + static_cast<int>(found - kHighControls.begin());
}

}  // namespace

std::string Cp1252FromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // Works per UTF-16 unit, so a character stored as a surrogate pair becomes two question marks.
  for (const QChar c : text) {
    const int byte = Cp1252Byte(c);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}

// True for an empty text.
bool Cp1252Holds(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return Cp1252Byte(c) >= 0; });
}

std::string EncodeText(const QString& text, TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? text.toStdString() : Cp1252FromQString(text);
}

namespace {

void AppendUtf8FromCp1252(std::string& out, std::string_view bytes) {
  // The cast is needed where char is signed: a byte such as 0xE9 would be negative there and pass
  // as ASCII.
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char b) { return static_cast<unsigned char>(b) < 0x80; });
  if (ascii) {
    out.append(bytes);
    return;
  }
  for (const char b : bytes) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(b)));
}

}  // namespace

std::string HandheldText(std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Handheld) return std::string(bytes);
  std::string out;
  AppendUtf8FromCp1252(out, bytes);
  return out;
}

void AppendHandheldText(std::string& out, std::string_view bytes, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) {
    AppendUtf8FromCp1252(out, bytes);
  } else {
    out.append(bytes);
  }
}

}  // namespace viewer_view
