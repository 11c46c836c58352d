// Which folder the window opens by itself: the backup of the user Palm
// Desktop names as the last to synchronise, or the path on the command line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTableView>
#include <QTest>

#include "viewer/ui/data_folder.h"
#include "viewer/ui/tests/window_fixture.h"

namespace {

using namespace window_testing;
using viewer_ui::FolderToOpen;
using viewer_ui::kFirstGeneration;
using viewer_ui::kSecondGeneration;

// Gives each test a Palm Desktop preferences path of its own inside the temporary folder, so the
// discovery does not depend on the settings of whoever runs the tests. A test that writes no
// preferences sees a machine without that file.
class DiscoveryTest : public testing::Test, public WindowTest {
 protected:
  // Palm Desktop's preferences naming `user_dir`, written as the sync host does.
  void WritePalmDesktop(const std::string& line) {
    // An output stream creates the file but not its folder. The stream is a temporary, so the text
    // is flushed and closed when the statement ends and a following Open reads it whole.
    std::filesystem::create_directories(folder / "U.S. Robotics");
    std::ofstream(folder / "U.S. Robotics" / "Pilot Desktop.conf") << "[Preferences]\n" << line << "\n";
  }

  DiscoveryTest() { palm_desktop_file = Q(folder / "U.S. Robotics" / "Pilot Desktop.conf"); }
};

TEST_F(DiscoveryTest, OpensTheBackupOfTheLastUserWhateverTheCaseOfItsName) {
  WriteBackup("user/Backup", SmallBackup());
  WritePalmDesktop("LastUserDir=\"" + (folder / "user").string() + "\"");
  Open(std::nullopt);
  // The folder is reported with the capital B it has on disk, not in a lower-case spelling used
  // for the search.
  EXPECT_EQ(form->Data().folder, (folder / "user" / "Backup").string());
  EXPECT_EQ(ComboBox("Account")->currentText(), "Checking");
  EXPECT_EQ(List()->model()->rowCount(), 3);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(DiscoveryTest, TheCurrentGenerationWinsOverTheFirst) {
  const auto backup = WriteBackup("user/backup", SmallBackup());
  // Puts the first generation's files beside the second's in the same folder, so that only the
  // order of preference decides which is loaded.
  SmallFirstGenerationBackup().Write(backup);
  WritePalmDesktop("LastUserDir=" + (folder / "user").string());
  Open(std::nullopt);
  EXPECT_EQ(ComboBox("Account")->itemText(1), "Checking");
  EXPECT_EQ(viewer_ui::BackupSetIn(Q(backup)), (FolderToOpen{Q(backup), kSecondGeneration}));
  // Removing this one file is enough to change the answer to the first generation.
  std::filesystem::remove(backup / "ruv_w_db.pdb");
  EXPECT_EQ(viewer_ui::BackupSetIn(Q(backup)), (FolderToOpen{Q(backup), kFirstGeneration}));
}

TEST_F(DiscoveryTest, NothingToFindOpensNothingAndSaysNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> preference;
  };
  std::filesystem::create_directories(folder / "no-backup");
  std::filesystem::create_directories(folder / "empty" / "backup");
  const Case cases[] = {
      {"no preferences file", std::nullopt},
      {"no LastUserDir", "OtherValue=1"},
      {"an empty LastUserDir", "LastUserDir="},
      {"a user without a backup folder", "LastUserDir=" + (folder / "no-backup").string()},
      {"a backup folder without either set", "LastUserDir=" + (folder / "empty").string()},
  };
  for (const Case& c : cases) {
    // Clears what the previous case wrote, so that the case without preferences really has neither
    // file nor folder.
    std::filesystem::remove_all(folder / "U.S. Robotics");
    if (c.preference) WritePalmDesktop(*c.preference);
    Open(std::nullopt);
    EXPECT_TRUE(form->Data().folder.empty()) << c.what;
    EXPECT_EQ(ComboBox("Account")->count(), 0) << c.what;
    EXPECT_TRUE(host.messages.empty()) << c.what;
    // Read only: a missing file is not made.
    if (!c.preference) {
      // Opening the window must not leave the folder behind either.
      EXPECT_FALSE(std::filesystem::exists(folder / "U.S. Robotics"));
    }
  }
}

// With no synchronised user to open, the folder the last run showed opens
// again, in the generation it was shown in, and F5 reads it again; the
// title names it. A folder that is gone opens nothing, silently. The user
// Palm Desktop names comes first.
TEST_F(DiscoveryTest, WithoutAUserToOpenTheFolderShownLastOpensAgain) {
  fixtures::SecondGenerationBackup backup = SmallBackup();
  const auto last = WriteBackup("last", backup);
  const auto both = WriteBackup("both", SmallBackup());
  SmallFirstGenerationBackup().Write(both);
  Open(last);
  Close();
  Open(std::nullopt);
  EXPECT_EQ(form->Data().folder, last.string());
  EXPECT_EQ(form->windowTitle(), "RUV Viewer v2.50 - " + QDir::toNativeSeparators(Q(last)));
  EXPECT_EQ(Column(1), (std::vector<QString>{"Lunch", "Rent", "Transfer"}));
  backup.transactions.push_back({.account = 1, .date = backup.transactions[0].date, .amount = -3,
                                 .currency = 1, .description = "Coffee"});
  backup.Write(last);
  ShowActive();
  QTest::keyClick(List(), Qt::Key_F5);
  EXPECT_EQ(Column(1).back(), "Coffee");
  EXPECT_TRUE(host.messages.empty());

  // Shown in the first generation, though the current one is there too.
  Close();
  Open(both / "ruvdb.pdb");
  Close();
  Open(std::nullopt);
  EXPECT_EQ(Column(1), (std::vector<QString>{"Bread"}));

  // Gone, or holding no backup any more: the window opens empty and says
  // nothing.
  for (const auto& remove : std::vector<std::function<void()>>{
           [&] { std::filesystem::remove(last / "ruv_w_db.pdb"); }, [&] { std::filesystem::remove_all(last); }}) {
    WriteBackup("last", SmallBackup());
    Close();
    Open(last);
    Close();
    remove();
    Open(std::nullopt);
    EXPECT_TRUE(form->Data().folder.empty());
    EXPECT_EQ(List()->model()->rowCount(), 0);
    EXPECT_EQ(form->windowTitle(), "RUV Viewer v2.50");
    EXPECT_TRUE(host.messages.empty());
  }

  WriteBackup("user/backup", SmallBackup());
  WritePalmDesktop("LastUserDir=" + (folder / "user").string());
  Close();
  Open(std::nullopt);
  EXPECT_EQ(form->Data().folder, (folder / "user" / "backup").string());
}

// A folder name in another encoding than UTF-8 is the folder of those bytes:
// cut at the first byte that is no UTF-8, it named another user's folder.
TEST_F(DiscoveryTest, ALastUserDirNotInUtf8IsThatFolder) {
  WriteBackup("caf\xE9/backup", SmallBackup());
  // The decoy lies at the name that remains when the last byte is dropped. It holds the other
  // generation, whose account is "Old checking", so the account name shows which folder was
  // opened.
  WriteBackup("caf/backup", SmallFirstGenerationBackup());
  WritePalmDesktop("LastUserDir=\"" + (folder / "caf\xE9").string() + "\"");
  Open(std::nullopt);
  EXPECT_EQ(form->Data().folder, (folder / "caf\xE9" / "backup").string());
  EXPECT_EQ(ComboBox("Account")->itemText(1), "Checking");
  EXPECT_TRUE(host.messages.empty());
}

// What cannot be Palm Desktop's settings is not read: not waited for, nor
// taken whole.
TEST_F(DiscoveryTest, PreferencesThatAreNoSettingsFileAreNotRead) {
  // A valid backup lies ready, so a folder opened below would prove that the preferences had been
  // read after all.
  WriteBackup("user/backup", SmallBackup());
  const auto file = folder / "U.S. Robotics" / "Pilot Desktop.conf";
  // Each entry makes one kind of wrong file. Opening a pipe for reading normally blocks until
  // somebody writes to it, so a reader that does not look at the file's type first would hang the
  // test.
  const std::function<void()> cases[] = {
      [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
      [&] { std::filesystem::create_directory(file); },
      [&] {
        WritePalmDesktop("LastUserDir=" + (folder / "user").string());
        // 2 << 20 is 2 MiB. The text at the start still names a good folder and the rest is zeros,
        // so the size alone is the reason to refuse it.
        std::filesystem::resize_file(file, 2 << 20);
      },
  };
  for (const auto& make : cases) {
    // The folder is made anew because the pipe and the directory take the same name, and creating
    // either needs an existing parent and a free name.
    std::filesystem::remove_all(folder / "U.S. Robotics");
    std::filesystem::create_directories(folder / "U.S. Robotics");
    make();
    QString problem;
    EXPECT_EQ(viewer_ui::LastUserDir(Q(file), &problem), std::nullopt);
    // LastUserDir tells its caller why it read nothing, while the window that opens below stays
    // silent about it.
    EXPECT_FALSE(problem.isEmpty());
    Open(std::nullopt);
    EXPECT_TRUE(form->Data().folder.empty());
    EXPECT_TRUE(host.messages.empty());
  }
}

TEST_F(DiscoveryTest, AStartPathKeepsItsBytes) {
  const auto backup = WriteBackup("r\xE9sum\xE9", SmallBackup());
  // The folder, a file in it and a detour through a subfolder must all come out as the same
  // folder, with the bytes that are not UTF-8 unchanged.
  for (const auto& path : {backup, backup / "ruv_w_db.pdb", backup / "sub" / ".."}) {
    SCOPED_TRACE(path.string());
    // "sub/.." resolves only if the subfolder exists.
    std::filesystem::create_directories(backup / "sub");
    Open(path);
    EXPECT_EQ(form->Data().folder, backup.string());
    EXPECT_EQ(ComboBox("Account")->itemText(1), "Checking");
    EXPECT_TRUE(host.messages.empty()) << host.messages[0].text.toStdString();
  }
}

// The message says what is wrong with the file, here a link to itself.
TEST_F(DiscoveryTest, ALinkLoopIsSaidToBeOne) {
  const auto backup = WriteBackup("loop", SmallBackup());
  std::filesystem::remove(backup / "ruv_w_db.pdb");
  // A relative link target is looked up from the link's own folder, so this name leads back to
  // itself. The other files of the set stay in place, and the message can only be about this one.
  std::filesystem::create_symlink("ruv_w_db.pdb", backup / "ruv_w_db.pdb");
  Open(backup);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].caption, "Error!");
  EXPECT_EQ(host.messages[0].text,
            "Could not open file\n" + Q(backup / "ruv_w_db.pdb") + "\nToo many levels of symbolic links");
}

TEST_F(DiscoveryTest, AStartPathOpensInsteadOfTheDiscovery) {
  WriteBackup("user/backup", SmallBackup());
  // The discovery would find a second generation set here, with an account called "Checking".
  // Seeing "Old checking" therefore proves that the start path won.
  WritePalmDesktop("LastUserDir=" + (folder / "user").string());
  const auto old = WriteBackup("old", SmallFirstGenerationBackup());
  Open(old);  // a folder: its set, here the first generation
  EXPECT_EQ(ComboBox("Account")->itemText(1), "Old checking");
  Open(old / "ruvdb.pdb");  // a file: its folder and the generation of its name
  EXPECT_EQ(ComboBox("Account")->itemText(1), "Old checking");
  EXPECT_TRUE(host.messages.empty());
  // The set lies one level deeper, in "backup", and a start path is not searched for it. The
  // missing file is reported under its second generation name.
  Open(folder / "user");  // a folder without a set: the load says what is missing
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(host.messages[0].text.contains("ruv_w_db.pdb"));
}

TEST(FolderOfChosenFile, GivesTheFolderAndTheGenerationOfTheName) {
  struct Case {
    const char* path;
    const char* folder;
    std::int32_t generation;
  };
  const Case cases[] = {
      {"/data/user/backup/ruv_w_db.pdb", "/data/user/backup", kSecondGeneration},
      {"/data/user/backup/RUVDB.PDB", "/data/user/backup", kFirstGeneration},
      {"/data/user/backup/RuvDb.pdb", "/data/user/backup", kFirstGeneration},
      {"/data/user/backup/ruvaccount.pdb", "/data/user/backup", kSecondGeneration},
      {"/data/ruvdb.pdb.bak", "/data", kSecondGeneration},
      {"/ruv_w_db.pdb", "/", kSecondGeneration},  // a root keeps its separator
  };
  for (const Case& c : cases) {
    EXPECT_EQ(viewer_ui::FolderOfChosenFile(c.path), (FolderToOpen{c.folder, c.generation})) << c.path;
  }
}

// The same folders as the sync host's: a relative or empty XDG_CONFIG_HOME
// counts as unset, whatever the working folder.
TEST(SettingsFiles, LiveInTheUsersConfigurationFolder) {
  fixtures::TempFolder folder;
  const QString home = Q(folder / "home");
  const std::pair<std::optional<QString>, QString> cases[] = {
      {Q(folder / "xdg"), Q(folder / "xdg")},
      {Q(folder / "xdg") + "/", Q(folder / "xdg")},
      {std::nullopt, home + "/.config"},
      {"", home + "/.config"},
      {"relative", home + "/.config"},
  };
  // A null byte array means that the variable was not set, which differs from one set to an empty
  // value. The restoring loop below relies on this to unset instead of writing an empty string.
  const QByteArray saved_xdg = qgetenv("XDG_CONFIG_HOME"), saved_home = qgetenv("HOME");
  qputenv("HOME", home.toUtf8());
  for (const auto& [xdg, config] : cases) {
    if (xdg) {
      qputenv("XDG_CONFIG_HOME", xdg->toUtf8());
    } else {
      qunsetenv("XDG_CONFIG_HOME");
    }
    // EXPECT and not ASSERT, so that a failing case still reaches the loop that restores the
    // environment for the other tests.
    EXPECT_EQ(viewer_ui::ViewerSettingsFile(), config + "/RUVViewer2.conf") << xdg.value_or("(unset)").toStdString();
    EXPECT_EQ(viewer_ui::PalmDesktopSettingsFile(), config + "/U.S. Robotics/Pilot Desktop.conf");
  }
  for (const auto& [name, saved] : {std::pair{"XDG_CONFIG_HOME", saved_xdg}, std::pair{"HOME", saved_home}}) {
    if (saved.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, saved);
    }
  }
}

TEST(LastUserDir, ReadsTheValueAsTheSyncHostWritesIt) {
  fixtures::TempFolder folder;
  const auto file = folder / "Pilot Desktop.conf";
  const std::pair<const char*, const char*> cases[] = {
      {"[Preferences]\nLastUserDir=/home/ann/Palm/Ann\n", "/home/ann/Palm/Ann"},
      {"[Preferences]\nLastUserDir=\"/home/ann/Palm OS/Ann, B.\"\n", "/home/ann/Palm OS/Ann, B."},
      {"[Other]\nLastUserDir=/elsewhere\n", nullptr},
  };
  for (const auto& [text, expected] : cases) {
    // Opening the stream truncates the file, so nothing of the previous case remains. The quotes
    // are not part of the value, its blanks and comma are, and the key counts only under
    // [Preferences].
    std::ofstream(file) << text;
    const std::optional<QString> dir = viewer_ui::LastUserDir(Q(file));
    if (expected == nullptr) {
      EXPECT_FALSE(dir) << text;
    } else {
      EXPECT_EQ(dir, QString(expected)) << text;
    }
  }
}

}  // namespace
