// Where the money went: the rows of the list (its account and filter,
// ordinary transactions only) grouped by category, trip, project, account,
// month or year, each group with its count and totals; or the running
// balance at each date. Every total is a sum of the rows' RowAmounts in
// data-set order, converted into the balance currency as the balance is, so
// that the grand total is the balance the window shows under the list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "viewer/data/MoneyData.h"
#include "viewer/view/text_format.h"
#include "viewer/view/view_state.h"

namespace viewer_view {

enum class ReportKind { Category, Trip, Project, Account, Month, Year, Balance };

struct ReportKindNames {
  ReportKind kind;
  const char* name;   // as ruvexport --report takes it: "category"
  const char* title;  // the column of the groups, the picker's item: "Category"
};
inline constexpr ReportKindNames kReportKinds[] = {
    {ReportKind::Category, "category", "Category"}, {ReportKind::Trip, "trip", "Trip"},
    {ReportKind::Project, "project", "Project"},    {ReportKind::Account, "account", "Account"},
    {ReportKind::Month, "month", "Month"},          {ReportKind::Year, "year", "Year"},
    {ReportKind::Balance, "balance", "Balance over time"},
};
const ReportKindNames& NamesOf(ReportKind kind);
// The kind named `name`, in any case.
std::optional<ReportKind> ReportKindNamed(std::string_view name);

// Whether the groups show what an expense claim checks: the billable total
// and the totals with and without a receipt.
constexpr bool HasClaimTotals(ReportKind kind) { return kind == ReportKind::Trip || kind == ReportKind::Project; }
// Whether the groups are periods, in date order, rather than names.
constexpr bool IsPeriodReport(ReportKind kind) { return kind == ReportKind::Month || kind == ReportKind::Year; }
// Whether the table shows, as a statement does, the money in and the money
// out beside the net total. They follow the columns scripts already read.
constexpr bool HasInOutColumns(ReportKind kind) { return IsPeriodReport(kind); }

// Group and line names of our own.
inline constexpr char kNoGroupName[] = "None";  // rows without one (and, by date, without a date)
inline constexpr char kGrandTotalName[] = "Total";

struct GroupTotals {
  std::int32_t count = 0;
  double total = 0;  // the net: money in and money out together
  double billable = 0;
  double with_receipt = 0;
  double without_receipt = 0;
  double money_in = 0;   // the rows that add to the balance
  double money_out = 0;  // the rows that take from it: zero or below, as the list shows them
};

struct ReportGroup {
  // The entry's name in the handheld's bytes, as the data set holds it; or
  // one of ours in ASCII: months as YYYY-MM, years as YYYY, "None".
  std::string name;
  GroupTotals totals;
};

struct BalancePoint {
  std::int32_t date;  // handheld day count; 0 for rows without a date, which come first
  double balance;     // after every row up to and including this date
};

// For the screen and the printed page only, in the locale's own forms.
struct HeadingLine {
  QString label;  // "Account"
  QString value;
};

struct Report {
  ReportKind kind;
  QString title;                     // "Totals by category", "Balance over time"
  std::vector<HeadingLine> heading;  // account, filter, currency, dates, how transfers count
  std::vector<ReportGroup> groups;   // in the data set's order (periods in date order), "None" last; empty for Balance
  GroupTotals grand;                 // every row; grand.total is the balance
  std::vector<BalancePoint> balance;  // for Balance only; the last point's balance is grand.total
  std::int32_t first_date = 0;       // of the dated rows; 0 when there are none
  std::int32_t last_date = 0;
  std::string currency;  // the handheld's bytes of the name of the currency the totals are in; empty when unconverted
};

// The report of `kind` over the rows `state` selects, in its
// BalanceCurrencyId. Repeating transactions have no balance: the report
// takes the ordinary ones whatever state.RepeatMode says.
Report MakeReport(const MoneyData& data, const ViewState& state, ReportKind kind);

// A table of texts, a header and its lines. Text is QString for the screen
// (the locale's own forms) or std::string for a file (bytes in a
// TextFormat's encoding, with its ISO forms where that cannot hold the
// locale's); the changes and the history make the file's form alone.
template <class Text>
struct TextTable {
  std::vector<Text> header;
  std::vector<std::vector<Text>> lines;
};
using ReportTable = TextTable<std::string>;
using ScreenTable = TextTable<QString>;

// The report as a table, as the window shows it (QString) and its CSV holds
// it (std::string): a header, then a line per group and the grand total (a
// line per date for Balance). Amounts with the format's precision and
// decimal separator.
template <class Text>
TextTable<Text> MakeReportTable(const Report& report, const TextFormat& format);

// The running balance at the end of each day with a transaction, each
// month or each year: the finest of them with at most `max_lines` points
// (years however many), the points without a date first as they are. For a
// printed table, where a line per date of a handheld's life would fill a
// book; the window and the CSV keep every date.
enum class BalanceStep { Day, Month, Year };
struct BalanceSummary {
  BalanceStep step;
  std::vector<BalancePoint> points;  // each the last of its day, month or year
};
BalanceSummary BalanceAtPeriodEnds(const std::vector<BalancePoint>& points, std::size_t max_lines);

// The same table a cell or a line at a time, for a view that asks only for
// the cells it shows (a balance over time has a line for every date), and
// for a file written a line at a time.
template <class Text>
std::vector<Text> ReportHeader(const Report& report, const TextFormat& format);
std::size_t ReportLineCount(const Report& report);
std::size_t ReportColumnCount(const Report& report);
// Appends the text of `column` (below ReportColumnCount) of `line`.
template <class Text>
void AppendReportCell(Text& out, const Report& report, const TextFormat& format, std::size_t line,
                      std::size_t column);
template <class Text>
std::vector<Text> ReportLine(const Report& report, const TextFormat& format, std::size_t line);

// For the screen: the name of the currency the totals are in (empty when
// they are unconverted), and `what` with it, "Total (EUR)".
QString ShownCurrency(const Report& report);
QString InCurrency(const Report& report, std::string_view what);

}  // namespace viewer_view
