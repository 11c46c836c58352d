/*
 * Looks up one key in the bytes of an INI file without decoding them. IniValue() walks the lines,
 * tracks whether the wanted group is open, and hands the text after '=' to ValueText(). That
 * strips quotes, blanks and comments and leaves each backslash to Unescape(), which says where to
 * read on. Ordinary bytes are copied unchanged; numeric escapes alone are encoded, as UTF-8.
 */
#include "viewer/ui/ini_value.h"

#include <cstdint>
#include <vector>

namespace viewer_ui {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A character of an escape, as UTF-8.
void AppendCharacter(std::string& out, std::uint32_t code) {
  // Higher bits are dropped, so three bytes are the longest output. For example, 0xE9 takes the
  // two-byte branch and becomes C3 A9.
  code &= 0xFFFF;  // QSettings keeps a UTF-16 unit
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The escape at `value[i]` (just after its backslash) appended to `out`;
// returns the index after it.
std::size_t Unescape(std::string_view value, std::size_t i, std::string& out) {
  // A backslash that ends the value adds nothing.
  if (i == value.size()) return i;
  const char c = value[i];
  // The two strings run in parallel: the character at a position in kFrom stands for the one at
  // the same position in kTo.
  static constexpr std::string_view kFrom = "abfnrtv\"'?\\", kTo = "\a\b\f\n\r\t\v\"'?\\";
  if (const std::size_t at = kFrom.find(c); at != std::string_view::npos) {
    out += kTo[at];
    return i + 1;
  }
  if (c == 'x' && i + 1 < value.size() && HexDigit(value[i + 1]) >= 0) {
    std::uint32_t code = 0;
    // Takes as many hex digits as follow, not just two, so a literal hex digit right after the
    // escape would be read as part of it.
    for (++i; i < value.size() && HexDigit(value[i]) >= 0; ++i) code = (code << 4) | HexDigit(value[i]);
    AppendCharacter(out, code);
    return i;
  }
  if (IsOctal(c)) {
    std::uint32_t code = 0;
    for (; i < value.size() && IsOctal(value[i]); ++i) code = (code << 3) | (value[i] - '0');
    AppendCharacter(out, code);
    return i;
  }
  return i + 1;  // an unknown escape stands for nothing
}

// The text of a value; nothing when it is a list.
std::optional<std::string> ValueText(std::string_view value) {
  std::string out;
  std::string blanks;       // outside quotes: kept only when more text follows
  bool quoted = false;
  bool after_quote = false;  // blanks after a closing quote are dropped
  // Called before anything that counts as text, to release the blanks held back. In 'a b ; c' the
  // first blank is released by b, the second is still held when the comment ends the loop, and the
  // result is 'a b'.
  const auto text_follows = [&] {
    out += blanks;
    blanks.clear();
    after_quote = false;
  };
  for (std::size_t i = 0; i < value.size();) {
    const char c = value[i];
    if (c == '"') {
      text_follows();
      quoted = !quoted;
      after_quote = !quoted;
      ++i;
    } else if (c == '\\') {
      text_follows();
      i = Unescape(value, i + 1, out);
    } else if (quoted) {
      out += c;
      ++i;
    } else if (c == ';') {
      break;  // a comment
    } else if (c == ',') {
      return std::nullopt;  // a list
    } else if (kBlanks.find(c) != std::string_view::npos) {
      // After a closing quote blanks are not even held: '"a" b' gives 'ab'.
      if (!after_quote) blanks += c;
      ++i;
    } else {
      text_follows();
      out += c;
      ++i;
    }
  }
  return out;
}

}  // namespace

std::optional<std::string> IniValue(std::string_view ini, std::string_view group, std::string_view key) {
  std::optional<std::string> found;
  bool in_group = false;
  while (!ini.empty()) {
    const std::size_t end = ini.find_first_of("\r\n");
    const std::string_view line = Trimmed(ini.substr(0, end));
    // Only one line-end character is removed; the second of a CR LF pair yields an empty line,
    // skipped below.
    ini.remove_prefix(end == std::string_view::npos ? ini.size() : end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // A header without ']' closes the current group too. The name is compared without trimming
      // inside the brackets.
      in_group = close != std::string_view::npos && line.substr(1, close - 1) == group;
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!in_group || equals == std::string_view::npos || Trimmed(line.substr(0, equals)) != key) continue;
    // No early return: a later match replaces an earlier one, even with nothing when it is a list.
    found = ValueText(Trimmed(line.substr(equals + 1)));
  }
  return found;
}

}  // namespace viewer_ui
