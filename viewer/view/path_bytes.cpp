/*
 * Carries arbitrary bytes through QString and back without loss. Going in, well-formed UTF-8 is
 * decoded in whole runs and each remaining byte becomes one lone low surrogate; going out, those
 * surrogates turn back into single bytes and the runs between them into UTF-8. The path, argument
 * and message functions choose between this route on POSIX and the wide or local encoding on
 * Windows.
 */
#include "viewer/view/path_bytes.h"

#include <QCoreApplication>

namespace viewer_view {
namespace {

constexpr char16_t kFirstKeptByte = 0xDC80;  // stands for the byte 0x80
constexpr char16_t kLastKeptByte = 0xDCFF;

// The length of the well-formed UTF-8 sequence that `bytes` starts with; 0
// when it starts with none (an overlong form, a surrogate, a cut sequence).
std::size_t SequenceLength(std::string_view bytes) {
  // Access is unchecked, so `bytes` must not be empty, and its size has to be tested before a
  // later byte is read.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    // Keeps encoded surrogates out: ED B2 80 would decode to U+DC80, the very unit that stands for
    // the byte 0x80. Rejected here, its three bytes are kept one by one.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  }
  return length;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

QString TextKeepingBytes(std::string_view bytes) {
  QString text;
  std::size_t start = 0;  // of the well-formed run not yet appended
  for (std::size_t i = 0; i < bytes.size();) {
    if (const std::size_t length = SequenceLength(bytes.substr(i)); length != 0) {
      i += length;
      continue;
    }
    text += QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(i - start));
    // A byte that starts no sequence is at least 0x80, so the unit falls in the kept range: 0xE9
    // becomes U+DCE9. Scanning resumes at the very next byte, which may start a good sequence.
    text += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[i])));
    start = ++i;
  }
  text += QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(bytes.size() - start));
  return text;
}

std::string BytesOfText(const QString& text) {
  std::string bytes;
  qsizetype start = 0;  // of the run not yet appended
  const auto flush = [&](qsizetype end) {
    const QByteArray utf8 = text.mid(start, end - start).toUtf8();
    bytes.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    // Pairs have to be skipped before the kept-byte test, because their low half can lie in the
    // same range: U+10080 is D800 DC80, and its second unit is no kept byte.
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1].unicode())) {
      ++i;  // a pair, written as one character
    } else if (unit >= kFirstKeptByte && unit <= kLastKeptByte) {
      flush(i);
      bytes.push_back(static_cast<char>(unit - 0xDC00));
      start = i + 1;
    }
  }
  flush(text.size());
  return bytes;
}

QStringList ArgumentsKeepingBytes(int argc, char** argv) {
#ifdef _WIN32
  (void)argc;
  (void)argv;
  return QCoreApplication::arguments();  // the wide command line, already whole
#else
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << TextKeepingBytes(argv[i]);
  return arguments;
#endif
}

std::string MessageBytes(const QString& text) {
#ifdef _WIN32
  return text.toLocal8Bit().toStdString();
#else
  return BytesOfText(text);
#endif
}

std::filesystem::path PathOfText(const QString& text) {
#ifdef _WIN32
  return std::filesystem::path(text.toStdWString());
#else
  return std::filesystem::path(BytesOfText(text));
#endif
}

QString TextOfPath(const std::filesystem::path& path) {
#ifdef _WIN32
  return QString::fromStdWString(path.native());
#else
  return TextKeepingBytes(path.native());
#endif
}

}  // namespace viewer_view
