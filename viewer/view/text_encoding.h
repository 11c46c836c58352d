// The handheld's character set, Windows-1252, its conversions to Qt's
// Unicode texts and to UTF-8, and the two encodings texts leave the view in.
// The five bytes the code page leaves undefined map to the C1 control
// characters of the same value, so nothing is lost.
#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace viewer_view {

// The handheld's own bytes (Windows-1252), as the export file has always
// held them, or UTF-8 for a Unicode caller.
enum class TextEncoding { Handheld, Utf8 };

char16_t Cp1252ToUnicode(unsigned char byte);

QString QStringFromCp1252(std::string_view bytes);
// Characters the code page cannot hold become "?".
std::string Cp1252FromQString(const QString& text);
// Whether the code page holds every character of `text`.
bool Cp1252Holds(const QString& text);

// A Unicode text of our own, and a text of the data set, in `encoding`.
std::string EncodeText(const QString& text, TextEncoding encoding);
std::string HandheldText(std::string_view bytes, TextEncoding encoding);
void AppendHandheldText(std::string& out, std::string_view bytes, TextEncoding encoding);

// A text of our own in ASCII, the same bytes in either encoding.
inline void AppendAscii(std::string& out, std::string_view text) { out.append(text); }
inline void AppendAscii(QString& out, std::string_view text) {
  out.append(QLatin1StringView(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace viewer_view
