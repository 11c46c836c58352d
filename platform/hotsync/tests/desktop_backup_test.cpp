// The Palm Desktop settings file as the viewer reads it: through QSettings.
#include "platform/hotsync/desktop_backup.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <map>

#include "testing/fixtures.h"

namespace hotsync {
namespace {

namespace fs = std::filesystem;

// All values of the file as QSettings sees them, under "Section/key" names, so that two versions
// can be compared as a whole, whatever their layout.
std::map<QString, QVariant> ReadAll(const fs::path& file) {
  QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
  std::map<QString, QVariant> values;
  for (const QString& key : settings.allKeys()) values[key] = settings.value(key);
  return values;
}

// Tries every folder name with every settings text and checks three things: the name comes back
// unchanged, the other keys keep their values, and writing the same name again leaves the text
// alone.
TEST(PalmDesktopSettings, QSettingsReadsTheFolderBackExactlyAndKeepsTheRest) {
  // Each name holds something the INI format treats specially when it is not quoted or escaped:
  // commas, backslashes and quotes, comment and section signs, control characters, outer spaces,
  // and a leading @ as Qt uses for typed values.
  const std::string folders[] = {
      "/home/ann/Palm/AnnS",
      "/home/ann/Palm, old/Ann",  // a comma makes no list
      "/x\\y\"z\"",
      "/caf\xC3\xA9 ;#=[x] ",
      "/tab\there/new\nline\r",
      " /spaces around ",
      "/@Variant(x)",
  };
  // The places the key can be in: no text at all, no [Preferences], the key among others, CR LF
  // lines with the key twice, the section last without a line end, and the section without the key
  // before another one.
  const std::string files[] = {
      "",
      "[General]\nshown=1\n",
      "[Preferences]\nLastUserDir=/old\nHotSyncPort=\"a, b\"\n\n[Window]\nx=3\n",
      "[Preferences]\r\nLastUserDir=\"/one\"\r\nPort=1\r\nLastUserDir=\"/two\"\r\n",
      "[Window]\nx=3\n[Preferences]\nPort=1",  // no line end at the end
      "; a comment\n[Preferences]\n\n\n[Other]\nkey=\"v,w\"\n",
  };
  const fixtures::TempFolder temp;
  const fs::path file = temp / "Pilot Desktop.conf";
  for (const std::string& before : files) {
    fixtures::WriteBytes(file, {before.begin(), before.end()});
    std::map<QString, QVariant> others = ReadAll(file);
    // Taken out of both maps, since it is the one value meant to differ.
    others.erase("Preferences/LastUserDir");
    for (const std::string& folder : folders) {
      SCOPED_TRACE(before + " with " + folder);
      const std::string after = WithLastUserDir(before, folder);
      fixtures::WriteBytes(file, {after.begin(), after.end()});
      std::map<QString, QVariant> values = ReadAll(file);
      const QVariant value = values["Preferences/LastUserDir"];
      // The type is checked as well as the text, because QSettings reads an unquoted comma as a
      // list of strings.
      EXPECT_EQ(value.typeId(), QMetaType::QString);
      EXPECT_EQ(value.toString(), QString::fromStdString(folder));
      values.erase("Preferences/LastUserDir");
      EXPECT_EQ(values, others);
      EXPECT_EQ(WithLastUserDir(after, folder), after);  // a second run changes nothing
    }
  }
}

// A relative or empty XDG_CONFIG_HOME counts as not set and HOME takes over; if HOME is no
// absolute path either, there is no settings file.
TEST(PalmDesktopSettings, LivesInTheUsersConfigurationFolder) {
  const struct {
    const char* xdg;
    const char* home;
    std::optional<fs::path> file;
  } cases[] = {
      {"/xdg", "/home/ann", fs::path("/xdg/U.S. Robotics/Pilot Desktop.conf")},
      {nullptr, "/home/ann", fs::path("/home/ann/.config/U.S. Robotics/Pilot Desktop.conf")},
      {"relative", "/home/ann", fs::path("/home/ann/.config/U.S. Robotics/Pilot Desktop.conf")},
      {"", "/home/ann", fs::path("/home/ann/.config/U.S. Robotics/Pilot Desktop.conf")},
      {nullptr, nullptr, std::nullopt},
      {"relative", "also relative", std::nullopt},
  };
  for (const auto& c : cases) {
    // A lookup made from the case replaces the real environment, so the result does not depend on
    // who runs the test.
    const auto file = PalmDesktopSettingsFile([&](const char* name) {
      return std::string_view(name) == "XDG_CONFIG_HOME" ? c.xdg : std::string_view(name) == "HOME" ? c.home : nullptr;
    });
    EXPECT_EQ(file, c.file) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace hotsync
