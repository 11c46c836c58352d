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
  std::string name;  // in the state's encoding; months as YYYY-MM, years as YYYY
  GroupTotals totals;
};

struct BalancePoint {
  std::int32_t date;  // handheld day count; 0 for rows without a date, which come first
  double balance;     // after every row up to and including this date
};

struct HeadingLine {
  std::string label;  // "Account"
  std::string value;
};

struct Report {
  ReportKind kind;
  std::string title;                 // "Totals by category", "Balance over time"
  std::vector<HeadingLine> heading;  // account, filter, currency, dates, how transfers count
  std::vector<ReportGroup> groups;   // in the data set's order (periods in date order), "None" last; empty for Balance
  GroupTotals grand;                 // every row; grand.total is the balance
  std::vector<BalancePoint> balance;  // for Balance only; the last point's balance is grand.total
  std::int32_t first_date = 0;       // of the dated rows; 0 when there are none
  std::int32_t last_date = 0;
  std::string currency;  // name of the currency the totals are in; empty when unconverted
};

// The report of `kind` over the rows `state` selects, in its
// BalanceCurrencyId. Repeating transactions have no balance: the report
// takes the ordinary ones whatever state.RepeatMode says.
Report MakeReport(const MoneyData& data, const ViewState& state, ReportKind kind);

// The report as a table of texts, as the window shows it and the CSV holds
// it: a header, then a line per group and the grand total (a line per date
// for Balance). Amounts with the state's precision and decimal separator.
struct ReportTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> lines;
};
ReportTable MakeReportTable(const Report& report, const TextFormat& format);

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

// The same table a line at a time, for a view that asks only for the lines
// it shows (a balance over time has a line for every date).
std::vector<std::string> ReportHeader(const Report& report);
std::size_t ReportLineCount(const Report& report);
std::vector<std::string> ReportLine(const Report& report, const TextFormat& format, std::size_t line);

}  // namespace viewer_view
