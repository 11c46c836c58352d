/*
 * Checks reports from the records up to the printed texts. One fixture loads a sample backup and
 * compares each report with sums recomputed from the backup's own records and with the balance the
 * window shows; the other builds small sets of rows whose totals can be worked out by hand. Both
 * turn a ViewState into a report with MakeReport, so account, currency, filter, locale and
 * encoding have to be set in the state beforehand. Table tests go through FileTable, which also
 * holds the file's texts against the screen's.
 */
#include "viewer/view/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "testing/report_recompute.h"
#include "testing/sample_backup.h"
#include "testing/view_fixture.h"
#include "viewer/view/transaction_list.h"

namespace viewer_view {
namespace {

using report_testing::Expected;
using report_testing::Selection;
using report_testing::Totals;
using namespace view_testing;

// Each name goes both to ReportKindNamed and to the recomputation, so it has to be one that both
// of them know.
constexpr const char* kKinds[] = {"category", "trip", "project", "account", "month", "year", "balance"};

// Amounts are sums of a few hundred cents-exact values: equal to well
// below a cent however the rounding of the two sums went.
void ExpectNear(double actual, double expected, const std::string& what) {
  // The tolerance grows with the figure: 200,000 may be off by 0.0002. The floor of 1.0 keeps 1e-9
  // for small figures; without it an expected 0 would have to match to the last bit.
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

void ExpectTotals(const GroupTotals& actual, const Totals& expected, const std::string& what) {
  EXPECT_EQ(actual.count, expected.count) << what;
  ExpectNear(actual.total, expected.total, what + " total");
  ExpectNear(actual.billable, expected.billable, what + " billable");
  ExpectNear(actual.with_receipt, expected.with_receipt, what + " with receipt");
  ExpectNear(actual.without_receipt, expected.without_receipt, what + " without receipt");
  ExpectNear(actual.money_in, expected.money_in, what + " money in");
  ExpectNear(actual.money_out, expected.money_out, what + " money out");
}

// The table in a file's bytes. Where the encoding holds every text of the
// locale, the screen's table says the same.
ReportTable FileTable(const Report& report, const TextFormat& format) {
  const ReportTable file = MakeReportTable<std::string>(report, format);
  const ScreenTable screen = MakeReportTable<QString>(report, format);
  // With ISO forms in the file its texts differ from the screen's on purpose, so the comparison
  // below would fail. Callers then have to check the file's texts themselves.
  if (format.IsoFormsStandIn()) return file;
  const auto decoded = [&](const std::vector<std::string>& texts) {
    std::vector<QString> out;
    for (const std::string& t : texts) {
      out.push_back(format.encoding() == TextEncoding::Utf8 ? QString::fromStdString(t) : QStringFromCp1252(t));
    }
    return out;
  };
  EXPECT_TRUE(decoded(file.header) == screen.header);
  EXPECT_EQ(file.lines.size(), screen.lines.size());
  // EXPECT_EQ above does not stop on a difference in length, so the loop is bounded by both tables
  // and still reports the lines they share.
  for (std::size_t i = 0; i < file.lines.size() && i < screen.lines.size(); ++i) {
    EXPECT_TRUE(decoded(file.lines[i]) == screen.lines[i]) << "line " << i;
  }
  return file;
}

// The screen's texts in UTF-8, to compare.
std::vector<std::string> Utf8(const std::vector<QString>& texts) {
  std::vector<std::string> out;
  for (const QString& t : texts) out.push_back(t.toStdString());
  return out;
}

// The filter's dates count days from 30 December 1899, so 1 January 2001 becomes 36892. Passing a
// record's own day number here would select other dates.
std::int32_t DesktopDay(const QDate& date) { return static_cast<std::int32_t>(QDate(1899, 12, 30).daysTo(date)); }

// What the window holds after the same choices.
ViewState StateOf(const MoneyData& data, const Selection& s) {
  ViewState state = UsState();
  state.AccountId = s.account;
  // A currency of -1 in the selection means the list's own, which depends on the account:
  // ResetBalanceCurrency works it out as a change of account would. A chosen currency is taken as
  // it is.
  state.BalanceCurrencyId =
      s.currency != -1 ? s.currency : ResetBalanceCurrency(data, s.account).balance_currency_id;
  FilterSettings& f = state.filter;
  f.FilterCategory = s.category.value_or(-1);
  f.FilterTrip = s.trip.value_or(-1);
  f.FilterProject = s.project.value_or(-1);
  // Three states: no choice gives -1, true gives 1 and false gives 0. "Not cleared" is therefore a
  // filter of its own and differs from no filter on the mark.
  const auto mark = [](const std::optional<bool>& m) { return m ? (*m ? 1 : 0) : -1; };
  f.FilterCleared = mark(s.cleared);
  f.FilterReceipt = mark(s.receipt);
  f.FilterBillable = mark(s.billable);
  if (s.from) {
    // Each bound sets its own bit, so a selection may have a start, an end, both or neither. A
    // date without its bit would not be marked as chosen.
    f.FilterDateState |= kDateStartBit;
    f.FilterDateStart = DesktopDay(*s.from);
  }
  if (s.to) {
    f.FilterDateState |= kDateEndBit;
    f.FilterDateEnd = DesktopDay(*s.to);
  }
  return state;
}

class SampleReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backup_.Write(folder_.path());
    const outcome::Result<std::int32_t> loaded = data_.Load(folder_.path().string(), 2);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to compare
    // figures from data that did not load.
    ASSERT_TRUE(loaded) << loaded.failure().message;
  }

  // Kept as a member after it is written out, because the tests recompute their expected figures
  // from these records and not from the loaded data_.
  fixtures::SecondGenerationBackup backup_ = fixtures::SampleBackup();
  fixtures::TempFolder folder_;
  MoneyData data_;
};

// Every grouping, for all accounts and for a dollar and the euro account,
// in the list's own currency and in two chosen ones, with and without a
// filter: each figure is the sum worked out from the backup's records.
TEST_F(SampleReportTest, EveryFigureIsTheSumOfTheRecordsTheListShows) {
  Selection filtered;
  filtered.from = QDate(2001, 1, 1);
  filtered.to = QDate(2002, 6, 30);
  filtered.cleared = false;
  Selection paris;
  paris.trip = 1;
  paris.receipt = true;
  int checked = 0;
  // Four accounts, four currencies, three selections and seven kinds make 336 reports. Each
  // selection is taken as a copy, since the account and currency are written into it before the
  // state is built from it.
  for (const int account : {-1, 1, 4, 5}) {            // all, Checking, Euro Account, Visa Card
    for (const int currency : {-1, 1, 2, 3}) {         // the list's own, USD, EUR, GBP
      for (Selection s : {Selection{}, filtered, paris}) {
        s.account = account;
        s.currency = currency;
        const ViewState state = StateOf(data_, s);
        // A second source for the same total: the recomputation checks the report against the
        // records, this one against the balance shown for the same state.
        const Balance balance = UpdateBalance(data_, state);
        for (const char* by : kKinds) {
          const std::string what = std::string(by) + ", account " + std::to_string(account) + ", currency " +
                                   std::to_string(currency) + (s.trip ? ", Paris" : s.from ? ", filtered" : "");
          const Expected expected = report_testing::Recompute(backup_, s, by);
          const Report report = MakeReport(data_, state, *ReportKindNamed(by));
          EXPECT_EQ(report.currency, expected.currency) << what;
          ExpectTotals(report.grand, expected.grand, what + " grand");
          // Not just near: the balance's own sum, to the last bit.
          EXPECT_EQ(report.grand.total, balance.total) << what;
          // This has to be an ASSERT, because the loop below indexes both lists by the expected
          // size. Comparing position by position also checks the order of the groups, not just
          // their sums.
          ASSERT_EQ(report.groups.size(), expected.groups.size()) << what;
          for (std::size_t g = 0; g < expected.groups.size(); ++g) {
            EXPECT_EQ(report.groups[g].name, expected.groups[g].name) << what;
            ExpectTotals(report.groups[g].totals, expected.groups[g].totals, what + " " + expected.groups[g].name);
          }
          ASSERT_EQ(report.balance.size(), expected.balance.size()) << what;
          for (std::size_t p = 0; p < expected.balance.size(); ++p) {
            EXPECT_EQ(report.balance[p].date, expected.balance[p].date) << what;
            ExpectNear(report.balance[p].balance, expected.balance[p].balance, what + " point");
          }
          // The last point carries the whole running sum, so it has to equal the balance exactly.
          // An empty list has no last element to read, hence the check.
          if (!report.balance.empty()) {
            EXPECT_EQ(report.balance.back().balance, balance.total) << what;
          }
          checked += static_cast<int>(expected.groups.size() + expected.balance.size());
        }
      }
    }
  }
  EXPECT_GT(checked, 1000);  // the selections are not all empty
}

TEST_F(SampleReportTest, RepeatingTransactionsNeverCount) {
  ViewState state = StateOf(data_, {});
  const Report ordinary = MakeReport(data_, state, ReportKind::Category);
  state.RepeatMode = true;  // the window may show them; the report stays on the ordinary rows
  const Report report = MakeReport(data_, state, ReportKind::Category);
  EXPECT_EQ(report.grand.count, ordinary.grand.count);
  // With no filter chosen the count is the number of the backup's ordinary transactions, which
  // also rules out that both reports took in the repeating ones alike.
  EXPECT_EQ(report.grand.count, static_cast<int>(backup_.transactions.size()));
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override { Household(data_); }

  // A date of 0 makes an undated row, and the default category 0 makes one without a category.
  // Tests change the returned copy further before they add it.
  MV_RECORD Row(double amount, std::int32_t date, std::int32_t category = 0) {
    MV_RECORD r = Payment(amount);
    r.date = date;
    r.category = category;
    return r;
  }

  MoneyData data_;
  ViewState state_ = UsState();
};

TEST_F(ReportTest, RowsWithoutAnEntryOrWithAnUnknownOneGoToNoneLast) {
  AddName(data_.categories, 1, "Food again");  // an ID twice: the first entry names it
  AddRecord(data_, Row(-1, Day(1999, 3, 1), 9));  // no such category
  AddRecord(data_, Row(-2, Day(1999, 3, 1), 2));
  AddRecord(data_, Row(-4, Day(1999, 3, 1), 0));
  AddRecord(data_, Row(-8, Day(1999, 3, 1), 1));
  // Category 9 has no entry and category 0 means none, so both rows land in "None": count 2, total
  // -1 - 4 = -5. "None" comes last although its first row was added before the others, and the
  // second entry with ID 1 neither renames "Food" nor makes a group of its own.
  const Report report = MakeReport(data_, state_, ReportKind::Category);
  ASSERT_EQ(report.groups.size(), 3u);
  EXPECT_EQ(report.groups[0].name, "Food");
  EXPECT_EQ(report.groups[0].totals.total, -8);
  EXPECT_EQ(report.groups[1].name, "Rent");
  EXPECT_EQ(report.groups[2].name, "None");
  EXPECT_EQ(report.groups[2].totals.count, 2);
  EXPECT_EQ(report.groups[2].totals.total, -5);
}

TEST_F(ReportTest, PeriodsInDateOrderWhateverTheRecordsOrder) {
  AddRecord(data_, Row(-1, Day(2001, 5, 31)));
  AddRecord(data_, Row(-2, Day(1999, 12, 31)));
  AddRecord(data_, Row(-4, 0));  // no date
  AddRecord(data_, Row(-8, Day(2001, 5, 1)));
  AddRecord(data_, Row(-16, Day(2000, 1, 1)));
  // The two rows of May 2001 are added far apart and still share one group: -1 - 8 = -9. The
  // undated row forms "None" at the end, and it does not pull first_date down to 0.
  const Report months = MakeReport(data_, state_, ReportKind::Month);
  std::vector<std::pair<std::string, double>> got;
  for (const ReportGroup& g : months.groups) got.emplace_back(g.name, g.totals.total);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, double>>{
                     {"1999-12", -2}, {"2000-01", -16}, {"2001-05", -9}, {"None", -4}}));
  const Report years = MakeReport(data_, state_, ReportKind::Year);
  ASSERT_EQ(years.groups.size(), 4u);
  EXPECT_EQ(years.groups[2].name, "2001");
  EXPECT_EQ(months.first_date, Day(1999, 12, 31));
  EXPECT_EQ(months.last_date, Day(2001, 5, 31));

  // Here the undated row comes first instead of last: its -4 is the starting sum at date 0, and
  // the dated rows add to it in date order: -6, -22, -30, -31. Leaving it out would make the last
  // point miss the total.
  const Report balance = MakeReport(data_, state_, ReportKind::Balance);
  std::vector<std::pair<std::int32_t, double>> points;
  for (const BalancePoint& p : balance.balance) points.emplace_back(p.date, p.balance);
  EXPECT_EQ(points, (std::vector<std::pair<std::int32_t, double>>{{0, -4},
                                                                   {Day(1999, 12, 31), -6},
                                                                   {Day(2000, 1, 1), -22},
                                                                   {Day(2001, 5, 1), -30},
                                                                   {Day(2001, 5, 31), -31}}));
}

// Transfers: nothing across all accounts (still rows of the list), money in
// or out of one account, as its balance has them.
TEST_F(ReportTest, TransfersCountAsTheBalanceCountsThem) {
  MV_RECORD saving = Row(-300, Day(1999, 3, 1));
  saving.transfer = kSavings;
  AddRecord(data_, saving);
  AddRecord(data_, Row(-50, Day(1999, 3, 2), 1));
  // One transfer of 300 from Checking to Savings and one payment of 50. Across all accounts the
  // transfer adds 0 but is still counted: total -50, count 2. Checking sees both, -350. Savings
  // sees the transfer alone with its sign turned, +300, count 1.
  struct Case {
    std::int32_t account;
    double checking, savings;
    const char* transfers;
  } cases[] = {
      {-1, -50, 0, "count 0: across all accounts a transfer leaves one and enters another"},
      {kChecking, -350, 0, "count as money out of or into this account"},
      {kSavings, 0, 300, "count as money out of or into this account"},
  };
  for (const Case& c : cases) {
    state_.AccountId = c.account;
    state_.BalanceCurrencyId = -1;
    const Report report = MakeReport(data_, state_, ReportKind::Account);
    ASSERT_FALSE(report.groups.empty());
    // A transfer is booked on Checking: in the Savings list too its Account cell names Checking.
    EXPECT_EQ(report.groups[0].name, "Checking");
    // The first group is named Checking in each case, so in the Savings list the money that
    // entered Savings stands under that name. That is why the expected figure comes from the
    // savings column there.
    EXPECT_EQ(report.groups[0].totals.total, c.account == kSavings ? c.savings : c.checking) << c.account;
    EXPECT_EQ(report.grand.count, c.account == kSavings ? 1 : 2) << c.account;
    EXPECT_EQ(report.heading.back().value, c.transfers);
  }
}

// A month with pay and payments: money in adds only the pay, money out only
// the payments; a transfer is money out of the account it leaves and into
// the one it enters, and neither across all accounts.
TEST_F(ReportTest, MoneyInAndOutSumOnlyTheirOwnRows) {
  AddRecord(data_, Row(3000, Day(2001, 1, 31)));
  AddRecord(data_, Row(-1200, Day(2001, 1, 2), 2));
  AddRecord(data_, Row(-300, Day(2001, 1, 15), 1));
  AddRecord(data_, Row(0, Day(2001, 1, 16)));  // neither
  AddRecord(data_, Row(-50, Day(2001, 2, 3), 1));
  MV_RECORD saving = Row(-500, Day(2001, 2, 28));
  saving.transfer = kSavings;
  AddRecord(data_, saving);
  // January is 3000 - 1200 - 300 = 1500 over four rows, the zero row being counted but added to
  // neither side. In February the transfer of 500 is counted yet adds nothing across all accounts,
  // leaving -50. In Checking it is money out, so the year's payments come to 1500 + 50 + 500 =
  // 2050; in Savings the same 500 is money in.
  struct Case {
    std::int32_t account;
    ReportKind kind;
    std::vector<std::vector<std::string>> lines;
  } cases[] = {
      {-1, ReportKind::Month,
       {{"2001-01", "4", "1500.00", "3000.00", "-1500.00"},
        {"2001-02", "2", "-50.00", "0.00", "-50.00"},
        {"Total", "6", "1450.00", "3000.00", "-1550.00"}}},
      {kChecking, ReportKind::Year, {{"2001", "6", "950.00", "3000.00", "-2050.00"},
                                     {"Total", "6", "950.00", "3000.00", "-2050.00"}}},
      {kSavings, ReportKind::Month, {{"2001-02", "1", "500.00", "500.00", "0.00"},
                                     {"Total", "1", "500.00", "500.00", "0.00"}}},
  };
  for (const Case& c : cases) {
    state_.AccountId = c.account;
    const ReportTable table = FileTable(MakeReport(data_, state_, c.kind), TextFormat(state_));
    // Today's columns first, for the scripts that read them.
    EXPECT_EQ(table.header, (std::vector<std::string>{c.kind == ReportKind::Month ? "Month" : "Year", "Count",
                                                      "Total", "Money in", "Money out"}));
    EXPECT_EQ(table.lines, c.lines) << c.account;
  }
  // Other groupings keep their columns; their totals hold the split too.
  state_.AccountId = -1;
  const Report categories = MakeReport(data_, state_, ReportKind::Category);
  EXPECT_EQ(FileTable(categories, TextFormat(state_)).header,
            (std::vector<std::string>{"Category", "Count", "Total"}));
  EXPECT_EQ(categories.grand.money_in, 3000);
  EXPECT_EQ(categories.grand.money_out, -1550);
}

// The printed balance: a line per date while they are few, else the
// balance at each month's (or year's) end; undated rows keep their line.
TEST(BalanceAtPeriodEnds, FinestStepThatFits) {
  const std::vector<BalancePoint> points = {{0, -4},
                                            {Day(2001, 1, 3), 1},
                                            {Day(2001, 1, 30), 2},
                                            {Day(2001, 2, 1), 3},
                                            {Day(2001, 12, 31), 4},
                                            {Day(2002, 3, 1), 5}};
  using Points = std::vector<std::pair<std::int32_t, double>>;
  const auto of = [](const BalanceSummary& s) {
    Points got;
    for (const BalancePoint& p : s.points) got.emplace_back(p.date, p.balance);
    return got;
  };
  EXPECT_EQ(BalanceAtPeriodEnds(points, 6).step, BalanceStep::Day);
  EXPECT_EQ(of(BalanceAtPeriodEnds(points, 6)).size(), 6u);
  // Six points do not fit into five, so each month keeps its last one: 30 January replaces 3
  // January. The undated point counts towards the limit, and the result is exactly five.
  const BalanceSummary months = BalanceAtPeriodEnds(points, 5);
  EXPECT_EQ(months.step, BalanceStep::Month);
  EXPECT_EQ(of(months), (Points{{0, -4}, {Day(2001, 1, 30), 2}, {Day(2001, 2, 1), 3}, {Day(2001, 12, 31), 4},
                                {Day(2002, 3, 1), 5}}));
  // The monthly form needs five lines and only three are allowed, so each year keeps its last
  // point: 31 December 2001 and 1 March 2002, after the undated one.
  const BalanceSummary years = BalanceAtPeriodEnds(points, 3);
  EXPECT_EQ(years.step, BalanceStep::Year);
  EXPECT_EQ(of(years), (Points{{0, -4}, {Day(2001, 12, 31), 4}, {Day(2002, 3, 1), 5}}));
  EXPECT_EQ(BalanceAtPeriodEnds(points, 1).points.size(), 3u);  // years however many
  EXPECT_TRUE(BalanceAtPeriodEnds({}, 1).points.empty());
}

TEST_F(ReportTest, ClaimTotalsSplitByTheMarks) {
  MV_RECORD hotel = Row(-200, Day(1999, 3, 1));
  hotel.trip = 1;
  hotel.billable = 1;
  hotel.receipt = 1;
  AddRecord(data_, hotel);
  MV_RECORD taxi = Row(-30, Day(1999, 3, 2));
  taxi.trip = 1;
  taxi.billable = 1;
  AddRecord(data_, taxi);
  MV_RECORD dinner = Row(-70, Day(1999, 3, 3));
  dinner.trip = 1;
  dinner.receipt = 1;
  AddRecord(data_, dinner);
  state_.BalanceCurrencyId = kEur;  // 1.25 dollars: every figure divided by it
  // Checked by hand: -300 / 1.25 = -240 in total; hotel and taxi are billable, -230 / 1.25 = -184;
  // hotel and dinner have receipts, -270 / 1.25 = -216; the taxi has none, -30 / 1.25 = -24. The
  // two receipt figures add up to the total, while billable cuts across both.
  const Report report = MakeReport(data_, state_, ReportKind::Trip);
  ASSERT_EQ(report.groups.size(), 1u);
  const GroupTotals& paris = report.groups[0].totals;
  EXPECT_DOUBLE_EQ(paris.total, -240);
  EXPECT_DOUBLE_EQ(paris.billable, -184);
  EXPECT_DOUBLE_EQ(paris.with_receipt, -216);
  EXPECT_DOUBLE_EQ(paris.without_receipt, -24);
}

TEST_F(ReportTest, TableTextsAsTheWindowAndTheCsvShowThem) {
  MV_RECORD hotel = Row(-200, Day(1999, 3, 1));
  hotel.trip = 1;
  hotel.receipt = 1;
  AddRecord(data_, hotel);
  AddRecord(data_, Row(12.345, Day(1999, 3, 2)));
  state_.BalanceCurrencyId = kUsd;
  const TextFormat format(state_);
  const ReportTable trips = FileTable(MakeReport(data_, state_, ReportKind::Trip), format);
  EXPECT_EQ(trips.header, (std::vector<std::string>{"Trip", "Count", "Total (USD)", "Billable", "With receipt",
                                                    "Without receipt"}));
  // The total row is rounded from -200 + 12.345 = -187.655, which prints as -187.66. Adding the
  // printed texts -200.00 and 12.35 would give -187.65.
  EXPECT_EQ(trips.lines, (std::vector<std::vector<std::string>>{
                             {"Paris", "1", "-200.00", "0.00", "-200.00", "0.00"},
                             {"None", "1", "12.35", "0.00", "0.00", "12.35"},
                             {"Total", "2", "-187.66", "0.00", "-200.00", "12.35"}}));  // the rounded sum, not a sum of rounded texts

  // Without a chosen currency the header is plain "Total", with no code after it. One decimal and
  // the German locale then turn the same sum into "-187,7" and the dates into "01.03.99".
  state_.BalanceCurrencyId = -1;
  state_.Precision = 1;
  state_.locale = QLocale(QLocale::German, QLocale::Germany);
  const ReportTable categories = FileTable(MakeReport(data_, state_, ReportKind::Category), TextFormat(state_));
  EXPECT_EQ(categories.header, (std::vector<std::string>{"Category", "Count", "Total"}));
  EXPECT_EQ(categories.lines.back(), (std::vector<std::string>{"Total", "2", "-187,7"}));
  const ReportTable balance = FileTable(MakeReport(data_, state_, ReportKind::Balance), TextFormat(state_));
  EXPECT_EQ(balance.header, (std::vector<std::string>{"Date", "Balance"}));
  EXPECT_EQ(balance.lines, (std::vector<std::vector<std::string>>{{"01.03.99", "-200,0"}, {"02.03.99", "-187,7"}}));
}

TEST_F(ReportTest, HeadingNamesTheListItCovers) {
  // The byte E9 is an é in code page 1252. The heading must hold the decoded letter, which is why
  // the expected text below has the UTF-8 bytes C3 A9.
  AddName(data_.categories, 3, "Caf\xE9s");
  AddRecord(data_, Row(-5, Day(1999, 3, 1), 3));
  AddRecord(data_, Row(-7, Day(2000, 2, 29), 3));
  state_.AccountId = kChecking;
  state_.BalanceCurrencyId = kEur;
  state_.filter.FilterCategory = 3;
  state_.filter.FilterCleared = 0;
  Report report = MakeReport(data_, state_, ReportKind::Balance);
  EXPECT_EQ(report.title.toStdString(), "Balance over time");
  std::vector<std::pair<std::string, std::string>> heading;
  for (const HeadingLine& line : report.heading) {
    heading.emplace_back(line.label.toStdString(), line.value.toStdString());
  }
  EXPECT_EQ(heading, (std::vector<std::pair<std::string, std::string>>{
                         {"Account", "Checking"},
                         {"Filter", "All dates; category Caf\xC3\xA9s; not cleared"},
                         {"Currency", "EUR"},
                         {"Dates", "3/1/99 to 2/29/00"},
                         {"Transfers", "count as money out of or into this account"}}));
  // FilterCategory and FilterCleared stay set, so this shows that an inactive filter is reported
  // as "Off" whatever choices it still holds.
  state_.FilterActive = false;
  state_.AccountId = -1;
  state_.BalanceCurrencyId = -1;
  state_.encoding = TextEncoding::Utf8;
  report = MakeReport(data_, state_, ReportKind::Category);
  EXPECT_EQ(report.title.toStdString(), "Totals by category");
  EXPECT_EQ(FileTable(report, TextFormat(state_)).lines.at(0).at(0), "Caf\xC3\xA9s");
  EXPECT_EQ(report.heading[0].value.toStdString(), "All accounts");
  EXPECT_EQ(report.heading[1].value.toStdString(), "Off");
  EXPECT_EQ(report.heading[2].value.toStdString(), "the base currency, unconverted");

  MoneyData empty;
  report = MakeReport(empty, UsState(), ReportKind::Month);
  EXPECT_TRUE(report.groups.empty());
  EXPECT_EQ(report.heading[3].value.toStdString(), "no dated transactions");
  // With no rows there are no groups, but the table keeps its total line with zeros in every
  // figure.
  EXPECT_EQ(FileTable(report, TextFormat(UsState())).lines,
            (std::vector<std::vector<std::string>>{{"Total", "0", "0.00", "0.00", "0.00"}}));
}

// The screen shows the locale's own forms and the handheld's names as they
// are, whatever a file's encoding; only a file in the handheld's code page,
// which cannot hold some of them, takes the ISO forms.
TEST_F(ReportTest, TheScreenShowsWhatTheCodePageCannotHold) {
  // The byte 80 is the euro sign in code page 1252, so the name reads "€uro" on the screen. At
  // 1.25 the payment of -2.5 becomes -2.00.
  AddCurrency(data_, 4, "\x80uro", 1.25);
  AddName(data_.categories, 3, "Caf\xE9s");
  AddRecord(data_, Row(-2.5, Day(2001, 3, 4), 3));
  state_.BalanceCurrencyId = 4;
  // Each locale has one form the code page lacks. The Bulgarian date ends in a Cyrillic letter, so
  // the file gets 2001-03-04 but keeps the decimal comma. The Persian decimal separator is missing
  // from the page, so the amount becomes "-2.00" while the date stays as it is. The substitution
  // is made for dates and numbers separately.
  struct Case {
    QLocale locale;
    std::vector<std::string> screen_balance;  // the date's line
    std::vector<std::string> handheld_balance;
  } cases[] = {
      {QLocale(QLocale::Bulgarian, QLocale::Bulgaria), {"4.03.01 \xD0\xB3.", "-2,00"}, {"2001-03-04", "-2,00"}},
      {QLocale(QLocale::Persian, QLocale::Iran), {"2001/3/4", "-2\xD9\xAB" "00"}, {"2001/3/4", "-2.00"}},
  };
  for (const Case& c : cases) {
    const std::string what = c.locale.name().toStdString();
    // The screen's expected texts are the same in both rounds: the encoding is a matter for the
    // file and must not reach the screen or the heading.
    for (const TextEncoding encoding : {TextEncoding::Handheld, TextEncoding::Utf8}) {
      state_.locale = c.locale;
      state_.encoding = encoding;
      const TextFormat format(state_);
      const Report balance = MakeReport(data_, state_, ReportKind::Balance);
      const ScreenTable screen = MakeReportTable<QString>(balance, format);
      EXPECT_EQ(Utf8(screen.header), (std::vector<std::string>{"Date", "Balance (\xE2\x82\xACuro)"})) << what;
      ASSERT_EQ(screen.lines.size(), 1u);
      EXPECT_EQ(Utf8(screen.lines[0]), c.screen_balance) << what;
      // There is a single dated row, so the range starts and ends on the same day, written in the
      // screen's form.
      EXPECT_EQ(balance.heading[3].value.toStdString(), c.screen_balance[0] + " to " + c.screen_balance[0]) << what;
      const ScreenTable categories = MakeReportTable<QString>(MakeReport(data_, state_, ReportKind::Category), format);
      EXPECT_EQ(Utf8(categories.lines.at(0)), (std::vector<std::string>{"Caf\xC3\xA9s", "1", c.screen_balance[1]}));

      const ReportTable file = FileTable(balance, format);
      // In UTF-8 the file can hold every form, so its line equals the screen's. In the handheld's
      // encoding the currency name keeps its single byte 80, and the line takes the substitute
      // forms.
      if (encoding == TextEncoding::Utf8) {
        EXPECT_EQ(file.lines[0], c.screen_balance) << what;
      } else {
        EXPECT_EQ(file.header[1], "Balance (\x80uro)");
        EXPECT_EQ(file.lines[0], c.handheld_balance) << what;
      }
    }
  }
}

TEST(ReportKindTest, NamesInAnyCase) {
  EXPECT_EQ(ReportKindNamed("Category"), ReportKind::Category);
  EXPECT_EQ(ReportKindNamed("BALANCE"), ReportKind::Balance);
  // The whole name has to match apart from case; a near miss such as a plural, or an empty text,
  // gives no kind instead of a default.
  EXPECT_EQ(ReportKindNamed("months"), std::nullopt);
  EXPECT_EQ(ReportKindNamed(""), std::nullopt);
  // Walks the table itself, so a kind added there is covered too, and two entries sharing a name
  // would fail here.
  for (const ReportKindNames& names : kReportKinds) EXPECT_EQ(ReportKindNamed(names.name), names.kind);
}

}  // namespace
}  // namespace viewer_view
