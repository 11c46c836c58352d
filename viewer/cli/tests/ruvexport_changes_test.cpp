// What changed, through the programs a user runs: three syncs by
// hotsync-host through the conduit, whose history ruvexport reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/pdb/day_count.h"
#include "formats/pdb/pdb.h"
#include "testing/fixtures.h"
#include "viewer/cli/tests/run_ruvexport.h"

namespace {

namespace fs = std::filesystem;
using namespace cli_testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The day count narrowed to 16 bits, the width the records' date gets here.
std::uint16_t Day(int year, int month, int day) {
  return static_cast<std::uint16_t>(pdb::DateToDays(year, month, day));
}

// Account, date, currency and category are the same for each record, so two records with one ID
// can differ just in amount, description and what a test sets afterwards. That keeps the expected
// "edited" lines to a single field.
fixtures::Transaction Record(std::uint32_t id, double amount, const std::string& description) {
  fixtures::Transaction t{.account = 1, .date = Day(2026, 11, 2), .amount = amount, .currency = 1,
                          .category = 1, .description = description};
  t.unique_id = id;
  return t;
}

// Splits at CR LF and not at a lone line feed. A final CR LF adds no empty line: "a\r\n" gives one
// line, while "a\r\nb" gives two.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    // When no CR LF is left, end is npos and the length is huge; substr cuts it to the rest of the
    // text.
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

// Sync 1: Rent, Books, Lunch, Train. Sync 2: Rent's amount edited, Books
// deleted, Lunch deleted and Coffee added (Lunch purged by this sync).
// Sync 3: Books purged; a new transaction under Lunch's ID; Train's
// description edited.
class HistoryChain : public ::testing::Test {
 protected:
  void SetUp() override {
    // The child processes inherit this, so they look for settings in a temporary folder and not in
    // those of whoever runs the tests.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config_.path().string()));
    backup_.accounts = {{1, "Checking", 1}, {2, "Savings", 1}};
    backup_.currencies = {{1, "USD", 1, true}};
    backup_.categories = {{1, "Home"}};
    backup_.preference = fixtures::ConduitPreference(0);
    Sync({Record(1, -500, "Rent"), Record(2, -20, "Books"), Record(3, -8, "Lunch"), Record(4, -30, "Train")});
    // Both exports are taken between the first and the second sync, so they hold Rent at -500 and
    // still have Books and Lunch. The tests later use them as the old side of a comparison.
    ASSERT_EQ(RunRuvexport({"--format", "ofx", "-o", Path(user_ / "first.ofx"), Path(user_ / "backup")}).code, 0);
    ASSERT_EQ(RunRuvexport({"--format", "qif", "-o", Path(user_ / "first.qif"), Path(user_ / "backup")}).code, 0);
    fixtures::Transaction books = Record(2, -20, "Books"), lunch = Record(3, -8, "Lunch");
    // A deleted record is still in the handheld's database for the second sync, marked by this
    // attribute. The third sync leaves Books out altogether and reuses ID 3 for Dinner.
    books.attributes = lunch.attributes = pdb::record_attr::kDeleted;
    Sync({Record(1, -550, "Rent"), books, lunch, Record(4, -30, "Train"), Record(5, -3, "Coffee")});
    Sync({Record(1, -550, "Rent"), Record(3, -60, "Dinner"), Record(4, -30, "Train to Rome"),
          Record(5, -3, "Coffee")});
    for (const auto& entry : fs::directory_iterator(user_ / "history")) entries_.push_back(entry.path());
    // A directory is iterated in no particular order. Sorting by path puts the entries in the
    // order of the syncs, which the tests rely on when they take entries_[0] as the first.
    std::sort(entries_.begin(), entries_.end());
  }

  // Replaces just the transactions; accounts, currencies and categories stay in backup_ from
  // SetUp. The user folder is the same for each call, so the history grows by one entry a sync.
  void Sync(std::vector<fixtures::Transaction> transactions) {
    backup_.transactions = std::move(transactions);
    backup_.Write(handheld_.path());
    const Result r = RunProgram(HOTSYNC_HOST, {"--handheld", Path(handheld_.path()), "--user-dir", Path(user_.path()),
                                               "--conduit", RUV_CONDUIT});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
  }

  fixtures::TempFolder handheld_, user_, config_;
  fixtures::SecondGenerationBackup backup_;
  std::vector<fs::path> entries_;
};

TEST_F(HistoryChain, ChangesSinceAHistoryEntryComparedWithTheBackupBesideIt) {
  ASSERT_EQ(entries_.size(), 3u);
  // No FOLDER follows the history entry, so the new side is the backup that belongs to the same
  // history, here the state after the third sync.
  const Result r = RunRuvexport({"--locale", "en_US", "--changes", Path(entries_[0])});
  ASSERT_EQ(r.code, 0) << r.err;
  // The lines go by ID. ID 3 shows as a deletion followed by an addition, not as an edit, because
  // Lunch was deleted before Dinner took its ID. That makes 2 added (3 and 5), 2 edited (1 and 4)
  // and 2 deleted (2 and 3).
  EXPECT_THAT(Lines(r.out),
              ElementsAre("\"Change\",\"ID\",\"Date\",\"Description\",\"Field\",\"Old\",\"New\"",
                          "\"edited\",\"1\",\"11/2/26\",\"Rent\",\"Amount\",\"-500.00\",\"-550.00\"",
                          "\"deleted\",\"2\",\"11/2/26\",\"Books\",\"\",\"\",\"\"",
                          "\"deleted\",\"3\",\"11/2/26\",\"Lunch\",\"\",\"\",\"\"",
                          "\"added\",\"3\",\"11/2/26\",\"Dinner\",\"\",\"\",\"\"",
                          "\"edited\",\"4\",\"11/2/26\",\"Train to Rome\",\"Description\",\"Train\",\"Train to Rome\"",
                          "\"added\",\"5\",\"11/2/26\",\"Coffee\",\"\",\"\",\"\""));
  // The syncs run at the real time, so the test can check the form of the date but not its value.
  EXPECT_THAT(r.err, ::testing::MatchesRegex("ruvexport: 2 added, 2 edited, 2 deleted since "
                                             "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}\n"));

  // Between two entries: the second sync's deletions.
  const Result between = RunRuvexport({"--changes", Path(entries_[0]), Path(entries_[1])});
  ASSERT_EQ(between.code, 0) << between.err;
  // From the first sync to the second, Coffee is added, Rent edited, and Books and Lunch deleted.
  // Train has not changed yet.
  EXPECT_THAT(between.err, HasSubstr("1 added, 1 edited, 2 deleted since"));
}

TEST_F(HistoryChain, ChangesSinceAnOfxExportAndOnlyTheNewOnesExported) {
  const Result r = RunRuvexport({"--changes", Path(user_ / "first.ofx"), Path(user_ / "backup")});
  ASSERT_EQ(r.code, 0) << r.err;
  // The counts equal those against the first history entry, since the export was made from that
  // same state and its FITIDs identify the transactions.
  EXPECT_THAT(r.err, HasSubstr("2 added, 2 edited, 2 deleted since"));
  EXPECT_THAT(r.out, HasSubstr("\"edited\",\"1\","));
  EXPECT_THAT(r.out, HasSubstr("\"Amount\",\"-500.00\",\"-550.00\""));

  const Result since = RunRuvexport({"--format", "ofx", "--since", Path(user_ / "first.ofx"), "-o",
                                     Path(user_ / "new.ofx"), Path(user_ / "backup")});
  ASSERT_EQ(since.code, 0) << since.err;
  const std::string ofx = ReadFile(user_ / "new.ofx");
  std::vector<std::string> fitids;
  for (std::size_t at = ofx.find("<FITID>"); at != std::string::npos; at = ofx.find("<FITID>", at + 1)) {
    // The tag "<FITID>" has 7 characters, so the ID starts at at + 7 and runs to the next "<".
    fitids.push_back(ofx.substr(at + 7, ofx.find('<', at + 7) - at - 7));
  }
  // Dinner and Coffee are the additions. The edited transactions 1 and 4 stay out of the file and
  // are reported on the error stream. The balance below still counts them: -550 - 60 - 30 - 3 =
  // -643.
  EXPECT_THAT(fitids, ElementsAre("3", "5"));
  // The balance is the account's, all its transactions.
  EXPECT_THAT(ofx, HasSubstr("<BALAMT>-643.00</BALAMT>"));
  EXPECT_THAT(since.err, HasSubstr("edited 1 "));
  EXPECT_THAT(since.err, HasSubstr("Amount \"-500.00\" -> \"-550.00\""));
  EXPECT_THAT(since.err, HasSubstr("deleted 2 "));
  EXPECT_THAT(since.err, HasSubstr("deleted 3 "));
}

// What these commands read is never their output: not the SINCE, its
// database files, nor a kept sync's.
TEST_F(HistoryChain, AnOutputOverWhatIsReadIsRefused) {
  // Which database file is picked does not matter, as a history entry is read as a whole; the
  // assertion below makes sure there was one.
  fs::path entry_database;
  for (const auto& file : fs::directory_iterator(entries_[0])) {
    if (file.path().extension() == ".pdb") entry_database = file.path();
  }
  ASSERT_FALSE(entry_database.empty());
  const fs::path ofx = user_ / "first.ofx";
  const struct {
    QStringList arguments;
    fs::path output;
  } cases[] = {
      {{"--changes", Path(entries_[0]), Path(user_ / "backup")}, entry_database},
      {{"--changes", Path(ofx), Path(user_ / "backup")}, ofx},
      {{"--format", "ofx", "--since", Path(entries_[0]), Path(user_ / "backup")}, entry_database},
      {{"--format", "qif", "--since", Path(ofx), Path(user_ / "backup")}, ofx},
      {{"--history", Path(user_ / "backup")}, entry_database},
      {{"--history-transaction", "1", Path(user_ / "backup")}, entry_database},
  };
  for (const auto& c : cases) {
    // The bytes are compared before and after, because an exit code alone would not show that the
    // file had been opened for writing and emptied before the refusal.
    const std::string before = ReadFile(c.output);
    const Result r = RunRuvexport(QStringList{"-o", Path(c.output)} + c.arguments);
    const std::string command = c.arguments.join(' ').toStdString();
    EXPECT_EQ(r.code, 2) << command << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr("-o names ")) << command;
    EXPECT_EQ(ReadFile(c.output), before) << command;
  }
}

TEST_F(HistoryChain, ExportsWithoutIdsAreRefused) {
  const Result qif = RunRuvexport({"--changes", Path(user_ / "first.qif"), Path(user_ / "backup")});
  EXPECT_EQ(qif.code, 2);
  EXPECT_THAT(qif.err, HasSubstr("is a QIF export, which holds no transaction IDs"));
  // A refusal leaves standard output empty, so a pipe that reads it gets no half-made table.
  EXPECT_EQ(qif.out, "");
  // A history entry can do without a FOLDER, as the first test shows. A lone OFX file has no
  // backup beside it to compare with, so it needs one.
  const Result no_folder = RunRuvexport({"--changes", Path(user_ / "first.ofx")});
  EXPECT_EQ(no_folder.code, 2);
  EXPECT_THAT(no_folder.err, HasSubstr("no FOLDER given"));
  // No --format is given, which means CSV, and --since does not go with that.
  const Result csv = RunRuvexport({"--since", Path(user_ / "first.ofx"), Path(user_ / "backup")});
  EXPECT_EQ(csv.code, 2);
  EXPECT_THAT(csv.err, HasSubstr("--since goes with --format qif, ofx or ofx2"));
  const Result filtered = RunRuvexport({"--changes", Path(entries_[0]), "--account", "Checking"});
  EXPECT_EQ(filtered.code, 2);
  EXPECT_THAT(filtered.err, HasSubstr("--changes does not take --account"));
}

// A SINCE that does not load is a failure (1), as a FOLDER that does not
// is; one that cannot be compared is bad usage (2).
TEST_F(HistoryChain, ASinceThatDoesNotLoadFails) {
  // The folder exists but holds no backup, so the arguments are in order and it is the loading
  // that fails.
  fs::create_directory(user_ / "empty");
  const struct {
    QStringList arguments;
    int code;
    const char* says;
  } cases[] = {
      {{"--changes", Path(user_ / "empty"), Path(user_ / "backup")}, 1, "empty"},
      {{"--format", "qif", "--since", Path(user_ / "empty"), Path(user_ / "backup")}, 1, "empty"},
      {{"--changes", Path(user_ / "first.qif"), Path(user_ / "backup")}, 2, "is a QIF export"},
      {{"--format", "ofx", "--since", Path(user_ / "first.qif"), Path(user_ / "backup")}, 2, "is a QIF export"},
  };
  // The last two cases name a QIF file that can be read but has no IDs to match by. That tells
  // code 2 apart from code 1, and in both cases nothing reaches standard output.
  for (const auto& c : cases) {
    const Result r = RunRuvexport(c.arguments);
    const std::string command = c.arguments.join(' ').toStdString();
    EXPECT_EQ(r.code, c.code) << command << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.says)) << command;
    EXPECT_EQ(r.out, "") << command;
  }
}

// An ID no sync held, while a sync did not load: that one is named.
TEST_F(HistoryChain, TheLifeOfAnUnknownIdNamesASyncThatDidNotLoad) {
  for (const auto& file : fs::directory_iterator(entries_[1])) {
    // Ten bytes are too few for a database, so the second sync no longer loads while its folder is
    // still listed in the history.
    if (file.path().extension() == ".pdb") fs::resize_file(file.path(), 10);
  }
  // The user folder itself is given here and its backup folder elsewhere; the command finds the
  // history from both.
  const Result r = RunRuvexport({"--history-transaction", "99", Path(user_.path())});
  EXPECT_EQ(r.code, 2);
  EXPECT_THAT(r.err, HasSubstr("held a transaction with ID 99"));
  EXPECT_THAT(r.err, HasSubstr(entries_[1].filename().string())) << r.err;
}

TEST_F(HistoryChain, TheHistoryAndTheLifeOfOneTransaction) {
  const Result r = RunRuvexport({"--history", Path(user_ / "backup")});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "\"Sync\",\"Entry\",\"Transactions\",\"Deleted\",\"Dump\"");
  // The second sync held Rent, Books, Lunch, Train and Coffee, so its row counts 5 transactions of
  // which 2 are deleted: the deleted ones are part of the first number. Its dump lies in the
  // history entry, while the latest sync's dump in the next row is the one in the user folder.
  const std::string second = entries_[1].filename().string();
  EXPECT_THAT(lines[2], ::testing::MatchesRegex(".*\"" + second + "\",\"5\",\"2\",\".*/history/" + second +
                                                "/Transactions.tsv\""));
  EXPECT_THAT(lines[3], HasSubstr("\",\"4\",\"0\",\"" + (user_ / "Transactions.tsv").string() + "\""));

  const Result life = RunRuvexport({"--locale", "en_US", "--history-transaction", "3", Path(user_.path())});
  ASSERT_EQ(life.code, 0) << life.err;
  std::vector<std::string> changes;
  for (const std::string& line : Lines(life.out)) {
    // Drops the first column, the time of the sync, which differs from run to run. The cut also
    // takes the opening quote of the second column, so the expected texts start without one.
    changes.push_back(line.substr(line.find("\",\"") + 3));
  }
  // After the header come three lines, one a sync: Lunch added by the first, deleted by the
  // second, and Dinner added under the same ID by the third.
  EXPECT_THAT(changes, ElementsAre(HasSubstr("Change\",\"ID\""), ::testing::StartsWith("added\",\"3\",\"11/2/26\",\"Lunch\""),
                                   ::testing::StartsWith("deleted\",\"3\""),
                                   ::testing::StartsWith("added\",\"3\",\"11/2/26\",\"Dinner\"")));
  const Result unknown = RunRuvexport({"--history-transaction", "99", Path(user_.path())});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_THAT(unknown.err, HasSubstr("held a transaction with ID 99"));
}

// An export that leaves out an amount it cannot hold (exit 3) is written
// all the same, and the edits an importer cannot learn of are named.
TEST(SinceBackupFolder, EditsAreNamedWhenTheExportLeavesOutAnAmount) {
  fixtures::TempFolder old_folder, new_folder;
  fixtures::SecondGenerationBackup b;
  b.accounts = {{1, "Checking", 1}};
  b.currencies = {{1, "USD", 1, true}};
  b.categories = {{1, "Home"}};
  b.transactions = {Record(1, -500, "Rent")};
  b.Write(old_folder.path());
  // The same builder is written to a second folder with Rent edited and one new transaction. NaN
  // has no decimal form, so neither format can hold that amount.
  b.transactions = {Record(1, -550, "Rent"), Record(2, std::nan(""), "Broken")};
  b.Write(new_folder.path());
  for (const char* format : {"qif", "ofx"}) {
    const Result r = RunRuvexport({"--format", format, "--since", Path(old_folder.path()), Path(new_folder.path())});
    // Code 3 stands apart from 1 and 2: the export was made, with something missing. The edit of
    // transaction 1 must still be reported along with it.
    EXPECT_EQ(r.code, 3) << format << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr("left out")) << format;
    EXPECT_THAT(r.err, HasSubstr("edited 1 ")) << format;
    EXPECT_THAT(r.err, HasSubstr("Amount \"-500.00\" -> \"-550.00\"")) << format;
  }
}

}  // namespace
