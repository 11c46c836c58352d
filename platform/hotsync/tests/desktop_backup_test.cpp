// The Palm Desktop settings file as the viewer reads it: through QSettings.
#include "platform/hotsync/desktop_backup.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QSettings>
#include <map>

#include "formats/pdb/database_files.h"
#include "safe_write/atomic_file_faults.h"

#include "testing/fixtures.h"

namespace hotsync {
namespace {

namespace fs = std::filesystem;

// Takes what a new QSettings object parses from the file, keyed as "group/key". Comparing two such
// maps ignores the order and spelling of the lines and shows only changed, lost or added values.
std::map<QString, QVariant> ReadAll(const fs::path& file) {
  QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
  std::map<QString, QVariant> values;
  for (const QString& key : settings.allKeys()) values[key] = settings.value(key);
  return values;
}

TEST(PalmDesktopSettings, QSettingsReadsTheFolderBackExactlyAndKeepsTheRest) {
  // Values that the INI syntax or QSettings would read differently if written bare: separators,
  // quotes, backslashes, control characters, outer spaces and the "@Variant(" prefix.
  const std::string folders[] = {
      "/home/ann/Palm/AnnS",
      "/home/ann/Palm, old/Ann",  // a comma makes no list
      "/x\\y\"z\"",
      "/caf\xC3\xA9 ;#=[x] ",
      "/tab\there/new\nline\r",
      " /spaces around ",
      "/@Variant(x)",
  };
  // Covers an absent section, an absent key, a key to replace, one given twice with CRLF line
  // ends, a last line without a line end, and comments with blank lines.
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
  // Runs all 42 pairs of six files and seven folders. Each pair starts from `before`, so no result
  // depends on the folder written in the round before it.
  for (const std::string& before : files) {
    fixtures::WriteBytes(file, {before.begin(), before.end()});
    std::map<QString, QVariant> others = ReadAll(file);
    // The key under test is taken out of both maps, leaving only the values that must survive the
    // edit.
    others.erase("Preferences/LastUserDir");
    for (const std::string& folder : folders) {
      SCOPED_TRACE(before + " with " + folder);
      const std::string after = WithLastUserDir(before, folder);
      fixtures::WriteBytes(file, {after.begin(), after.end()});
      std::map<QString, QVariant> values = ReadAll(file);
      const QVariant value = values["Preferences/LastUserDir"];
      // The type is checked as well as the text, because QSettings turns an unquoted value with a
      // comma into a string list. A missing key gives an invalid QVariant here, which fails this
      // check too.
      EXPECT_EQ(value.typeId(), QMetaType::QString);
      EXPECT_EQ(value.toString(), QString::fromStdString(folder));
      values.erase("Preferences/LastUserDir");
      EXPECT_EQ(values, others);
      EXPECT_EQ(WithLastUserDir(after, folder), after);  // a second run changes nothing
    }
  }
}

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
    // The lookup is passed in, so the test leaves the process environment alone. XDG_CONFIG_HOME
    // counts only when absolute: "relative" with HOME "/home/ann" falls back to /home/ann/.config,
    // and with a relative HOME as well there is no file at all.
    const auto file = PalmDesktopSettingsFile([&](const char* name) {
      return std::string_view(name) == "XDG_CONFIG_HOME" ? c.xdg : std::string_view(name) == "HOME" ? c.home : nullptr;
    });
    EXPECT_EQ(file, c.file) << (c.xdg ? c.xdg : "(unset)");
  }
}

// The Palm Desktop file is replaced through the entry it was read from: one
// swapped for a FIFO (never waited for), a link (never followed) or another
// file meanwhile stays as it is.
TEST(PalmDesktopSettings, ASettingsFileSwappedAfterItWasReadIsLeftAsItIs) {
  const fixtures::TempFolder temp;
  const fs::path file = temp / "config" / "Pilot Desktop.conf";
  const fs::path unrelated = temp / "unrelated.txt";
  for (const fixtures::FileSwap& swap : fixtures::kFileSwaps) {
    SCOPED_TRACE(swap.what);
    fs::create_directories(file.parent_path());
    fixtures::WriteBytes(file, {'[', 'x', ']', '\n'});
    fixtures::WriteBytes(unrelated, {'m', 'i', 'n', 'e'});
    // Between the read and the write-back, once its folder is in hand.
    bool swapped = false;
    // The swap runs inside RecordLastUserDir, at its kOpenFolder step. `swapped` shows that the
    // step was reached; without that check, a failure for another reason could pass for a refused
    // swap.
    safe_write::SetFileFaultHook(
        fixtures::ChangeAt(safe_write::FileStep::kOpenFolder, [&] { swap.put(file, unrelated); }, swapped));
    const outcome::Result<WrittenBack> recorded = RecordLastUserDir(file, temp.path());
    // Cleared before the assertions, since a failing ASSERT leaves the test at once and the hook
    // refers to local variables.
    safe_write::SetFileFaultHook({});
    ASSERT_TRUE(swapped);
    ASSERT_FALSE(recorded);
    EXPECT_EQ(recorded.failure().message, file.string() + ": " + swap.reason);
    EXPECT_TRUE(swap.still_there(file));
    EXPECT_EQ(pdb::ReadWholeFile(unrelated), (fixtures::Bytes{'m', 'i', 'n', 'e'}));
    // Removes whatever the swap left, so that the next round creates its settings file anew and
    // does not write into a link or a FIFO.
    fs::remove(file);
  }
}

}  // namespace
}  // namespace hotsync
