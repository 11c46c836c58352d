#include "viewer/view/path_bytes.h"

#include <gtest/gtest.h>

namespace {

using viewer_view::BytesOfText;
using viewer_view::TextKeepingBytes;

TEST(PathBytes, EveryByteStringComesBackAsItWas) {
  const std::string cases[] = {
      "",
      "plain/path",
      "caf\xC3\xA9",             // UTF-8
      "caf\xE9",                 // Latin-1
      "\xF0\x9F\x92\xB6 coins",  // outside the BMP
      "\xC0\x80",                // overlong NUL
      "\xED\xA0\x80\xED\xB0\x80",  // surrogates written as UTF-8
      "\xF4\x90\x80\x80",        // beyond U+10FFFF
      "cut \xE2\x82",            // a sequence cut short
      "\xE2\x82 \x80\xFF\xFE",
      "\xED\xB2\x80",            // what a kept 0x80 would look like in UTF-8
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(BytesOfText(TextKeepingBytes(bytes)), bytes);
  }
}

TEST(PathBytes, UnicodeIsDecodedAndOnlyStrayBytesAreKept) {
  EXPECT_EQ(TextKeepingBytes("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(TextKeepingBytes("\xF0\x9F\x92\xB6"), QString::fromUtf8("\xF0\x9F\x92\xB6"));
  EXPECT_EQ(TextKeepingBytes("caf\xE9"), QString("caf") + QChar(0xDCE9));
  // A character outside the BMP next to a kept byte stays whole.
  const QString mixed = QString::fromUtf8("\xF0\x9F\x92\xB6") + QChar(0xDCFF);
  EXPECT_EQ(BytesOfText(mixed), "\xF0\x9F\x92\xB6\xFF");
}

}  // namespace
