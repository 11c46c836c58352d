// hotsync-host run as a user runs it: a handheld folder built from fixtures,
// a user's folder, and the files and log that come out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>

#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/backup/backup_lock.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/day_count.h"
#include "formats/pdb/pdb.h"
#include "testing/fixtures.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// What one run left: its exit code and both output streams. The code stays -1 when the process did
// not exit by itself, for example when a signal ended it.
struct HostRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

std::string Read(const std::filesystem::path& path) {
  const auto bytes = pdb::ReadWholeFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Quotes for the shell. The text itself must hold no single quote, which would end the quoting
// early.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::uint16_t Day(int year, int month, int day) {
  return static_cast<std::uint16_t>(pdb::DateToDays(year, month, day));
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
  // Tests refer to these by position: the first is copied to make the file large, the second is
  // marked deleted.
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

// A host run started in the background.
struct Started {
  pid_t pid = -1;
  std::string name;  // of its output files
  // As waitpid gives it, not yet an exit code; empty while the process has not been seen to end.
  std::optional<int> status;
};

class HostTest : public ::testing::Test {
 protected:
  // Its own configuration folder, and a bound on the run: a host that hangs
  // fails the test. `shell` comes before it, such as a ulimit.
  std::string Command(const std::string& arguments, const std::string& name, const std::string& shell = "") {
    return shell + "XDG_CONFIG_HOME=" + Quoted(config_.path().string()) + " exec timeout 60 " + Quoted(HOTSYNC_HOST) +
           " --conduit " + Quoted(RUV_CONDUIT) + " " + arguments + " <" + Quoted((io_ / (name + ".in")).string()) +
           " >" + Quoted((io_ / (name + ".out")).string()) + " 2>" + Quoted((io_ / (name + ".err")).string());
  }
  HostRun Host(const std::string& arguments, const std::string& input = "", const std::string& shell = "") {
    fixtures::WriteBytes(io_ / "run.in", {input.begin(), input.end()});
    const int status = std::system(Command(arguments, "run", shell).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(io_ / "run.out"), Read(io_ / "run.err")};
  }
  HostRun Sync(const std::string& more = "", const std::string& shell = "") {
    return Host("--handheld " + Quoted(handheld_.path().string()) + " --user-dir " +
                Quoted(user_.path().string()) + " " + more, "", shell);
  }
  std::string SyncArguments(const std::filesystem::path& handheld, const std::filesystem::path& user) {
    return "--handheld " + Quoted(handheld.string()) + " --user-dir " + Quoted(user.string());
  }
  Started Start(const std::string& arguments, const std::string& name, const std::string& input = "") {
    fixtures::WriteBytes(io_ / (name + ".in"), {input.begin(), input.end()});
    const std::string command = Command(arguments, name);
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
      _exit(127);
    }
    return {pid, name, std::nullopt};
  }
  static bool Running(Started& run) {
    int status = 0;
    if (!run.status && waitpid(run.pid, &status, WNOHANG) == run.pid) run.status = status;
    return !run.status;
  }
  HostRun Finish(Started& run) {
    int status = 0;
    if (!run.status && waitpid(run.pid, &status, 0) == run.pid) run.status = status;
    const int code = run.status && WIFEXITED(*run.status) ? WEXITSTATUS(*run.status) : -1;
    return {code, Read(io_ / (run.name + ".out")), Read(io_ / (run.name + ".err"))};
  }
  HostRun Configure(const std::string& answers) {
    return Host("--configure --user-dir " + Quoted(user_.path().string()), answers);
  }

  // A run held in the middle of its dump, after it read the handheld and
  // its settings and before it writes anything back: the dump is a FIFO
  // whose reader takes nothing until Release. The handheld must hold more
  // than a pipe takes (BigBackup).
  struct Held {
    Started run;
    int reader = -1;
  };
  Held StartHeld(const std::filesystem::path& handheld, const std::string& name) {
    const std::filesystem::path dump = user_ / "Transactions.tsv";
    std::filesystem::remove(dump);
    EXPECT_EQ(mkfifo(dump.c_str(), 0600), 0);
    Held held{{}, open(dump.c_str(), O_RDONLY | O_NONBLOCK)};
    EXPECT_GE(held.reader, 0);
    held.run = Start(SyncArguments(handheld, user_.path()), name);
    pollfd readable{held.reader, POLLIN, 0};
    EXPECT_EQ(poll(&readable, 1, 20000), 1) << "the run writes its dump";
    return held;
  }
  // Reads the dump until the held run and `others` have ended.
  HostRun Release(Held& held, const std::vector<Started*>& others = {}) {
    const auto any_running = [&] {
      bool running = Running(held.run);
      for (Started* other : others) running = Running(*other) || running;
      return running;
    };
    char chunk[65536];
    for (int i = 0; i < 30000 && any_running(); ++i) {
      if (read(held.reader, chunk, sizeof chunk) <= 0) usleep(1000);
    }
    close(held.reader);
    return Finish(held.run);
  }
  static fixtures::SecondGenerationBackup BigBackup() {
    fixtures::SecondGenerationBackup big = EndToEndBackup();
    for (int i = 0; i < 3000; ++i) big.transactions.push_back(big.transactions[0]);
    big.transactions[1].attributes = pdb::record_attr::kDeleted;
    return big;
  }
  std::size_t HandheldRecords() const {
    return pdb::ParsePdb(*pdb::ReadWholeFile(handheld_ / "ruv_w_db.pdb"))->records.size();
  }

  // The end-to-end backup as the handheld, its second transaction marked deleted.
  fixtures::SecondGenerationBackup WriteHandheldWithADeletedRecord() {
    fixtures::SecondGenerationBackup backup = EndToEndBackup();
    backup.transactions[1].attributes = pdb::record_attr::kDeleted;
    backup.Write(handheld_.path());
    return backup;
  }

  std::filesystem::path PalmDesktopFile() const { return config_ / "U.S. Robotics" / "Pilot Desktop.conf"; }

  // GoogleTest builds a new fixture for each test, so no test sees the folders of another. io_
  // holds the redirected input and output, apart from the folders under test.
  fixtures::TempFolder handheld_, user_, io_, config_;
};

// Compares the dump with stored files byte for byte, once for each of the two preference values: 0
// gives the TSV form, 1 the CSV form.
TEST_F(HostTest, WritesBothFormsByteForByte) {
  fixtures::SecondGenerationBackup backup = EndToEndBackup();
  backup.Write(handheld_.path());
  HostRun run = Sync();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "19\t\n20\tRUV\n");
  EXPECT_EQ(Read(user_ / "Transactions.tsv"), Read(std::filesystem::path(EXPECTED_DIR) / "Transactions.tsv"));

  // The handheld is written again with only the preference changed; the user's folder is the same
  // one as before.
  backup.preference = fixtures::ConduitPreference(1);
  backup.Write(handheld_.path());
  run = Sync();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Read(user_ / "Transactions.csv"), Read(std::filesystem::path(EXPECTED_DIR) / "Transactions.csv"));
}

// A database is missing, so the conduit fails. The host must still print and append the log, and
// turn the status into exit code 1.
TEST_F(HostTest, AFailedSynchronisationIsLoggedAndExitsWithOne) {
  EndToEndBackup().Write(handheld_.path());
  std::filesystem::remove(handheld_ / "ruv_w_currency.pdb");
  const HostRun run = Sync();
  EXPECT_EQ(run.exit_code, 1);
  // The name is spelled as the conduit asked for it, not as the removed file was, since no file is
  // left to match.
  const std::string entries = "19\t\n22\t" + (handheld_ / "RUV_W_Currency.pdb").string() + ": " + std::strerror(ENOENT) +
                              "\n22\tSyncOpenDB <Currency DB> failed\n21\tRUV\n";
  EXPECT_EQ(run.out, entries);
  EXPECT_THAT(run.err, HasSubstr("the conduit returned status 16389"));
  const std::string log = Read(user_ / "HotSync.log");
  EXPECT_THAT(log, StartsWith("-- "));
  // Neither an option nor a kept file names a type, so the heading shows the default, 2. The
  // entries below it are the ones printed to stdout.
  EXPECT_THAT(log, HasSubstr(" sync type 2, status 16389\n" + entries));
}

// Types 6 and 0 both leave the dump unwritten, the first with an entry of its own and the second
// with the usual pair.
TEST_F(HostTest, RunsTheSyncTypeAskedFor) {
  EndToEndBackup().Write(handheld_.path());
  EXPECT_EQ(Sync("--sync-type 6").out, "-1\tRUV - sync configured to Do Nothing\n");
  EXPECT_EQ(Sync("--sync-type 0").out, "19\t\n20\tRUV\n");
  EXPECT_FALSE(std::filesystem::exists(user_ / "Transactions.tsv"));
}

TEST_F(HostTest, KeepsTheConfiguredSyncTypeForTheNextOrEverySynchronisation) {
  EndToEndBackup().Write(handheld_.path());
  // Action 1 is stored as sync type 3: the dialog's numbers and the sync types are two different
  // scales.
  HostRun run = Configure("1\nn\n");  // desktop overwrites handheld, once
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "sync type 3 for the next synchronisation\n");
  // The dialog starts from the default, sync type 2, which is also number 2 in the list.
  EXPECT_THAT(run.err, HasSubstr("Action [2]: "));
  // This run uses up the one-time choice; type 3 writes no dump.
  EXPECT_EQ(Sync().out, "19\t\n20\tRUV\n");
  EXPECT_FALSE(std::filesystem::exists(user_ / "Transactions.tsv"));
  // With the one-time choice gone the default is back, and the dump appears.
  EXPECT_EQ(Sync().exit_code, 0);
  EXPECT_TRUE(std::filesystem::exists(user_ / "Transactions.tsv"));

  run = Configure("3\ny\n");  // do nothing, from now on
  EXPECT_EQ(run.out, "sync type 6 for every synchronisation\n");
  EXPECT_EQ(Sync().out, "-1\tRUV - sync configured to Do Nothing\n");
  // Run twice because a permanent choice has to survive the run that uses it.
  EXPECT_EQ(Sync().out, "-1\tRUV - sync configured to Do Nothing\n");
  // Kept type 6 comes back as action 3 in the prompt. The two empty answers accept it without
  // making it the default.
  EXPECT_THAT(Configure("\n\n").err, HasSubstr("Action [3]: "));
}

// Cancelling at the first question must end with 1 and write no file, not even an empty one.
TEST_F(HostTest, CancellingTheConfigurationKeepsWhatWasKept) {
  EXPECT_EQ(Configure("c\n").exit_code, 1);
  EXPECT_FALSE(std::filesystem::exists(user_ / "hotsync-host.conf"));
}

// Wrong options exit with 2 and point to --help, while correct options that name something missing
// exit with 1.
TEST_F(HostTest, FollowsCommandLineConventions) {
  HostRun run = Host("--help");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.out, StartsWith("Usage: hotsync-host --handheld DIR --user-dir DIR"));
  // In turn: no handheld, no user's folder, an unknown option, a sync type that is no number, and
  // a word too many.
  for (const char* wrong : {"--user-dir x", "--handheld x", "--bogus", "--sync-type two --handheld a --user-dir b",
                            "--handheld a --user-dir b extra"}) {
    run = Host(wrong);
    EXPECT_EQ(run.exit_code, 2) << wrong;
    EXPECT_THAT(run.err, HasSubstr("Try 'hotsync-host --help'.")) << wrong;
    // Errors belong on stderr, so a script reading stdout gets nothing from a refused run.
    EXPECT_TRUE(run.out.empty());
  }
  // This second --conduit replaces the one Command puts first.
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
  WriteHandheldWithADeletedRecord();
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
    const fs::path copy = pdb::FindDatabaseFile(user_ / "backup", name);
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

// The conduit keeps every dump it replaces; the bounds in the host's file
// reach it, and its log says what they pruned.
TEST_F(HostTest, TheHistorysBoundsComeFromTheHostsSettings) {
  namespace fs = std::filesystem;
  EndToEndBackup().Write(handheld_.path());
  for (int i = 0; i < 2; ++i) ASSERT_EQ(Sync().exit_code, 0);
  ASSERT_EQ(std::distance(fs::directory_iterator(user_ / "history"), fs::directory_iterator()), 2);
  const std::string settings = "history-keep-syncs=1\nhistory-keep-days=x\n";
  fixtures::WriteBytes(user_ / "hotsync-host.conf", {settings.begin(), settings.end()});
  const HostRun run = Sync();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.err, HasSubstr("ignoring history-keep-days=x: history-keep-days takes a whole number from 1"));
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(user_ / "history")) kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_THAT(run.out, HasSubstr(": pruned"));
  EXPECT_THAT(Read(user_ / "HotSync.log"), HasSubstr(": pruned"));
}

TEST_F(HostTest, ABackupThatCannotBeWrittenIsReportedAndTheRestCopied) {
  namespace fs = std::filesystem;
  EndToEndBackup().Write(handheld_.path());
  // A file cannot take the place of a folder, so this one copy has to fail while the others can
  // succeed.
  fs::create_directories(user_ / "backup" / "ruv_w_trip.pdb");  // a folder in the way
  const HostRun run = Sync();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("cannot back up: "));
  EXPECT_THAT(run.err, HasSubstr("ruv_w_trip.pdb"));
  EXPECT_EQ(Read(user_ / "backup" / "ruv_w_db.pdb"), Read(handheld_ / "ruv_w_db.pdb"));
  EXPECT_TRUE(fs::is_directory(user_ / "backup" / "ruv_w_trip.pdb"));
  // A copy that failed must not leave its temporary file behind.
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
  // 250 letters are still a valid single name for the usual file systems, but with the temporary
  // folder in front the path passes 255 bytes. So the host's own limit is what refuses it.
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
    // The exit code alone would not show a folder made too early, so the disk is looked at, and
    // the settings file as well.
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
  EXPECT_THAT(run.err,
              HasSubstr("cannot keep the sync type: " + (user_ / "hotsync-host.conf").string() + " is not a regular file"));
  for (const fs::path& fifo : {user_ / "HotSync.log", user_ / "hotsync-host.conf", PalmDesktopFile()}) {
    EXPECT_TRUE(fs::is_fifo(fifo)) << fifo;
  }
}

// Neither the conduit nor the host waits for a FIFO's reader: the dump and
// the backup file fail and say why, the handheld keeps its deleted records,
// the rest is done; a FIFO as the conduit is refused before anything runs.
TEST_F(HostTest, AFifoAsTheDumpABackupFileOrTheConduitIsNeverWaitedFor) {
  namespace fs = std::filesystem;
  const fixtures::SecondGenerationBackup backup = WriteHandheldWithADeletedRecord();
  fs::create_directories(user_ / "backup");
  const fs::path dump = user_ / "Transactions.tsv";
  const fs::path backup_file = user_ / "backup" / "RUV_W_DB.pdb";
  for (const fs::path& fifo : {dump, backup_file}) ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  HostRun run = Sync();
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(run.out, "19\t\n22\tfopen(" + dump.string() + ") failed\n22\t" + dump.string() +
                         ": No process reads from it\n21\tRUV\n");
  EXPECT_THAT(run.err, HasSubstr("cannot back up: " + backup_file.string() + ": Not a regular file"));
  EXPECT_EQ(pdb::ParsePdb(*pdb::ReadWholeFile(handheld_ / "ruv_w_db.pdb"))->records.size(), backup.transactions.size());
  EXPECT_EQ(Read(user_ / "backup" / "ruv_w_trip.pdb"), Read(handheld_ / "ruv_w_trip.pdb"));
  EXPECT_THAT(Read(PalmDesktopFile()), HasSubstr("LastUserDir="));
  for (const fs::path& fifo : {dump, backup_file}) EXPECT_TRUE(fs::is_fifo(fifo)) << fifo;

  const fs::path conduit = io_ / "conduit.so";
  ASSERT_EQ(mkfifo(conduit.c_str(), 0600), 0);
  run = Host("--handheld " + Quoted(handheld_.path().string()) + " --user-dir " + Quoted((user_ / "new").string()) +
             " --conduit " + Quoted(conduit.string()));
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr(conduit.string() + " is not a regular file"));
  EXPECT_FALSE(fs::exists(user_ / "new"));
}

// A second run of a handheld, or of a user's folder, waits for the first to
// end, and its log says so. The first writes a dump larger than a pipe
// holds into a FIFO whose reader waits, so that it is still running.
TEST_F(HostTest, OneSynchronisationOfAHandheldOrAUserFolderAtATime) {
  namespace fs = std::filesystem;
  BigBackup().Write(handheld_.path());
  const fixtures::TempFolder other_handheld, other_user;
  EndToEndBackup().Write(other_handheld.path());
  const struct {
    const char* what;
    fs::path handheld, user;  // of the second run
    fs::path shared;
  } cases[] = {
      {"the same handheld", handheld_.path(), other_user.path(), handheld_.path()},
      {"the same user's folder", other_handheld.path(), user_.path(), user_.path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Held first = StartHeld(handheld_.path(), "first");
    Started second = Start(SyncArguments(c.handheld, c.user), "second");
    usleep(500000);
    EXPECT_TRUE(Running(second)) << "the second run waits";
    const HostRun one = Release(first, {&second}), two = Finish(second);
    EXPECT_EQ(one.exit_code, 0) << one.err;
    EXPECT_EQ(two.exit_code, 0) << two.err;
    EXPECT_THAT(one.out, Not(HasSubstr("Waiting")));
    const std::string waiting = "Waiting for the synchronisation that is using " + c.shared.string();
    EXPECT_THAT(two.out, StartsWith("-1\t" + waiting + "\n19\t\n"));
    EXPECT_THAT(two.err, HasSubstr(waiting));
  }
}

// The backup is not rewritten under a program that is loading it (the
// viewer, ruvexport): the sync waits for its shared lock, and says so.
TEST_F(HostTest, TheBackupWaitsForAProgramReadingIt) {
  EndToEndBackup().Write(handheld_.path());
  std::filesystem::create_directories(user_ / "backup");
  backup::BackupLock reader = backup::BackupLock::TryReading(user_ / "backup");
  ASSERT_TRUE(reader.held());
  Started sync = Start(SyncArguments(handheld_.path(), user_.path()), "sync");
  const std::string waiting = "hotsync-host: waiting for a program that is reading " + (user_ / "backup").string();
  for (int i = 0; i < 2000 && Running(sync) && Read(io_ / "sync.err").find(waiting) == std::string::npos; ++i) {
    usleep(10000);
  }
  EXPECT_TRUE(Running(sync));
  EXPECT_FALSE(std::filesystem::exists(user_ / "backup" / "ruv_w_db.pdb"));
  reader.Release();
  const HostRun run = Finish(sync);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, waiting + "\n");
  EXPECT_EQ(Read(user_ / "backup" / "ruv_w_db.pdb"), Read(handheld_ / "ruv_w_db.pdb"));
}

// A file-size limit makes a write fail like a full disk, reported, instead
// of ending the host by SIGXFSZ.
TEST_F(HostTest, AFileSizeLimitIsReportedLikeAFullDisk) {
  fixtures::SecondGenerationBackup backup = EndToEndBackup();
  // Enough copies to push both the dump and the transaction database past the limit, while the
  // small databases stay below it.
  for (int i = 0; i < 100; ++i) backup.transactions.push_back(backup.transactions[0]);
  backup.Write(handheld_.path());
  const HostRun run = Sync("", "ulimit -f 4; ");  // 2 KiB
  const std::string dump = (user_ / "Transactions.tsv").string();
  EXPECT_EQ(run.exit_code, 1) << run.err;
  // The error shows at fclose, when the buffered rest of the dump is written.
  EXPECT_EQ(run.out, "19\t\n22\tfclose(" + dump + ") failed\n22\t" + dump + ": " + std::strerror(EFBIG) +
                         "\n21\tRUV\n");
  EXPECT_THAT(run.err, HasSubstr("cannot back up: " + (user_ / "backup" / "ruv_w_db.pdb").string() + ": " +
                                 std::strerror(EFBIG)));
  // The incomplete dump has been removed, so it cannot be taken for a finished one.
  EXPECT_FALSE(std::filesystem::exists(dump));
}

// Settings files are small; a huge one is refused with its name, not read.
TEST_F(HostTest, SettingsFilesOverOneMebibyteAreRefused) {
  EndToEndBackup().Write(handheld_.path());
  std::filesystem::create_directories(PalmDesktopFile().parent_path());
  // One byte over the limit, 1048577 in all, and nothing but line ends, so the size is the only
  // reason to refuse it.
  const fixtures::Bytes huge((1 << 20) + 1, '\n');
  for (const std::filesystem::path& file : {user_ / "hotsync-host.conf", PalmDesktopFile()}) {
    fixtures::WriteBytes(file, huge);
  }
  const HostRun run = Sync();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.err, HasSubstr("ignoring the kept sync type: " + (user_ / "hotsync-host.conf").string() +
                                 " is larger than 1 MiB, too large for a settings file"));
  EXPECT_THAT(run.err, HasSubstr("cannot record LastUserDir: " + PalmDesktopFile().string() +
                                 " is larger than 1 MiB, too large for a settings file"));
  // The refused kept type is ignored and the default applies, so the synchronisation itself is not
  // affected.
  EXPECT_TRUE(std::filesystem::exists(user_ / "Transactions.tsv"));
  // The settings file must keep its size: writing it anew from content that was not read would
  // lose the user's settings.
  EXPECT_EQ(std::filesystem::file_size(PalmDesktopFile()), huge.size());
}

// The kept sync type and the history's bounds come from one read of the
// settings file: one that cannot be read is said once, for both.
TEST_F(HostTest, ASettingsFileThatCannotBeReadIsSaidOnce) {
  namespace fs = std::filesystem;
  EndToEndBackup().Write(handheld_.path());
  const fs::path conf = user_ / "hotsync-host.conf";
  const struct {
    const char* what;
    std::function<void()> make;
    std::string reason;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(conf.c_str(), 0600), 0); }, " is not a regular file"},
      {"a file over 1 MiB",
       [&] { fixtures::WriteBytes(conf, fixtures::Bytes((1 << 20) + 1, '\n')); },
       " is larger than 1 MiB, too large for a settings file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(conf);
    c.make();
    const HostRun run = Sync();
    std::vector<std::string> naming;
    std::istringstream err(run.err);
    for (std::string line; std::getline(err, line);) {
      if (line.find(conf.string()) != std::string::npos) naming.push_back(line);
    }
    EXPECT_THAT(naming, ElementsAre("hotsync-host: ignoring the kept sync type: " + conf.string() + c.reason +
                                    "; the history keeps every entry"));
    EXPECT_TRUE(fs::exists(user_ / "Transactions.tsv"));
  }
}

// The backup copies a file piece by piece: one larger than the memory the
// host may take is copied all the same.
TEST_F(HostTest, TheBackupCopiesAFileLargerThanTheMemoryItMayTake) {
#if defined(__SANITIZE_ADDRESS__)
  // Skipped at run time instead of left out, so the report still shows the test.
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#endif
#endif
  EndToEndBackup().Write(handheld_.path());
  const std::filesystem::path big = handheld_ / "Big.pdb";
  fixtures::WriteBytes(big, {'h', 'e', 'a', 'd'});
  // Growing the file adds a hole, which takes hardly any disk space but is read as 192 MiB of
  // zeros.
  std::filesystem::resize_file(big, 192u << 20);  // sparse, not a database the conduit opens
  // The limit counts in KiB: 131072 of them are 128 MiB, less than the file, so holding it in
  // memory as a whole would fail.
  const HostRun run = Sync("", "ulimit -v 131072; ");  // 128 MiB
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(std::filesystem::file_size(user_ / "backup" / "Big.pdb"), 192u << 20);
  EXPECT_EQ(Read(user_ / "backup" / "ruv_w_db.pdb"), Read(handheld_ / "ruv_w_db.pdb"));
}

// Paths are bytes: a name that is not UTF-8 reaches the file system as it is.
TEST_F(HostTest, FolderNamesKeepTheirBytes) {
  namespace fs = std::filesystem;
  // A lone E9 byte is é in Latin-1 but no valid UTF-8, so any conversion on the way would change
  // the name or fail.
  const fs::path handheld = handheld_ / "h\xE9";
  const fs::path user = user_ / "caf\xE9";
  EndToEndBackup().Write(handheld);
  const HostRun run = Host("--handheld " + Quoted(handheld.string()) + " --user-dir " + Quoted(user.string()));
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Read(user / "Transactions.tsv"), Read(fs::path(EXPECTED_DIR) / "Transactions.tsv"));
  EXPECT_EQ(Read(user / "backup" / "ruv_w_db.pdb"), Read(handheld / "ruv_w_db.pdb"));
  // The settings file holds the same raw byte, with no escape or replacement sign in its place.
  EXPECT_THAT(Read(PalmDesktopFile()), HasSubstr("LastUserDir=\"" + fs::canonical(user).string() + "\"\n"));
  EXPECT_THAT(Read(user / "HotSync.log"), HasSubstr("20\tRUV\n"));
}

// A dump whose path leads to a file that another step of the run writes
// would be replaced by that step after the purge, or would replace it: the
// run dumps nothing, purges nothing, says why, and fails.
TEST_F(HostTest, TheDumpIsNeverAFileTheSynchronisationWritesItself) {
  namespace fs = std::filesystem;
  const fs::path dump = user_ / "Transactions.tsv";
  const struct {
    const char* what;
    std::function<fs::path()> prepare;  // returns the file the dump leads to
    fs::path named;                     // the file the sync writes, as the log names it
  } cases[] = {
      {"the backup of the transactions",
       [&] {
         EXPECT_EQ(Sync().exit_code, 0);  // a backup from an earlier run
         return user_ / "backup" / "ruv_w_db.pdb";
       },
       user_ / "backup" / "ruv_w_db.pdb"},
      {"a backup to be, in another case", [&] { return user_ / "backup" / "RUV_W_DB.PDB"; },
       user_ / "backup" / "ruv_w_db.pdb"},
      {"the handheld's own file", [&] { return handheld_ / "ruv_w_db.pdb"; }, handheld_ / "ruv_w_db.pdb"},
      {"the kept sync type, written back after the run",
       [&] {
         EXPECT_EQ(Configure("2\nn\n").exit_code, 0);
         return user_ / "hotsync-host.conf";
       },
       user_ / "hotsync-host.conf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(user_.path());
    fs::create_directories(user_ / "backup");
    WriteHandheldWithADeletedRecord();
    const fs::path target = c.prepare();
    WriteHandheldWithADeletedRecord();
    fs::remove(dump);
    fs::create_symlink(target, dump);
    const HostRun run = Sync();
    EXPECT_EQ(run.exit_code, 1) << run.err;
    EXPECT_THAT(run.out, HasSubstr("22\tfopen(" + dump.string() + ") failed\n22\t" + dump.string() + ": leads to " +
                                   c.named.string() +
                                   ", which the synchronisation writes too: nothing is written, nothing purged\n21\tRUV\n"));
    EXPECT_EQ(HandheldRecords(), EndToEndBackup().transactions.size()) << "nothing purged";
    EXPECT_TRUE(fs::is_symlink(dump));
    EXPECT_THAT(Read(target), Not(HasSubstr("Date\tAccount"))) << "the dump went nowhere";
  }
}

// A configuration made while a run is under way waits for it, and is kept:
// the run writes back only the choice it used, read again under its lock.
TEST_F(HostTest, AConfigurationMadeDuringASynchronisationIsKept) {
  BigBackup().Write(handheld_.path());
  ASSERT_EQ(Configure("2\nn\n").exit_code, 0);  // the next run: handheld overwrites desktop
  Held held = StartHeld(handheld_.path(), "sync");
  Started configure = Start("--configure --user-dir " + Quoted(user_.path().string()), "configure", "3\ny\n");
  // It says that it waits; without the lock it is done at once.
  for (int i = 0; i < 2000 && Running(configure) && Read(io_ / "configure.err").find("Waiting") == std::string::npos;
       ++i) {
    usleep(10000);
  }
  const HostRun sync = Release(held, {&configure});
  const HostRun configured = Finish(configure);
  EXPECT_EQ(sync.exit_code, 0) << sync.err;
  EXPECT_EQ(configured.exit_code, 0) << configured.err;
  EXPECT_THAT(configured.err, HasSubstr("Waiting for the synchronisation that is using " + user_.path().string()));
  EXPECT_EQ(Read(user_ / "hotsync-host.conf"), "permanent=6\n");
  std::filesystem::remove(user_ / "Transactions.tsv");
  EXPECT_EQ(Sync().out, "-1\tRUV - sync configured to Do Nothing\n");
}

// What a run writes back goes to the entry it read, not through a link or
// into a FIFO put there meanwhile: the kept sync type, swapped while a run
// is held in its dump.
TEST_F(HostTest, ASettingsFileSwappedDuringARunIsNotWrittenThrough) {
  namespace fs = std::filesystem;
  BigBackup().Write(handheld_.path());
  const fs::path conf = user_ / "hotsync-host.conf";
  const fs::path unrelated = io_ / "unrelated.txt";
  const struct {
    const char* what;
    std::function<void()> swap;
  } cases[] = {
      {"a link to an unrelated file", [&] { fs::create_symlink(unrelated, conf); }},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(conf.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::WriteBytes(unrelated, {'m', 'i', 'n', 'e', '\n'});
    fs::remove(conf);
    ASSERT_EQ(Configure("2\nn\n").exit_code, 0);
    Held held = StartHeld(handheld_.path(), "sync");
    fs::remove(conf);
    c.swap();
    const HostRun run = Release(held);
    EXPECT_EQ(Read(unrelated), "mine\n");
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(conf)));
    EXPECT_EQ(run.exit_code, 0) << run.err;
  }
}

// The handheld's files the run refused are not backed up: a damaged or
// huge one (sparse, taking no room on the handheld's disk) would replace a
// good backup, and take its full size on the desktop's disk.
TEST_F(HostTest, AFileTheSynchronisationRefusesIsNotBackedUp) {
  namespace fs = std::filesystem;
  EndToEndBackup().Write(handheld_.path());
  fs::resize_file(handheld_ / "Saved_Preferences.prc", 64u << 20);
  fs::create_directories(user_ / "backup");
  fixtures::WriteBytes(user_ / "backup" / "Saved_Preferences.prc", {'o', 'l', 'd'});
  const HostRun run = Sync();
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_THAT(run.out, HasSubstr("-1\t" + (handheld_ / "Saved_Preferences.prc").string() +
                                 ": not backed up, as the synchronisation refused it; " +
                                 (user_ / "backup" / "Saved_Preferences.prc").string() + " stays as it was\n"));
  EXPECT_EQ(Read(user_ / "backup" / "Saved_Preferences.prc"), "old");
  EXPECT_EQ(Read(user_ / "backup" / "ruv_w_db.pdb"), Read(handheld_ / "ruv_w_db.pdb"));
  EXPECT_THAT(Read(user_ / "HotSync.log"), HasSubstr("not backed up"));
}

// As cp -p: a backup has its handheld file's permissions, narrowed by the
// umask, whatever the file it replaces had.
TEST_F(HostTest, BackupsKeepTheirSourcesPermissions) {
  namespace fs = std::filesystem;
  EndToEndBackup().Write(handheld_.path());
  fs::create_directories(user_ / "backup");
  fixtures::WriteBytes(user_ / "backup" / "ruv_w_db.pdb", {'o', 'l', 'd'});
  fs::permissions(user_ / "backup" / "ruv_w_db.pdb", fs::perms(0644));
  const auto mode = [](const fs::path& file) { return static_cast<int>(fs::status(file).permissions()); };
  const struct {
    int source;
    const char* umask;
    int backup;
  } cases[] = {{0600, "022", 0600}, {0640, "022", 0640}, {0666, "022", 0644}, {0644, "077", 0600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " under umask " + c.umask);
    for (const fs::path& file : {handheld_ / "ruv_w_db.pdb", handheld_ / "ruv_w_trip.pdb"}) {
      fs::permissions(file, fs::perms(c.source));
    }
    fs::remove(user_ / "backup" / "ruv_w_trip.pdb");  // made anew, the other replaced
    const HostRun run = Sync("", std::string("umask ") + c.umask + "; ");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(mode(user_ / "backup" / "ruv_w_db.pdb"), c.backup);
    EXPECT_EQ(mode(user_ / "backup" / "ruv_w_trip.pdb"), c.backup);
  }
}

// A backup file and the Palm Desktop file are replaced, never rewritten in
// place: their other hard links keep the old files, as the log says.
TEST_F(HostTest, HardLinksOfTheBackupAndTheSettingsArePartedAndLogged) {
  namespace fs = std::filesystem;
  EndToEndBackup().Write(handheld_.path());
  fs::create_directories(user_ / "backup");
  fs::create_directories(PalmDesktopFile().parent_path());
  fixtures::WriteBytes(user_ / "backup" / "ruv_w_db.pdb", {'o', 'l', 'd'});
  fixtures::WriteBytes(PalmDesktopFile(), {'[', 'x', ']', '\n'});
  fs::create_hard_link(user_ / "backup" / "ruv_w_db.pdb", io_ / "linked.pdb");
  fs::create_hard_link(PalmDesktopFile(), io_ / "linked.conf");
  const HostRun run = Sync();
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("-1\t" + (user_ / "backup" / "ruv_w_db.pdb").string() +
                                 ": its other hard links keep the previous backup\n"));
  EXPECT_THAT(run.out,
              HasSubstr("-1\t" + PalmDesktopFile().string() + ": its other hard links keep the previous settings\n"));
  EXPECT_EQ(Read(io_ / "linked.pdb"), "old");
  EXPECT_EQ(Read(io_ / "linked.conf"), "[x]\n");
  EXPECT_EQ(Read(user_ / "backup" / "ruv_w_db.pdb"), Read(handheld_ / "ruv_w_db.pdb"));
}

}  // namespace
