// ruvexport --report: the list's totals and running balance as CSV.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "formats/pdb/day_count.h"
#include "testing/fixtures.h"
#include "testing/report_recompute.h"
#include "testing/sample_backup.h"
#include "viewer/cli/tests/run_ruvexport.h"

namespace {

using namespace cli_testing;
using report_testing::Selection;

// The lines of a CSV whose every field is quoted, lines ending in CR LF.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::vector<std::string> fields;
    // Each round reads one field. For "a""b","c" the first yields a"b, since a doubled quote
    // stands for one, and then steps over the comma; the second yields c and stops at the CR LF,
    // which is skipped after the loop.
    for (;;) {
      EXPECT_EQ(text[at], '"') << "at " << at;
      std::string field;
      for (++at; at < text.size(); ++at) {
        if (text[at] != '"') {
          // Must be tested before a quote is taken as the end of the field, or a name containing
          // quotes would be split.
          field += text[at];
        } else if (at + 1 < text.size() && text[at + 1] == '"') {
          field += '"';
          ++at;
        } else {
          break;
        }
      }
      fields.push_back(field);
      ++at;  // the closing quote
      if (text.compare(at, 2, "\r\n") == 0) break;
      EXPECT_EQ(text[at], ',') << "at " << at;
      ++at;
    }
    at += 2;
    lines.push_back(std::move(fields));
  }
  return lines;
}

// Two decimals as written, against the sum worked out from the records.
void ExpectAmount(const std::string& text, double expected, const std::string& what) {
  // Rounding to two decimals moves a value by up to 0.005; the extra 0.0001 leaves room for binary
  // fractions that fall just beside a half.
  EXPECT_NEAR(std::stod(text), expected, 0.0051) << what << ": " << text;
}

TEST(RuvexportReport, SampleTotalsAreTheSumsOfItsRecords) {
  const fixtures::SecondGenerationBackup sample = fixtures::SampleBackup();
  // Each case states one selection twice: as command line options and as the IDs and values
  // Recompute filters by. The two must be kept in step, for instance "Visa Card" with account 5
  // and "EUR" with currency 2, or the sums will not agree.
  struct Case {
    QStringList options;
    Selection selection;
    const char* by;
  };
  // Together the cases cover every kind of report. "Project" is capitalised to show that case is
  // ignored, and "none" for a trip corresponds to trip 0.
  const Case cases[] = {
      {{"--report", "category"}, {}, "category"},
      {{"--report", "trip", "--account", "Visa Card", "--currency", "EUR"}, {.account = 5, .currency = 2}, "trip"},
      {{"--report", "Project", "--billable", "yes"}, {.billable = true}, "project"},
      {{"--report", "account", "--currency", "GBP", "--from", "2001-01-01", "--to", "2001-12-31"},
       {.currency = 3, .from = QDate(2001, 1, 1), .to = QDate(2001, 12, 31)},
       "account"},
      {{"--report", "month", "--account", "Euro Account"}, {.account = 4}, "month"},
      {{"--report", "year", "--trip", "none", "--receipt", "no", "--account", "Savings"},
       {.account = 2, .trip = 0, .receipt = false},
       "year"},
      {{"--report", "balance", "--account", "Checking", "--currency", "EUR"}, {.account = 1, .currency = 2},
       "balance"},
  };
  for (const Case& c : cases) {
    const std::string what = c.options.join(' ').toStdString();
    // Two decimals are what ExpectAmount's tolerance is made for, and the fixed locale keeps
    // decimal point and date form the same on every machine.
    const QStringList common = {"--precision", "2", "--locale", "en_US", Path(kSample)};
    const Result r = RunRuvexport(QStringList(c.options) << common);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::vector<std::string>> lines = ParseCsv(r.out);
    const report_testing::Expected e = report_testing::Recompute(sample, c.selection, c.by);
    ASSERT_FALSE(lines.empty());
    const std::string in = " (" + e.currency + ")";
    // A balance report has another shape: a date and a balance per line and no grand total, so it
    // has one line more than there are points, for the header.
    if (std::string(c.by) == "balance") {
      EXPECT_EQ(lines[0], (std::vector<std::string>{"Date", "Balance" + in}));
      ASSERT_EQ(lines.size(), e.balance.size() + 1) << what;
      for (std::size_t i = 0; i < e.balance.size(); ++i) {
        // The expected date is a count of days from 1904-01-01, shown in the short form of en_US.
        EXPECT_EQ(lines[i + 1][0], QDate(1904, 1, 1).addDays(e.balance[i].date).toString("M/d/yy").toStdString());
        ExpectAmount(lines[i + 1][1], e.balance[i].balance, what);
      }
      // The last point is the balance the same options print.
      const Result balance = RunRuvexport(QStringList(c.options.mid(2)) << "--balance" << common);
      EXPECT_EQ(balance.out, lines.back()[1] + " EUR\n");
      continue;
    }
    const bool claims = c.by == std::string("trip") || c.by == std::string("project");
    // Money in and out follow the columns scripts read, as a statement has them.
    const bool in_out = c.by == std::string("month") || c.by == std::string("year");
    // Name, count and total make three columns. Trips and projects add billable, with receipt and
    // without receipt; months and years add money in and money out.
    EXPECT_EQ(lines[0].size(), claims ? 6u : in_out ? 5u : 3u) << what;
    EXPECT_EQ(lines[0][2], "Total" + in) << what;
    if (in_out) {
      EXPECT_EQ(std::vector<std::string>(lines[0].begin() + 3, lines[0].end()),
                (std::vector<std::string>{"Money in", "Money out"}));
    }
    ASSERT_EQ(lines.size(), e.groups.size() + 2) << what;  // the header and the grand total
    std::vector<report_testing::Group> groups = e.groups;
    // The grand total is the last line and has the same columns as a group, so adding it here lets
    // one loop check it too.
    groups.push_back({"Total", e.grand});
    for (std::size_t i = 0; i < groups.size(); ++i) {
      const std::vector<std::string>& line = lines[i + 1];
      const report_testing::Totals& t = groups[i].totals;
      EXPECT_EQ(line[0], groups[i].name) << what;
      EXPECT_EQ(line[1], std::to_string(t.count)) << what << " " << line[0];
      ExpectAmount(line[2], t.total, what + " " + line[0]);
      if (claims) {
        ExpectAmount(line[3], t.billable, what + " billable");
        ExpectAmount(line[4], t.with_receipt, what + " with receipt");
        ExpectAmount(line[5], t.without_receipt, what + " without receipt");
      }
      if (in_out) {
        ExpectAmount(line[3], t.money_in, what + " money in");
        ExpectAmount(line[4], t.money_out, what + " money out");
      }
    }
  }
}

// Quoting and encoding as the export has them, into a file as the export
// writes it.
TEST(RuvexportReport, QuotedAndEncodedAsTheExport) {
  fixtures::TempFolder folder;
  fixtures::SecondGenerationBackup b;
  b.currencies = {{1, "USD", 1.0, true}};
  b.accounts = {{1, "Checking", 1}};
  // \xE9 is the e with an acute accent as a single byte, and the quotes have to be doubled in the
  // CSV.
  b.categories = {{1, "Caf\xE9s \"Chez Nous\""}};
  b.transactions = {{.account = 1,
                     .date = static_cast<std::uint16_t>(pdb::DateToDays(1999, 3, 1)),
                     .amount = -8.25,
                     .currency = 1,
                     .category = 1,
                     .description = "Coffee"}};
  b.Write(folder.path());
  // The options are taken by value, so appending to them leaves the caller's list alone.
  const auto run = [&](QStringList options) {
    return RunRuvexport(options << "--report" << "category" << "--locale" << "en_US" << Path(folder.path()));
  };
  // Without --precision the amount has one decimal here. -8.25 is exactly halfway, which a double
  // can hold, and is expected to round away from zero to -8.3. The accent stays the single byte it
  // is in the backup.
  const std::string lines = "\"Caf\xE9s \"\"Chez Nous\"\"\",\"1\",\"-8.3\"\r\n\"Total\",\"1\",\"-8.3\"\r\n";
  EXPECT_EQ(run({}).out, "\"Category\",\"Count\",\"Total (USD)\"\r\n" + lines);
  // With --utf8 the same letter becomes the two bytes C3 A9, and the doubled quotes stay as they
  // were.
  EXPECT_NE(run({"--utf8"}).out.find("\r\n\"Caf\xC3\xA9s \"\"Chez Nous\"\"\","), std::string::npos);

  const auto out = folder / "report.csv";
  const Result to_file = run({"-o", Path(out)});
  EXPECT_EQ(to_file.code, 0) << to_file.err;
  // With -o the report goes to the file alone, in the same bytes as on standard output.
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(ReadFile(out), "\"Category\",\"Count\",\"Total (USD)\"\r\n" + lines);
}

TEST(RuvexportReport, UsageErrors) {
  struct Case {
    QStringList arguments;
    int code;
    std::string message;
  };
  // "months" shows that a kind has to match in full. An unknown currency is answered with the ones
  // the backup has, by ID and name.
  const Case cases[] = {
      {{"--report", "months"}, 2, "--report takes category, trip, project, account, month, year or balance"},
      {{"--report", "year", "--repeating"}, 2, "--report does not take --repeating"},
      {{"--report", "year", "--columns", "Date"}, 2, "--report does not take --columns"},
      {{"--report", "year", "--balance"}, 2, "--report does not take --balance"},
      {{"--report", "year", "--list"}, 2, "--report does not take --list"},
      {{"--report", "year", "--format", "ofx"}, 2, "--format ofx does not take --report"},
      {{"--report", "year", "--currency", "CHF"}, 2, "the currencies: #1 \"USD\", #2 \"EUR\", #3 \"GBP\""},
      {{"--report", "trip", "--account", "Nobody"}, 2, "no account named \"Nobody\""},
  };
  for (const Case& c : cases) {
    const Result r = RunRuvexport(QStringList(c.arguments) << Path(kSample));
    EXPECT_EQ(r.code, c.code) << c.arguments.join(' ').toStdString();
    // Nothing may reach standard output when the command line is refused, not even a header line.
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A folder that cannot be read gives 1, apart from the 2 for a wrong command line, so scripts
  // can tell them apart.
  const Result missing = RunRuvexport({"--report", "year", Path(kSample / "nothing")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(RunRuvexport({"--help"}).out.find("--report <KIND>"), std::string::npos);
}

}  // namespace
