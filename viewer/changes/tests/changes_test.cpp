/*
 * Checks comparisons of changes end to end, on backups written to a temporary folder and read back
 * through the same loading code the viewer uses. The fixture lays down three syncs and a current
 * backup in which records are added, edited, marked deleted, purged and given a used ID again. The
 * tests then start from a history entry, a plain backup or an OFX export and compare the resulting
 * lines as lists of strings. The expected values follow from Record's defaults and the kFieldEdits
 * table, so a change to either moves the expectations of several tests.
 */
#include "viewer/changes/changes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "formats/pdb/day_count.h"
#include "formats/pdb/pdb.h"
#include "testing/fixtures.h"
#include "viewer/changes/history.h"
#include "viewer/changes/since.h"
#include "viewer/changes/transaction_life.h"
#include "viewer/export/ofx_export.h"
#include "viewer/export/qif_export.h"

#include <QTimeZone>

namespace viewer_changes {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Narrowed to 16 bits, the width in which the fixture's records take their date.
std::uint16_t Day(int year, int month, int day) {
  return static_cast<std::uint16_t>(pdb::DateToDays(year, month, day));
}

// The lists that the transactions point into. Accounts 1 to 3 exist and no others, which lets
// later tests use 4 as a new account and 7 and 8 as missing ones. Entry 2 of each list is what the
// edits change to.
fixtures::SecondGenerationBackup Household() {
  fixtures::SecondGenerationBackup b;
  b.accounts = {{1, "Checking", 1}, {2, "Savings", 1}, {3, "Euro", 2}};
  b.currencies = {{1, "USD", 1, true}, {2, "EUR", 0.9}};
  b.categories = {{1, "Food"}, {2, "Rent"}};
  b.trips = {{1, "Paris"}, {2, "Rome"}};
  b.projects = {{1, "Home"}, {2, "Garden"}};
  return b;
}

fixtures::Transaction Record(std::uint32_t id, std::uint8_t attributes = 0) {
  fixtures::Transaction t{.account = 1, .date = Day(2026, 11, 2), .amount = -10.0 - id, .rate = 1, .currency = 1,
                          .category = 1, .trip = 1, .project = 1, .description = "Shop " + std::to_string(id),
                          .note = "paid"};
  t.unique_id = id;
  t.attributes = attributes;
  return t;
}

// Records 10 to 23 each have one field edited, in the order the lines name them.
struct FieldEdit {
  std::uint32_t id;
  const char* field;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*edit)(fixtures::Transaction&);
  const char* old_text;
  const char* new_text;
};
// One row for each edited record, used twice: SetUp applies the edits and the first test builds
// its expected lines from the same rows. The IDs have to stay clear of 1, 2, 3, 4 and 6, which
// have other parts in the chain. Old texts are Record's defaults as Format shows them.
const FieldEdit kFieldEdits[] = {
    {10, "Date", [](fixtures::Transaction& t) { t.date = Day(2026, 11, 3); }, "11/2/26", "11/3/26"},
    {11, "Account", [](fixtures::Transaction& t) { t.account = 2; }, "Checking", "Savings"},
    {12, "Amount", [](fixtures::Transaction& t) { t.amount = -99.5; }, "-22.00", "-99.50"},
    {13, "Rate", [](fixtures::Transaction& t) { t.rate = 0.5; }, "1.00", "0.50"},
    {14, "Currency", [](fixtures::Transaction& t) { t.currency = 2; }, "USD", "EUR"},
    {15, "Category", [](fixtures::Transaction& t) { t.category = 2; }, "Food", "Rent"},
    {16, "Trip", [](fixtures::Transaction& t) { t.trip = 2; }, "Paris", "Rome"},
    {17, "Project", [](fixtures::Transaction& t) { t.project = 0; }, "Home", ""},
    {18, "Transfer", [](fixtures::Transaction& t) { t.transfer = 3; }, "", "Euro"},
    {19, "Cleared", [](fixtures::Transaction& t) { t.marks = 0x01; }, "no", "yes"},
    {20, "Receipt", [](fixtures::Transaction& t) { t.marks = 0x08; }, "no", "yes"},
    {21, "Billable", [](fixtures::Transaction& t) { t.marks = 0x02; }, "no", "yes"},
    {22, "Description", [](fixtures::Transaction& t) { t.description = "Shop 22, again"; }, "Shop 22",
     "Shop 22, again"},
    {23, "Note", [](fixtures::Transaction& t) { t.note = "paid\r\ntwice"; }, "paid", "paid\r\ntwice"},
};

// The locale is fixed, so that dates read 11/2/26 whatever the machine's own settings are.
viewer_view::TextFormat Format() { return viewer_view::TextFormat(QLocale("en_US"), 2, viewer_view::TextEncoding::Utf8); }

// A user folder whose history holds three syncs and whose backup folder
// the last one's state after its purge:
//   sync 1: 1, 2, 3, 4, and 10 to 23;
//   sync 2: 2 marked deleted; 3 gone (deleted and purged between the two); 6 added;
//   sync 3: 2 gone (purged); a new transaction under 3's ID; 10 to 23 each edited in one field.
class ChainTest : public ::testing::Test {
 protected:
  // Builds each sync's records from those of the sync before, so that what is not touched on the
  // way stays identical and has to yield no line.
  void SetUp() override {
    std::vector<fixtures::Transaction> first = {Record(1), Record(2), Record(3), Record(4)};
    for (const FieldEdit& e : kFieldEdits) first.push_back(Record(e.id));
    Write(kFirst, first);
    std::vector<fixtures::Transaction> second = first;
    // Index 1 is record 2. It stays in the file with the deleted attribute, as a record does
    // before its purge.
    second[1].attributes = pdb::record_attr::kDeleted;
    // Index 2 is record 3, which leaves without ever being seen marked as deleted.
    second.erase(second.begin() + 2);
    second.push_back(Record(6));
    Write(kSecond, second);
    std::vector<fixtures::Transaction> third;
    for (const fixtures::Transaction& t : second) {
      if (t.unique_id != 2) third.push_back(t);
    }
    // Appended after record 6, so the last sync holds the IDs in the order 1, 4, 10 to 23, 6, 3.
    // The new amount and description tell it from the first record 3.
    fixtures::Transaction reused = Record(3);
    reused.amount = -333;
    reused.description = "Someone else";
    third.push_back(reused);
    for (fixtures::Transaction& t : third) {
      for (const FieldEdit& e : kFieldEdits) {
        // Records 1, 3, 4 and 6 match no row and pass unedited.
        if (e.id == t.unique_id) e.edit(t);
      }
    }
    Write(kThird, third);
    Write("", third);  // the backup folder
  }

  // Writes one full backup with the Household lists. An empty entry name stands for the user's
  // backup folder, any other for a folder of that name in the history.
  void Write(const std::string& entry, const std::vector<fixtures::Transaction>& transactions) {
    fixtures::SecondGenerationBackup b = Household();
    b.transactions = transactions;
    b.Write(entry.empty() ? user_ / "backup" : user_ / "history" / entry);
  }

  // A failed load is reported as a test failure, but the data is returned all the same, so the
  // test goes on with whatever was loaded.
  std::unique_ptr<MoneyData> Load(const fs::path& folder) {
    auto data = std::make_unique<MoneyData>();
    EXPECT_TRUE(LoadBackup(folder, *data).ok());
    return data;
  }

  std::vector<HistoryEntry> History() const { return ReadHistory(user_ / "history"); }

  // The folder names are UTC times, so sorting them by name also sorts them by time. The OFX test
  // depends on the first being 10:00 on 1 December.
  static constexpr char kFirst[] = "2026-12-01T10-00-00.000Z";
  static constexpr char kSecond[] = "2026-12-02T10-00-00.000Z";
  static constexpr char kThird[] = "2026-12-03T10-00-00.000Z";
  // googletest makes a new fixture object for each test, so each one gets its own folder and may
  // add files to it freely.
  fixtures::TempFolder user_;
};

// Flattens a line to the five texts that are compared. Its date and description are left out and
// checked separately where they matter.
std::vector<std::string> Line(const ChangeLine& l) {
  return {ChangeWord(l.kind), l.id, l.field, l.old_text, l.new_text};
}

TEST_F(ChainTest, EveryAdditionEditAndDeletionSinceAHistoryEntryByRecordId) {
  const auto since = ReadSince(user_ / "history" / kFirst);
  ASSERT_TRUE(since) << since;
  EXPECT_EQ(since->kind, Since::Kind::HistoryEntry);
  const auto now = Load(user_ / "backup");
  // The syncs after the starting entry are passed as well. Sync 2, where ID 3 is absent, is what
  // shows that the record 3 of today is not the one of the first sync.
  const Changes changes = CompareSince(*since, *now, SyncsIn(History(), *since->time), Format()).value();

  std::vector<std::vector<std::string>> expected = {{"deleted", "2", "", "", ""}, {"deleted", "3", "", "", ""}};
  expected.push_back({"added", "3", "", "", ""});  // a new transaction under the purged one's ID
  for (const FieldEdit& e : kFieldEdits) expected.push_back({"edited", std::to_string(e.id), e.field, e.old_text, e.new_text});
  expected.push_back({"added", "6", "", "", ""});
  std::vector<std::vector<std::string>> lines;
  for (const ChangeLine& l : changes.lines) lines.push_back(Line(l));
  EXPECT_EQ(lines, expected);
  // 14 edits, one for each row of the table. ID 3 counts once as added and once as deleted, beside
  // 6 added and 2 deleted.
  EXPECT_EQ(ChangesSummary(changes, "x").toStdString(), "2 added, 14 edited, 2 deleted since x");

  // Each line says which transaction, as it is now or, deleted, as it was.
  EXPECT_EQ(changes.lines[0].description, "Shop 2");
  // The indices follow the expected list: 0 and 1 are the deletions, 2 is the new record 3, and
  // record n of the table stands at n - 7, so 10 is at 3 and 22 at 15.
  EXPECT_EQ(changes.lines[0].date, "11/2/26");
  EXPECT_EQ(changes.lines[2].description, "Someone else");
  EXPECT_EQ(changes.lines[3].date, "11/3/26");
  EXPECT_EQ(changes.lines[15].description, "Shop 22, again");
  // The newer data set's records to export as new ones: 3 (again) and 6.
  ASSERT_EQ(changes.added_records.size(), 2u);
  // The indices point into the newer data set and follow its order: first record 6 with -10 - 6 =
  // -16, then the new record 3, which was appended last.
  EXPECT_EQ(now->records[changes.added_records[0]].amount, -16.0);
  EXPECT_EQ(now->records[changes.added_records[1]].amount, -333.0);
}

TEST_F(ChainTest, WithoutTheSyncsBetweenAReusedIdLooksLikeAnEdit) {
  const auto older = Load(user_ / "history" / kFirst);
  const auto newer = Load(user_ / "backup");
  // The empty list stands for no syncs in between, so the two records under ID 3 can only be
  // matched with each other.
  const Changes changes = CompareBackups(*older, *newer, {}, Format());
  std::vector<std::vector<std::string>> three;
  for (const ChangeLine& l : changes.lines) {
    if (l.id == "3") three.push_back(Line(l));
  }
  EXPECT_THAT(three, ElementsAre(ElementsAre("edited", "3", "Amount", "-13.00", "-333.00"),
                                 ElementsAre("edited", "3", "Description", "Shop 3", "Someone else")));
  // Record 2 alone; the first record 3 is taken for an earlier state of the new one.
  EXPECT_EQ(changes.deleted, 1u);
}

// Three edits whose old and new values look the same in the usual format. The line has to switch
// to a form that shows the difference, or it would read as an edit from a value to itself.
TEST_F(ChainTest, ValuesThatShowAlikeAreToldApart) {
  fixtures::SecondGenerationBackup b = Household();
  b.accounts.push_back({4, "Checking", 1});  // a second account of the name
  fixtures::Transaction small = Record(1);
  b.transactions = {small};
  b.Write(user_ / "a");
  b.transactions[0].account = 4;
  // -11 + 0.001 = -10.999, which two decimals would round back to -11.00.
  b.transactions[0].amount += 0.001;
  // Exactly a century earlier, so both dates would read 11/2/26 with a two-digit year.
  b.transactions[0].date = Day(1926, 11, 2);
  b.Write(user_ / "b");
  const Changes changes = CompareBackups(*Load(user_ / "a"), *Load(user_ / "b"), {}, Format());
  std::vector<std::vector<std::string>> lines;
  for (const ChangeLine& l : changes.lines) lines.push_back(Line(l));
  EXPECT_THAT(lines, ElementsAre(ElementsAre("edited", "1", "Date", "2026-11-02", "1926-11-02"),
                                 ElementsAre("edited", "1", "Account", "Checking (#1)", "Checking (#4)"),
                                 ElementsAre("edited", "1", "Amount", "-11", "-10.999")));
  // Three lines, but one transaction: edits are counted by record.
  EXPECT_EQ(changes.edited, 1u);
}

// An OFX export of the first sync's backup: its FITIDs are the record IDs,
// its fields the export's own.
TEST_F(ChainTest, SinceAnOfxExportTheFieldsItHolds) {
  const auto first = Load(user_ / "history" / kFirst);
  viewer_view::ViewState state;
  state.Precision = 2;
  viewer_export::OfxOptions options;
  // Half an hour after the first sync and before the second, so that SyncsIn finds the syncs made
  // since the export.
  options.server_time = QDateTime(QDate(2026, 12, 1), QTime(10, 30), QTimeZone::utc());
  ASSERT_TRUE(viewer_export::ExportOfx(user_ / "books.ofx", *first, state, options));

  const auto since = ReadSince(user_ / "books.ofx");
  ASSERT_TRUE(since) << since;
  EXPECT_EQ(since->kind, Since::Kind::OfxExport);
  EXPECT_EQ(since->time, options.server_time);
  const Changes changes =
      CompareSince(*since, *Load(user_ / "backup"), SyncsIn(History(), *since->time), Format()).value();
  // Grouped by ID, because an export can yield several lines for a record and this test does not
  // fix the order between records.
  std::map<std::string, std::vector<std::vector<std::string>>> by_id;
  for (const ChangeLine& l : changes.lines) by_id[l.id].push_back(Line(l));
  EXPECT_THAT(by_id["2"], ElementsAre(ElementsAre("deleted", "2", "", "", "")));
  EXPECT_THAT(by_id["3"], ElementsAre(ElementsAre("deleted", "3", "", "", ""), ElementsAre("added", "3", "", "", "")));
  EXPECT_THAT(by_id["6"], ElementsAre(ElementsAre("added", "6", "", "", "")));
  EXPECT_THAT(by_id["10"], ElementsAre(ElementsAre("edited", "10", "Date", "11/2/26", "11/3/26")));
  EXPECT_THAT(by_id["12"], ElementsAre(ElementsAre("edited", "12", "Amount", "-22.00", "-99.50")));
  EXPECT_THAT(by_id["22"], ElementsAre(ElementsAre("edited", "22", "Description", "Shop 22", "Shop 22, again")));
  // The export has no category field of its own; category, project and trip go into the memo ahead
  // of the note, so a new category shows as an edit of the memo.
  EXPECT_THAT(by_id["15"], ElementsAre(ElementsAre("edited", "15", "Memo", "Category: Food; Project: Home; Trip: Paris; paid",
                                                   "Category: Rent; Project: Home; Trip: Paris; paid")));
  // Moved to another account's statement.
  EXPECT_THAT(by_id["11"], ::testing::Contains(ElementsAre("edited", "11", "Account", "Checking (#1)", "Savings (#2)")));
  // Asked with contains, since by_id[...] would itself create the entry. Records 1 and 4 are the
  // same in all three syncs.
  EXPECT_FALSE(by_id.contains("1"));
  EXPECT_FALSE(by_id.contains("4"));
}

// Accounts without a record, which the export writes as "MISSING-ID", stay
// apart and are named as the export names them.
TEST_F(ChainTest, SinceAnOfxExportMovesBetweenMissingAccounts) {
  // Neither 7 nor 8 is in the Household accounts. Record 1 moves from 7 to 8, record 3 from
  // Checking to 7, and record 2 stays in 8 and has to yield no line.
  fixtures::SecondGenerationBackup b = Household();
  b.transactions = {Record(1), Record(2), Record(3)};
  b.transactions[0].account = 7;
  b.transactions[1].account = 8;
  b.Write(user_ / "old");
  b.transactions[0].account = 8;
  b.transactions[2].account = 7;
  b.Write(user_ / "new");
  ASSERT_TRUE(viewer_export::ExportOfx(user_ / "books.ofx", *Load(user_ / "old"), viewer_view::ViewState{}));

  const auto since = ReadSince(user_ / "books.ofx");
  ASSERT_TRUE(since) << since;
  // The two folders lie outside the history, so there are no syncs to pass.
  const Changes changes = CompareSince(*since, *Load(user_ / "new"), {}, Format()).value();
  std::vector<std::vector<std::string>> lines;
  for (const ChangeLine& l : changes.lines) lines.push_back(Line(l));
  EXPECT_THAT(lines, ElementsAre(ElementsAre("edited", "3", "Account", "Checking (#1)", "Missing account #7"),
                                 ElementsAre("edited", "1", "Account", "Missing account #7", "Missing account #8")));
}

// An export made with a code for a currency, or another default, keeps the
// currency's name out of its memos or in them; the export made now has
// neither option, and the memos compare alike all the same.
TEST_F(ChainTest, SinceAnOfxExportWithCurrencyOptionsOnlyRealEditsShow) {
  // The currency's name is "Dollar", which differs from the codes given below, so a memo that
  // names it can be told from one that does not.
  fixtures::SecondGenerationBackup b = Household();
  b.currencies = {{1, "Dollar", 1, true}};
  b.transactions = {Record(1), Record(2), Record(3)};
  b.transactions[2].category = 0, b.transactions[2].trip = 0, b.transactions[2].project = 0;
  b.transactions[2].note = "";  // the currency alone in its memo
  b.Write(user_ / "old");
  // The one real edit, from Food to Rent on record 2; a line about record 1 or 3 would come from
  // the export options.
  b.transactions[1].category = 2;
  b.Write(user_ / "new");
  const auto old_data = Load(user_ / "old");
  const auto new_data = Load(user_ / "new");
  const struct {
    const char* name;
    std::map<std::int32_t, std::string> codes;
    std::string default_currency;
  } cases[] = {
      {"a code given", {{1, "USD"}}, "USD"},
      {"a code given, not the default", {{1, "CAD"}}, "USD"},
      {"another default", {}, "EUR"},
  };
  // Each round writes over the same books.ofx and compares it with the same newer backup.
  for (const auto& c : cases) {
    viewer_export::OfxOptions options;
    options.currency_codes = c.codes;
    options.default_currency = c.default_currency;
    ASSERT_TRUE(viewer_export::ExportOfx(user_ / "books.ofx", *old_data, viewer_view::ViewState{}, options));
    const auto since = ReadSince(user_ / "books.ofx");
    ASSERT_TRUE(since) << since;
    const Changes changes = CompareSince(*since, *new_data, {}, Format()).value();
    std::vector<std::vector<std::string>> lines;
    // Just the ID and the field; what the memo's texts say is not checked here.
    for (const ChangeLine& l : changes.lines) lines.push_back({l.id, l.field});
    EXPECT_THAT(lines, ElementsAre(ElementsAre("2", "Memo"))) << c.name;
  }
}

// Each path is turned down at a different step of ReadSince, and the message has to say which.
TEST_F(ChainTest, WhatHoldsNoIdsIsRefusedSayingWhatToTakeInstead) {
  const auto first = Load(user_ / "history" / kFirst);
  viewer_view::ViewState state;
  ASSERT_TRUE(viewer_export::ExportQif(user_ / "books.qif", *first, state));
  // The file starts with a quotation mark, so it looks like neither OFX nor QIF and falls to the
  // general wording.
  fixtures::WriteBytes(user_ / "books.csv", {'"', 'D', 'a', 't', 'e', '"', '\r', '\n'});
  fs::create_directories(user_ / "history" / "2020-01-01T00-00-00.000Z");
  // A folder with the name of a history entry but without databases, which is refused before any
  // loading is tried.
  fixtures::WriteBytes(user_ / "history" / "2020-01-01T00-00-00.000Z" / "Transactions.tsv", {'D', '\r', '\n'});
  // Sound markup with a complete header, so that reading gets as far as the ORG, which is "Bank"
  // and not "RUV".
  const std::string other_fi = "OFXHEADER:100\r\n\r\n<OFX><SIGNONMSGSRSV1><SONRS><FI><ORG>Bank</ORG></FI></SONRS>"
                               "</SIGNONMSGSRSV1></OFX>\r\n";
  fixtures::WriteBytes(user_ / "bank.ofx", {other_fi.begin(), other_fi.end()});
  const struct {
    fs::path path;
    const char* says;
  } cases[] = {
      {user_ / "books.qif", "is a QIF export, which holds no transaction IDs; compare with a backup folder"},
      {user_ / "books.csv", "is a CSV (or another) export, which holds no transaction IDs"},
      {user_ / "history" / "2020-01-01T00-00-00.000Z", "holds a dump alone"},
      {user_ / "bank.ofx", "An OFX file of another program (FI Bank)"},
      {user_ / "missing", "No such file"},
  };
  for (const auto& c : cases) {
    const auto since = ReadSince(c.path);
    ASSERT_FALSE(since) << c.path;
    EXPECT_THAT(since.failure().message, HasSubstr(c.says));
  }
}

TEST_F(ChainTest, TheHistoryListsItsSyncsAndTheLifeOfATransaction) {
  const std::vector<HistoryEntry> history = ReadHistory(*HistoryFolderFor(user_ / "backup"));
  ASSERT_EQ(history.size(), 3u);
  // The history is found from the user's folder, from the history itself and from one of its
  // entries, as well as from the backup folder above.
  for (const fs::path& from : {user_.path(), user_ / "history", user_ / "history" / kSecond}) {
    EXPECT_EQ(HistoryFolderFor(from), user_ / "history") << from;
  }
  const auto second = ReadEntryTransactions(history[1]);
  ASSERT_TRUE(second);
  // The first sync has 4 + 14 = 18 records; the second loses 3 and gains 6, which makes 18 again.
  // Record 2 is still counted here, marked as deleted, but is not among the live IDs.
  EXPECT_EQ(second->transactions, 18u);
  EXPECT_EQ(second->deleted, 1u);
  EXPECT_FALSE(second->live_ids.contains(2));

  QString problem;
  // One line for each sync: 3 is there in the first, gone in the second and given out again in the
  // third.
  const std::vector<LifeLine> three = LifeOf("3", history, Format(), problem);
  std::vector<std::vector<std::string>> lines;
  for (const LifeLine& l : three) lines.push_back(Line(l.change));
  EXPECT_THAT(lines, ElementsAre(ElementsAre("added", "3", "", "", ""), ElementsAre("deleted", "3", "", "", ""),
                                 ElementsAre("added", "3", "", "", "")));
  EXPECT_EQ(three[1].sync, history[1].time);
  const viewer_view::ReportTable table = LifeTable(LifeOf("12", history, Format(), problem), Format());
  EXPECT_THAT(table.header, ElementsAre("Sync", "Change", "ID", "Date", "Description", "Field", "Old", "New"));
  // Added in the first sync and edited in the third; the second left record 12 alone and adds no
  // line.
  ASSERT_EQ(table.lines.size(), 2u);
  EXPECT_THAT(table.lines[1], ElementsAre(TimeLabel(history[2].time).toStdString(), "edited", "12", "11/2/26",
                                          "Shop 12", "Amount", "-22.00", "-99.50"));
  // Both calls of LifeOf share this variable, so it shows that neither met an entry it could not
  // read.
  EXPECT_TRUE(problem.isEmpty());
}

}  // namespace
}  // namespace viewer_changes
