/*
 * Runs the INI reader on small texts and compares each result with a reference. For UTF-8 input
 * the reference is QSettings itself: the same text goes to a file for QSettings and straight to
 * IniValue, and the two readings must agree. For bytes that are not UTF-8 the expected strings are
 * spelled out, since a QString cannot carry such bytes unchanged.
 */
#include "viewer/ui/ini_value.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <QSettings>

#include "testing/fixtures.h"

namespace {

using viewer_ui::IniValue;

// QSettings' own reading is what counts for text that is UTF-8.
TEST(IniValue, ReadsAsQSettingsReads) {
  const std::string cases[] = {
      "[Preferences]\nLastUserDir=/a/b\n",
      "[Preferences]\r\nLastUserDir = /a b  \r\n",
      "[Preferences]\nLastUserDir=\"/a b, c; d = e\"\n",
      "[Preferences]\nLastUserDir=\"/a\\\\b\\\"c\\n\\t\\r\"\n",
      "[Preferences]\nLastUserDir=/a ;a comment\n",
      "[Preferences]\nLastUserDir=/a,b\n",  // a list
      "[Preferences]\nLastUserDir=\"x\"  y z\n",
      "[Preferences]\nLastUserDir=x \"y\"\n",
      "[Preferences]\nLastUserDir=\\x41\\101\\x4g\\zq\n",
      "[Preferences]\nLastUserDir=/caf\xC3\xA9\n",
      "[Preferences]\nLastUserDir=/one\nLastUserDir=/two\n",
      "[Other]\nLastUserDir=/other\n[Preferences]\nX=1\n",
      "[preferences]\nlastuserdir=/lower\n",
      "LastUserDir=/general\n",
      "[Preferences] ; comment\n# comment\n; comment\n  LastUserDir=/indented\n",
      "[Preferences]\nLastUserDir=\n",
  };
  fixtures::TempFolder folder;
  int n = 0;
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    // A file of its own each: QSettings keeps what it read of a path.
    const auto file = folder / ("case" + std::to_string(n++) + ".conf");
    // The temporary stream is flushed and closed at the end of this statement, before QSettings
    // opens the file; binary mode keeps the line endings as written.
    std::ofstream(file, std::ios::binary) << text;
    const QVariant expected =
        QSettings(QString::fromStdString(file.string()), QSettings::IniFormat).value("Preferences/LastUserDir");
    const std::optional<std::string> value = IniValue(text, "Preferences", "LastUserDir");
    // A missing key gives an invalid QVariant and an unquoted comma, as in /a,b, a QStringList;
    // IniValue must return nothing for both.
    if (!expected.isValid() || expected.typeId() == QMetaType::QStringList) {
      EXPECT_EQ(value, std::nullopt);
    } else {
      ASSERT_TRUE(value);
      EXPECT_EQ(QString::fromStdString(*value), expected.toString());
    }
  }
}

TEST(IniValue, KeepsBytesThatAreNoUtf8) {
  EXPECT_EQ(IniValue("[Preferences]\nLastUserDir=\"/home/caf\xE9/\\\"x\\\"\"\n", "Preferences", "LastUserDir"),
            "/home/caf\xE9/\"x\"");
  EXPECT_EQ(IniValue("[Preferences]\nLastUserDir=/r\xE9sum\xE9\n", "Preferences", "LastUserDir"), "/r\xE9sum\xE9");
}

}  // namespace
