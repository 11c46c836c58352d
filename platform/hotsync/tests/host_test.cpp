// hotsync-host run as a user runs it: a handheld folder built from fixtures,
// a user's folder, and the files and log that come out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/pdb/database_files.h"
#include "formats/pdb/day_count.h"
#include "formats/pdb/pdb.h"
#include "testing/fixtures.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct HostRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string Read(const std::filesystem::path& path) {
  const auto bytes = handheld::ReadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::uint16_t Day(int year, int month, int day) {
  return static_cast<std::uint16_t>(handheld::DateToDays(year, month, day));
}

// Names with a comma and a quote, transfers in both currencies, every mark,
// texts that would break a line, the first and the last day.
fixtures::SecondGenerationBackup EndToEndBackup() {
  fixtures::SecondGenerationBackup b;
  b.accounts = {{1, "Checking", 1}, {2, "Savings", 1}, {3, "Euro Account", 2}, {4, "Visa, Gold", 1}};
  b.currencies = {{1, "USD", 1.0, true}, {2, "EUR", 0.8912}};
  b.categories = {{1, "Groceries"}, {2, "Books \"rare\""}};
  b.trips = {{1, "Paris 2001"}};
  b.projects = {{1, "Kitchen"}};
  b.preference = fixtures::ConduitPreference(0);
  b.transactions = {
      {.account = 1, .date = Day(1999, 2, 26), .amount = -1234.5, .rate = 1, .currency = 1, .category = 1,
       .marks = 0x05, .description = "Safeway"},
      {.account = 1, .transfer = 2, .date = Day(1999, 3, 3), .amount = -400, .rate = 0.9, .currency = 1,
       .marks = 0x01, .description = "Monthly savings"},
      {.account = 3, .transfer = 1, .date = Day(2001, 5, 2), .amount = -1000, .rate = 0.8912, .currency = 1,
       .trip = 1, .marks = 0x02, .description = "Euros for Paris"},
      {.account = 4, .date = 0, .amount = 12.34, .rate = 1, .currency = 1, .category = 2, .project = 1,
       .marks = 0x07, .description = "Baker, Sons", .note = "Invoice 12\" mount\nline two"},
      {.account = 3, .date = 65535, .amount = 123456789012.5, .rate = 1, .currency = 2, .marks = 0x08,
       .note = "tab\there\r\n"},
      {.account = 2, .transfer = 1, .date = Day(2000, 2, 29), .amount = 0, .rate = 1, .currency = 1,
       .description = "Nothing moved"},
  };
  return b;
}

class HostTest : public ::testing::Test {
 protected:
  HostRun Host(const std::string& arguments, const std::string& input = "") {
    fixtures::WriteBytes(io_ / "in", {input.begin(), input.end()});
    // Its own configuration folder, and a bound on the run: a host that
    // hangs fails the test.
    const std::string command = "XDG_CONFIG_HOME=" + Quoted(config_.path().string()) + " timeout 60 " +
                                Quoted(HOTSYNC_HOST) + " --conduit " + Quoted(RUV_CONDUIT) + " " + arguments +
                                " <" + Quoted((io_ / "in").string()) + " >" + Quoted((io_ / "out").string()) +
                                " 2>" + Quoted((io_ / "err").string());
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(io_ / "out"), Read(io_ / "err")};
  }
  HostRun Sync(const std::string& more = "") {
    return Host("--handheld " + Quoted(handheld_.path().string()) + " --user-dir " +
                Quoted(user_.path().string()) + " " + more);
  }
  HostRun Configure(const std::string& answers) {
    return Host("--configure --user-dir " + Quoted(user_.path().string()), answers);
  }

  std::filesystem::path PalmDesktopFile() const { return config_ / "U.S. Robotics" / "Pilot Desktop.conf"; }

  fixtures::TempFolder handheld_, user_, io_, config_;
};

TEST_F(HostTest, WritesBothFormsByteForByte) {
  fixtures::SecondGenerationBackup backup = EndToEndBackup();
  backup.Write(handheld_.path());
  HostRun run = Sync();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "19\t\n20\tRUV\n");
  EXPECT_EQ(Read(user_ / "Transactions.tsv"), Read(std::filesystem::path(EXPECTED_DIR) / "Transactions.tsv"));

  backup.preference = fixtures::ConduitPreference(1);
  backup.Write(handheld_.path());
  run = Sync();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Read(user_ / "Transactions.csv"), Read(std::filesystem::path(EXPECTED_DIR) / "Transactions.csv"));
}

TEST_F(HostTest, AFailedSynchronisationIsLoggedAndExitsWithOne) {
  EndToEndBackup().Write(handheld_.path());
  std::filesystem::remove(handheld_ / "ruv_w_currency.pdb");
  const HostRun run = Sync();
  EXPECT_EQ(run.exit_code, 1);
  const std::string entries = "19\t\n22\t" + (handheld_ / "RUV_W_Currency.pdb").string() + ": " + std::strerror(ENOENT) +
                              "\n22\tSyncOpenDB <Currency DB> failed\n21\tRUV\n";
  EXPECT_EQ(run.out, entries);
  EXPECT_THAT(run.err, HasSubstr("the conduit returned status 16389"));
  const std::string log = Read(user_ / "HotSync.log");
  EXPECT_THAT(log, StartsWith("-- "));
  EXPECT_THAT(log, HasSubstr(" sync type 2, status 16389\n" + entries));
}

TEST_F(HostTest, RunsTheSyncTypeAskedFor) {
  EndToEndBackup().Write(handheld_.path());
  EXPECT_EQ(Sync("--sync-type 6").out, "-1\tRUV - sync configured to Do Nothing\n");
  EXPECT_EQ(Sync("--sync-type 0").out, "19\t\n20\tRUV\n");
  EXPECT_FALSE(std::filesystem::exists(user_ / "Transactions.tsv"));
}

TEST_F(HostTest, KeepsTheConfiguredSyncTypeForTheNextOrEverySynchronisation) {
  EndToEndBackup().Write(handheld_.path());
  HostRun run = Configure("1\nn\n");  // desktop overwrites handheld, once
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "sync type 3 for the next synchronisation\n");
  EXPECT_THAT(run.err, HasSubstr("Action [2]: "));
  EXPECT_EQ(Sync().out, "19\t\n20\tRUV\n");
  EXPECT_FALSE(std::filesystem::exists(user_ / "Transactions.tsv"));
  EXPECT_EQ(Sync().exit_code, 0);
  EXPECT_TRUE(std::filesystem::exists(user_ / "Transactions.tsv"));

  run = Configure("3\ny\n");  // do nothing, from now on
  EXPECT_EQ(run.out, "sync type 6 for every synchronisation\n");
  EXPECT_EQ(Sync().out, "-1\tRUV - sync configured to Do Nothing\n");
  EXPECT_EQ(Sync().out, "-1\tRUV - sync configured to Do Nothing\n");
  EXPECT_THAT(Configure("\n\n").err, HasSubstr("Action [3]: "));
}

TEST_F(HostTest, CancellingTheConfigurationKeepsWhatWasKept) {
  EXPECT_EQ(Configure("c\n").exit_code, 1);
  EXPECT_FALSE(std::filesystem::exists(user_ / "hotsync-host.conf"));
}

TEST_F(HostTest, FollowsCommandLineConventions) {
  HostRun run = Host("--help");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.out, StartsWith("Usage: hotsync-host --handheld DIR --user-dir DIR"));
  for (const char* wrong : {"--user-dir x", "--handheld x", "--bogus", "--sync-type two --handheld a --user-dir b",
                            "--handheld a --user-dir b extra"}) {
    run = Host(wrong);
    EXPECT_EQ(run.exit_code, 2) << wrong;
    EXPECT_THAT(run.err, HasSubstr("Try 'hotsync-host --help'.")) << wrong;
    EXPECT_TRUE(run.out.empty());
  }
  run = Sync("--conduit " + Quoted((io_ / "missing.so").string()));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("missing.so"));
  run = Host("--handheld " + Quoted((io_ / "none").string()) + " --user-dir " + Quoted(user_.path().string()));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("no handheld folder"));
}

// The handheld's files as they are after the synchronisation (its deleted
// records purged), one backup file per database whatever its old case.
TEST_F(HostTest, BacksUpTheHandheldAndRecordsTheUserFolder) {
  namespace fs = std::filesystem;
  fixtures::SecondGenerationBackup backup = EndToEndBackup();
  backup.transactions[1].attributes = handheld::record_attr::kDeleted;
  backup.Write(handheld_.path());
  fs::create_directories(user_ / "backup");
  fixtures::WriteBytes(user_ / "backup" / "RUV_W_DB.PDB", {'o', 'l', 'd'});
  fixtures::WriteBytes(user_ / "backup" / "Other.pdb", {'k', 'e', 'p', 't'});
  fs::create_directories(PalmDesktopFile().parent_path());
  const std::string others =
      "[General]\nshown=1\n\n[Preferences]\nLastUserDir=/old\nHotSyncPort=\"a, b\"\n\n[Window]\nx=3\n";
  fixtures::WriteBytes(PalmDesktopFile(), {others.begin(), others.end()});

  const HostRun run = Sync();
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> copied;
  for (const auto& entry : fs::directory_iterator(handheld_.path())) {
    const std::string name = entry.path().filename().string();
    const fs::path copy = handheld::FindDatabaseFile(user_ / "backup", name);
    EXPECT_EQ(Read(copy), Read(entry.path())) << name;
    copied.push_back(copy.filename().string());
  }
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<std::string>{"RUV_W_DB.PDB", "Saved_Preferences.prc", "ruv_m_db.pdb",
                                              "ruv_w_account.pdb", "ruv_w_category.pdb", "ruv_w_currency.pdb",
                                              "ruv_w_project.pdb", "ruv_w_trip.pdb"}));
  EXPECT_EQ(Read(user_ / "backup" / "Other.pdb"), "kept");
  EXPECT_FALSE(fs::exists(user_ / "backup" / "ruv_w_db.pdb"));  // the old name was reused

  EXPECT_EQ(Read(PalmDesktopFile()), "[General]\nshown=1\n\n[Preferences]\nLastUserDir=\"" +
                                         fs::canonical(user_.path()).string() +
                                         "\"\nHotSyncPort=\"a, b\"\n\n[Window]\nx=3\n");
}

TEST_F(HostTest, ABackupThatCannotBeWrittenIsReportedAndTheRestCopied) {
  namespace fs = std::filesystem;
  EndToEndBackup().Write(handheld_.path());
  fs::create_directories(user_ / "backup" / "ruv_w_trip.pdb");  // a folder in the way
  const HostRun run = Sync();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("cannot back up: "));
  EXPECT_THAT(run.err, HasSubstr("ruv_w_trip.pdb"));
  EXPECT_EQ(Read(user_ / "backup" / "ruv_w_db.pdb"), Read(handheld_ / "ruv_w_db.pdb"));
  EXPECT_TRUE(fs::is_directory(user_ / "backup" / "ruv_w_trip.pdb"));
  for (const auto& entry : fs::directory_iterator(user_ / "backup")) {
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
  EXPECT_TRUE(fs::exists(PalmDesktopFile()));  // the user synchronised all the same
}

// A refused run leaves no user folder behind.
TEST_F(HostTest, RefusedRunsCreateNothing) {
  namespace fs = std::filesystem;
  EndToEndBackup().Write(handheld_.path());
  const fs::path fresh = user_ / "fresh";
  const std::string long_name = (user_ / std::string(250, 'u')).string();
  const std::string handheld = " --handheld " + Quoted(handheld_.path().string());
  const struct {
    std::string arguments;
    std::string message;
    fs::path not_created;
  } cases[] = {
      {handheld + " --user-dir " + Quoted(long_name), "longer than 255 bytes", long_name},
      {"--configure --user-dir " + Quoted(long_name), "longer than 255 bytes", long_name},
      {handheld + " --user-dir " + Quoted(fresh.string()) + " --conduit " + Quoted((io_ / "none.so").string()),
       "none.so", fresh},
      {"--handheld " + Quoted((io_ / "none").string()) + " --user-dir " + Quoted(fresh.string()),
       "no handheld folder", fresh},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const HostRun run = Host(c.arguments);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_FALSE(fs::exists(c.not_created));
    EXPECT_FALSE(fs::exists(PalmDesktopFile()));
  }
}

// A FIFO under the name of a file the host reads or writes would make it wait forever.
TEST_F(HostTest, FilesThatAreNotRegularAreLeftAlone) {
  namespace fs = std::filesystem;
  EndToEndBackup().Write(handheld_.path());
  fs::create_directories(PalmDesktopFile().parent_path());
  for (const fs::path& fifo : {user_ / "HotSync.log", user_ / "hotsync-host.conf", PalmDesktopFile()}) {
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  }
  HostRun run = Sync();
  EXPECT_EQ(run.exit_code, 1) << run.err;  // LastUserDir could not be recorded
  EXPECT_EQ(run.out, "19\t\n20\tRUV\n");
  EXPECT_THAT(run.err, HasSubstr((user_ / "HotSync.log").string() + " is not a regular file"));
  EXPECT_THAT(run.err, HasSubstr((user_ / "hotsync-host.conf").string() + " is not a regular file"));
  EXPECT_THAT(run.err,
              HasSubstr("cannot record LastUserDir: " + PalmDesktopFile().string() + " is not a regular file"));
  EXPECT_TRUE(fs::exists(user_ / "Transactions.tsv"));
  EXPECT_TRUE(fs::exists(user_ / "backup" / "ruv_w_db.pdb"));

  run = Configure("1\nn\n");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("cannot write " + (user_ / "hotsync-host.conf").string() + " is not a regular file"));
  for (const fs::path& fifo : {user_ / "HotSync.log", user_ / "hotsync-host.conf", PalmDesktopFile()}) {
    EXPECT_TRUE(fs::is_fifo(fifo)) << fifo;
  }
}

// Paths are bytes: a name that is not UTF-8 reaches the file system as it is.
TEST_F(HostTest, FolderNamesKeepTheirBytes) {
  namespace fs = std::filesystem;
  const fs::path handheld = handheld_ / "h\xE9";
  const fs::path user = user_ / "caf\xE9";
  EndToEndBackup().Write(handheld);
  const HostRun run = Host("--handheld " + Quoted(handheld.string()) + " --user-dir " + Quoted(user.string()));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Read(user / "Transactions.tsv"), Read(fs::path(EXPECTED_DIR) / "Transactions.tsv"));
  EXPECT_EQ(Read(user / "backup" / "ruv_w_db.pdb"), Read(handheld / "ruv_w_db.pdb"));
  EXPECT_THAT(Read(PalmDesktopFile()), HasSubstr("LastUserDir=\"" + fs::canonical(user).string() + "\"\n"));
  EXPECT_THAT(Read(user / "HotSync.log"), HasSubstr("20\tRUV\n"));
}

}  // namespace
