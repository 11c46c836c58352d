/*
 * Compares the exported list byte for byte with the expected text, then checks how ExportList
 * treats the file it replaces. Each test starts from the household data and a US view state, adds
 * its records, picks columns and exports. The later tests turn to exports that stop or fail: a
 * sink that refuses, a path that cannot be written, and a write cut off half-way, after which the
 * old file must stand alone in its folder.
 */
#include "viewer/export/export_list.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef __linux__
#include <sys/resource.h>
#endif

#include "testing/fixtures.h"
#include "testing/view_fixture.h"

namespace viewer_export {
namespace {

using namespace view_testing;

std::string Exported(const MoneyData& data, const viewer_view::ViewState& state, const viewer_view::ColumnList& list) {
  return Written([&](const Sink& sink) { return WriteExport(data, state, list, sink); });
}

// Opened as binary so that CR LF arrives unchanged. A file that cannot be opened reads as empty.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Counts the entries directly in the folder, subfolders included, so a leftover temporary file
// shows as one too many.
std::size_t FilesIn(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Household(data_);
    // One decimal, hence "1.0" for a payment of 1 in the expected texts.
    state_.Precision = 1;
  }

  MoneyData data_;
  viewer_view::ViewState state_ = UsState();
  viewer_view::ColumnList list_;
};

TEST_F(ExportTest, QuotedCommaSeparatedLinesEndingInCrLf) {
  AddRecord(data_, Payment(1));
  AddRecord(data_, Payment(-2.5));
  AddRecord(data_, Payment(0));
  SetColumns(list_, {viewer_view::column::kAmount});
  EXPECT_EQ(Exported(data_, state_, list_), "\"Amount\"\r\n\"1.0\"\r\n\"-2.5\"\r\n\"0.0\"\r\n");

  SetColumns(list_, {viewer_view::column::kDate, viewer_view::column::kDescription, viewer_view::column::kCleared});
  EXPECT_EQ(Exported(data_, state_, list_),
            "\"Date\",\"Description\",\"Cleared\"\r\n"
            "\"3/1/99\",\"Payment\",\"No\"\r\n\"3/1/99\",\"Payment\",\"No\"\r\n\"3/1/99\",\"Payment\",\"No\"\r\n");
}

TEST_F(ExportTest, DefaultHeaderLine) {
  viewer_view::ColumnList defaults;
  viewer_view::AppendDefaultColumns(defaults, viewer_view::KindBit(viewer_view::ListKind::Export));
  // No record is added here, so the header is the whole export.
  EXPECT_EQ(Exported(data_, state_, defaults),
            "\"Date\",\"Description\",\"Currency\",\"Amount\",\"Rate\",\"Total amount\",\"Account\",\"Category\","
            "\"Trip\",\"Project\",\"Transfer\",\"Note\",\"Cleared\",\"Receipt\",\"Billable\"\r\n");
}

TEST_F(ExportTest, QuotesAreDoubledAndEverythingElseKept) {
  AddRecord(data_, Payment(-3, "12\" pipe, \"long\""), "first\nsecond\r\nthird");
  AddRecord(data_, Payment(-4, "\""));
  SetColumns(list_, {viewer_view::column::kDescription, viewer_view::column::kNote});
  // Each line feed in the note becomes the view state's delimiter, here "|", while the carriage
  // return before one stays. A description of a single quote comes out as four: two that enclose
  // the field and two for the quote itself. A record without a note shows a blank.
  EXPECT_EQ(Exported(data_, state_, list_),
            "\"Description\",\"Note\"\r\n"
            "\"12\"\" pipe, \"\"long\"\"\",\"first|second\r|third\"\r\n"
            "\"\"\"\",\" \"\r\n");
}

// Quotes that reach a field from elsewhere than the record's own texts:
// a name of a list, the delimiter between a note's lines.
TEST_F(ExportTest, QuotesFromNamesAndTheNoteDelimiterAreDoubledToo) {
  AddAccount(data_, 20, "Joe's \"Fun\" money", kUsd);
  AddName(data_.categories, 30, "\"Misc\"");
  MV_RECORD r = Payment(-1);
  r.account = 20;
  r.category = 30;
  AddRecord(data_, r, "a\nb");
  AddRecord(data_, Payment(-2));
  // The delimiter is itself a quote here, so quotes must be doubled after the note's lines are
  // joined: a and b become a""b.
  state_.ExportDelimiter = '"';
  SetColumns(list_, {viewer_view::column::kAccount, viewer_view::column::kCategory, viewer_view::column::kNote});
  EXPECT_EQ(Exported(data_, state_, list_),
            "\"Account\",\"Category\",\"Note\"\r\n"
            "\"Joe's \"\"Fun\"\" money\",\"\"\"Misc\"\"\",\"a\"\"b\"\r\n"
            "\"Checking\",\"None\",\" \"\r\n");
}

// Texts from the backup that a spreadsheet would compute stay texts; the
// amounts beside them stay numbers.
TEST_F(ExportTest, FormulasFromTheBackupAreWrittenAsTexts) {
  AddName(data_.categories, 30, "@SUM(A1:A9)");
  MV_RECORD r = Payment(-12.5, "=WEBSERVICE(\"http://x\")");
  r.category = 30;
  AddRecord(data_, r, "+1+1");
  SetColumns(list_, {viewer_view::column::kDescription, viewer_view::column::kAmount, viewer_view::column::kCategory,
                     viewer_view::column::kNote});
  // The apostrophe goes inside the enclosing quotes, before the text. The amount also begins with
  // a sign, but it is a plain number and stays as it is.
  EXPECT_EQ(Exported(data_, state_, list_),
            "\"Description\",\"Amount\",\"Category\",\"Note\"\r\n"
            "\"'=WEBSERVICE(\"\"http://x\"\")\",\"-12.5\",\"'@SUM(A1:A9)\",\"'+1+1\"\r\n");
}

// Runs of rows with one date share its text; a date met again later and no
// date at all are written as such.
TEST_F(ExportTest, EachRowHasItsOwnDate) {
  // 0 stands for no date. The first day comes back after it, so a date text wrongly carried over
  // from the row before would show.
  AddPaymentsOn(data_, {Day(1999, 3, 1), Day(1999, 3, 1), Day(1999, 3, 2), 0, Day(1999, 3, 1)});
  SetColumns(list_, {viewer_view::column::kDate});
  EXPECT_EQ(Exported(data_, state_, list_),
            "\"Date\"\r\n\"3/1/99\"\r\n\"3/1/99\"\r\n\"3/2/99\"\r\n\"NA\"\r\n\"3/1/99\"\r\n");
}

TEST_F(ExportTest, RowsAreTheListsRows) {
  MV_RECORD cleared = Payment(-1, "cleared");
  cleared.cleared = 1;
  AddRecord(data_, cleared);
  AddRecord(data_, Payment(-2, "open"));
  MV_RECORD repeating = Payment(-3, "every two weeks");
  repeating.repeating = 1;
  repeating.repeat_kind = 2;
  repeating.repeat_every = 2;
  repeating.repeat_start = repeating.date;
  AddRecord(data_, repeating);
  SetColumns(list_, {viewer_view::column::kDescription});

  // Only the record with the cleared mark passes. Turning FilterActive off below leaves this
  // setting in place but without effect. The repeating record stays out of the list either way.
  state_.filter.FilterCleared = 1;
  EXPECT_EQ(Exported(data_, state_, list_), "\"Description\"\r\n\"cleared\"\r\n");
  state_.FilterActive = false;
  EXPECT_EQ(Exported(data_, state_, list_), "\"Description\"\r\n\"cleared\"\r\n\"open\"\r\n");

  // Now the list holds the repeating record alone. Its repeat text is made of the start date, NA
  // as no end date was set, and the interval of 2 weeks.
  state_.RepeatMode = true;
  SetColumns(list_, {viewer_view::column::kDescription, viewer_view::column::kRepeat});
  EXPECT_EQ(Exported(data_, state_, list_),
            "\"Description\",\"Repeat\"\r\n\"every two weeks\",\"3/1/99 - NA, Every 2 Weeks\"\r\n");

  state_.AccountId = kEuroAccount;  // no rows: the header alone
  EXPECT_EQ(Exported(data_, state_, list_), "\"Description\",\"Repeat\"\r\n");
  SetColumns(list_, {});
  // Without columns not even a line end is written for the header.
  EXPECT_EQ(Exported(data_, state_, list_), "");
}

TEST_F(ExportTest, SinkCanStopTheExport) {
  data_.records.Reserve(5000);
  for (int i = 0; i < 5000; ++i) AddRecord(data_, Payment(i, "a description long enough to fill pieces"));
  SetColumns(list_, {viewer_view::column::kDescription, viewer_view::column::kAmount});
  int pieces = 0;
  // The sink takes the first piece and refuses the second. A count of exactly 2 shows that it is
  // not called again after refusing, not even for what is left in the buffer.
  EXPECT_FALSE(WriteExport(data_, state_, list_, [&](std::string_view) { return ++pieces < 2; }));
  EXPECT_EQ(pieces, 2);
}

TEST_F(ExportTest, FileIsReplacedOnlyWhenComplete) {
  fixtures::TempFolder folder;
  const auto path = folder / "ruvdb.txt";
  fixtures::WriteBytes(path, {'o', 'l', 'd'});
  AddRecord(data_, Payment(7));
  SetColumns(list_, {viewer_view::column::kAmount});
  EXPECT_EQ(ExportList(path, data_, state_, list_), outcome::Result<>());
  EXPECT_EQ(ReadFile(path), "\"Amount\"\r\n\"7.0\"\r\n");
  // The new file took the old one's place, and nothing else remains beside it.
  EXPECT_EQ(FilesIn(folder.path()), 1u);

  SetColumns(list_, {});
  EXPECT_EQ(ExportList(path, data_, state_, list_), outcome::Result<>());
  EXPECT_EQ(ReadFile(path), "");  // an empty list, an empty file

  const auto missing = folder / "no such folder" / "out.txt";
  // The missing folder is not created on the way; the failure carries the system's own message.
  EXPECT_EQ(ExportList(missing, data_, state_, list_), outcome::Failure{"No such file or directory"});
  EXPECT_FALSE(std::filesystem::exists(missing));

  std::filesystem::create_directory(folder / "a folder");
  EXPECT_EQ(ExportList(folder / "a folder", data_, state_, list_), outcome::Failure{"Is a folder"});
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a folder"));
  // The two entries are the exported file and the folder made above.
  EXPECT_EQ(FilesIn(folder.path()), 2u);  // no temporary file left behind
}

#ifdef __linux__
// A write that fails half-way (here: the file size limit) leaves the old file.
TEST_F(ExportTest, FailedWriteKeepsTheOldFile) {
  fixtures::TempFolder folder;
  const auto path = folder / "ruvdb.txt";
  fixtures::WriteBytes(path, {'o', 'l', 'd'});
  data_.records.Reserve(20000);
  // The descriptions alone come to 20000 times 40 bytes, 800,000 in all, far beyond the limit of
  // 102,400 bytes set below, so the write is sure to fail after it has begun.
  for (int i = 0; i < 20000; ++i) AddRecord(data_, Payment(i, "a description long enough to fill pieces"));
  SetColumns(list_, {viewer_view::column::kDescription, viewer_view::column::kAmount, viewer_view::column::kDate});

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  small.rlim_cur = 100 * 1024;
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that ExportList can report.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const outcome::Result<> failure = ExportList(path, data_, state_, list_);
  // The limit and the signal's handling hold for the whole process, so both are put back before
  // the checks, and the result is kept in a variable until then.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(failure, outcome::Failure{"File too large"});
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}
#endif

}  // namespace
}  // namespace viewer_export
