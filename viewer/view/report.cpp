/*
 * One pass over the records drives a report: MakeReport classifies a row, takes its amount and
 * adds it to the grand total and, except for Balance, to one group. The sums stay unconverted
 * during that pass; conversion into the balance currency comes once, on the finished sums, when
 * the groups are emitted and the running balance is made. The resulting Report holds plain
 * figures, which the templates further down lay out as header, lines and cells for either text
 * type. Header, column count and cells take their figure columns from FigureColumns, and this
 * keeps them aligned.
 */
#include "viewer/view/report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <utility>

#include "formats/pdb/ascii_case.h"
#include "formats/pdb/day_count.h"
#include "viewer/view/cell_text.h"
#include "viewer/view/transaction_list.h"

namespace viewer_view {
namespace {

// A row lands in exactly one of the two receipt sums, so together they make up the total, rounding
// aside. An amount of 0 raises the count but is neither money in nor money out. Amounts of 100 and
// -30 give count 2, total 70, in 100 and out -30.
void Add(GroupTotals& totals, const MV_RECORD& r, double amount) {
  ++totals.count;
  totals.total += amount;
  if (r.billable != 0) totals.billable += amount;
  (r.receipt != 0 ? totals.with_receipt : totals.without_receipt) += amount;
  if (amount > 0) totals.money_in += amount;
  if (amount < 0) totals.money_out += amount;
}

// Sums of RowAmounts become figures in the balance currency.
GroupTotals Converted(const CellTexts& texts, GroupTotals sums) {
  // The sums come in by value, so the caller's unconverted figures survive and the count passes
  // through unchanged. A new money field in GroupTotals has to join this list, or it would be
  // shown unconverted.
  for (double* sum :
       {&sums.total, &sums.billable, &sums.with_receipt, &sums.without_receipt, &sums.money_in, &sums.money_out}) {
    *sum = ConvertTotal(texts, *sum);
  }
  return sums;
}

// Groups by an entry of a list: the first entry with the row's ID (as the
// list's cells name it), else "None".
template <typename Entry>
class ListGroups {
 public:
  // The index maps an entry's ID to its position in the list, with -1 for an ID that no entry has.
  // The sums get one slot more than the list has entries; that last slot is "None".
  ListGroups(const Array<Entry>& list, std::int32_t MV_RECORD::* field)
      : list_(list), field_(field), index_(Ids(list), Indices(list.count()), -1),
        sums_(static_cast<std::size_t>(list.count()) + 1) {}

  GroupTotals& Of(const MV_RECORD& r) {
    // With three entries there are four slots: a row whose ID is unknown gets -1 here and is
    // summed in slot 3.
    const std::int32_t index = index_[r.*field_];
    return sums_[index < 0 ? sums_.size() - 1 : static_cast<std::size_t>(index)];
  }

  // The groups with rows, in list order, then "None".
  void Emit(const CellTexts& texts, std::vector<ReportGroup>& groups) const {
    for (std::size_t i = 0; i < sums_.size(); ++i) {
      if (sums_[i].count == 0) continue;
      // The last slot has no list entry behind it, so its name must not be read from the list.
      const bool none = i + 1 == sums_.size();
      groups.push_back({none ? kNoGroupName : list_[static_cast<std::int32_t>(i)].name, Converted(texts, sums_[i])});
    }
  }

 private:
  static std::vector<std::int32_t> Indices(std::int32_t count) {
    std::vector<std::int32_t> indices(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) indices[static_cast<std::size_t>(i)] = i;
    return indices;
  }

  // Held by reference: the list must outlive the groups and keep its order, as the positions in
  // the index point into it.
  const Array<Entry>& list_;
  std::int32_t MV_RECORD::* field_;
  ById<std::int32_t> index_;
  std::vector<GroupTotals> sums_;
};

// Groups by the calendar month or year of the row's date; rows without a
// date go to "None".
class PeriodGroups {
 public:
  explicit PeriodGroups(bool by_year) : by_year_(by_year) {}

  GroupTotals& Of(const MV_RECORD& r) {
    // This test comes before the cached period is used, so the initial last_date_ of 0 can never
    // match a row.
    if (r.date == 0) return none_;
    // Rows of one date come together: their period is looked up once.
    if (last_ == nullptr || r.date != last_date_) {
      const pdb::CalendarDate d = pdb::DaysToDate(r.date);
      // The key for March 2024 is {2024, 3} by month and {2024, 0} by year. Keeping a pointer to
      // the value is sound because a std::map does not move its elements when others are inserted.
      last_ = &periods_[{d.year, by_year_ ? 0 : d.month}];
      last_date_ = r.date;
    }
    return *last_;
  }

  // The map iterates by year, then month, which puts the periods in date order whatever order the
  // rows came in. Undated rows follow at the end, if there are any.
  void Emit(const CellTexts& texts, std::vector<ReportGroup>& groups) const {
    char name[32];
    for (const auto& [period, sums] : periods_) {
      if (by_year_) {
        std::snprintf(name, sizeof name, "%04d", period.first);
      } else {
        std::snprintf(name, sizeof name, "%04d-%02d", period.first, period.second);
      }
      groups.push_back({name, Converted(texts, sums)});
    }
    if (none_.count > 0) groups.push_back({kNoGroupName, Converted(texts, none_)});
  }

 private:
  bool by_year_;
  std::map<std::pair<int, int>, GroupTotals> periods_;  // year and month (0 by year), in date order
  GroupTotals none_;
  GroupTotals* last_ = nullptr;
  std::int32_t last_date_ = 0;
};

// The running balance: the rows' amounts by date (rows of one date in
// data-set order), summed up in date order.
std::vector<BalancePoint> RunningBalance(const CellTexts& texts, std::vector<BalancePoint> amounts,
                                         double total) {
  // On the way in, a point's `balance` is the amount of a single row; in the result it is the sum
  // so far. The comparison looks at the date alone, so rows without a date, at 0, sort before the
  // dated ones.
  const auto earlier = [](const BalancePoint& a, const BalancePoint& b) { return a.date < b.date; };
  // Rows mostly come in date order already; sorting them anyway took a
  // third of this report's time.
  if (!std::is_sorted(amounts.begin(), amounts.end(), earlier)) {
    // The sort must be stable to keep rows of one date in data-set order, since the order of
    // adding doubles can change the last bits of a sum.
    std::stable_sort(amounts.begin(), amounts.end(), earlier);
  }
  std::vector<BalancePoint> points;
  double sum = 0;
  for (const BalancePoint& a : amounts) {
    sum += a.balance;
    // A new date opens a point, and later rows of that date overwrite its balance. Amounts 10 and
    // -3 on day 5 and 4 on day 7 give the points (5, 7) and (7, 11).
    if (points.empty() || points.back().date != a.date) points.push_back({a.date, 0});
    points.back().balance = sum;
  }
  // The last point is the balance itself: the same sum in the balance's
  // order, so that the two agree to the last bit even when the rows are not
  // in date order.
  if (!points.empty()) points.back().balance = total;
  // Conversion waits until the summing is done, so `total` must be passed in unconverted too.
  for (BalancePoint& p : points) p.balance = ConvertTotal(texts, p.balance);
  return points;
}

// Reads the currency and the date range from the report, so those must be filled in before the
// call.
std::vector<HeadingLine> Heading(const CellTexts& texts, const Report& report) {
  const MoneyData& data = texts.data();
  const ViewState& state = texts.state();
  const TextFormat& format = texts.format();
  QString account = QStringLiteral("All accounts");
  // An AccountId of -1 stands for all accounts, here and in the line about transfers below.
  if (state.AccountId != -1) {
    account.clear();
    format.AppendHandheldText(account, data.AccountName(state.AccountId));
  }
  QString dates = QStringLiteral("no dated transactions");
  if (report.first_date != 0) {
    dates.clear();
    format.AppendDateText(dates, report.first_date, false);
    AppendAscii(dates, " to ");
    format.AppendDateText(dates, report.last_date, false);
  }
  return {
      {QStringLiteral("Account"), account},
      {QStringLiteral("Filter"), state.FilterActive ? FilterWords(data, state) : QStringLiteral("Off")},
      {QStringLiteral("Currency"),
       report.currency.empty() ? QStringLiteral("the base currency, unconverted") : ShownCurrency(report)},
      {QStringLiteral("Dates"), dates},
      {QStringLiteral("Transfers"),
       state.AccountId == -1 ? QStringLiteral("count 0: across all accounts a transfer leaves one and enters another")
                             : QStringLiteral("count as money out of or into this account")},
  };
}

// `what`, then the currency the totals are in as `append_name` writes it: "Total (EUR)".
template <class Text, class AppendName>
Text WithCurrency(const Report& report, std::string_view what, AppendName append_name) {
  Text text;
  AppendAscii(text, what);
  // Without a balance currency the title stays bare, with no empty parentheses.
  if (report.currency.empty()) return text;
  AppendAscii(text, " (");
  append_name(text);
  AppendAscii(text, ")");
  return text;
}

// A figure column of the groups' table, after the group's name and count.
struct FigureColumn {
  const char* title;
  double GroupTotals::* figure;
};
// Columns 0 and 1 are the name and the count, so table column 2 shows entry 0 of the figure list.
constexpr std::size_t kFiguresFrom = 2;
constexpr FigureColumn kTotalOnly[] = {{"Total", &GroupTotals::total}};
// In the total's currency too, which its header names.
constexpr FigureColumn kClaimColumns[] = {{"Total", &GroupTotals::total},
                                          {"Billable", &GroupTotals::billable},
                                          {"With receipt", &GroupTotals::with_receipt},
                                          {"Without receipt", &GroupTotals::without_receipt}};
constexpr FigureColumn kInOutColumns[] = {
    {"Total", &GroupTotals::total}, {"Money in", &GroupTotals::money_in}, {"Money out", &GroupTotals::money_out}};

// The spans refer to the constant arrays above, so they stay valid for the whole run. Every list
// begins with the total, which ReportHeader relies on when it puts the currency in the first
// figure's title.
std::span<const FigureColumn> FigureColumns(ReportKind kind) {
  if (HasClaimTotals(kind)) return kClaimColumns;
  if (HasInOutColumns(kind)) return kInOutColumns;
  return kTotalOnly;
}

}  // namespace

const ReportKindNames& NamesOf(ReportKind kind) {
  for (const ReportKindNames& names : kReportKinds) {
    if (names.kind == kind) return names;
  }
  // A kind missing from the table falls back to the first entry, so a new ReportKind needs its own
  // line in kReportKinds.
  return kReportKinds[0];
}

std::optional<ReportKind> ReportKindNamed(std::string_view name) {
  for (const ReportKindNames& names : kReportKinds) {
    if (pdb::EqualsIgnoringCase(names.name, name)) return names.kind;
  }
  return std::nullopt;
}

Report MakeReport(const MoneyData& data, const ViewState& view_state, ReportKind kind) {
  ViewState state = view_state;
  // The change is made to a copy, so the caller's view keeps its mode.
  state.RepeatMode = false;
  const CellTexts texts(data, state);
  Report report{.kind = kind};
  report.title = kind == ReportKind::Balance ? QString::fromLatin1(NamesOf(kind).title)
                                             : QStringLiteral("Totals by ") + QString::fromLatin1(NamesOf(kind).name);
  if (state.BalanceCurrencyId != -1) report.currency = data.CurrencyName(state.BalanceCurrencyId);

  // The four list groupings and the periods are set up whatever the kind, but group_of sends rows
  // to just the one that `kind` selects; the others stay empty and are not emitted.
  ListGroups<MV_CAT> categories(data.categories, &MV_RECORD::category);
  ListGroups<MV_CAT> trips(data.trips, &MV_RECORD::trip);
  ListGroups<MV_CAT> projects(data.projects, &MV_RECORD::project);
  ListGroups<MV_ACC> accounts(data.accounts, &MV_RECORD::account);
  PeriodGroups periods(kind == ReportKind::Year);
  const auto group_of = [&](const MV_RECORD& r) -> GroupTotals* {
    switch (kind) {
      case ReportKind::Category: return &categories.Of(r);
      case ReportKind::Trip: return &trips.Of(r);
      case ReportKind::Project: return &projects.Of(r);
      case ReportKind::Account: return &accounts.Of(r);
      case ReportKind::Month:
      case ReportKind::Year: return &periods.Of(r);
      case ReportKind::Balance: break;
    }
    // Balance has no groups: the null pointer tells the loop below to add the row to the grand
    // total alone.
    return nullptr;
  };

  GroupTotals grand;
  std::vector<BalancePoint> amounts;  // by date, for the running balance
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    const RowClass c = texts.ClassifyRow(i);
    // Rows the account and filter leave out count nowhere, not even in the date range.
    if (c == RowClass::Hidden) continue;
    const MV_RECORD& r = data.records[i];
    const double amount = texts.RowAmount(i, c);
    Add(grand, r, amount);
    if (GroupTotals* group = group_of(r)) Add(*group, r, amount);
    if (kind == ReportKind::Balance) amounts.push_back({r.date, amount});
    if (r.date != 0) {
      // Here 0 means that no dated row has come yet, so the minimum needs the extra test; the
      // maximum can simply grow from 0.
      if (report.first_date == 0 || r.date < report.first_date) report.first_date = r.date;
      report.last_date = std::max(report.last_date, r.date);
    }
  }

  switch (kind) {
    case ReportKind::Category: categories.Emit(texts, report.groups); break;
    case ReportKind::Trip: trips.Emit(texts, report.groups); break;
    case ReportKind::Project: projects.Emit(texts, report.groups); break;
    case ReportKind::Account: accounts.Emit(texts, report.groups); break;
    case ReportKind::Month:
    case ReportKind::Year: periods.Emit(texts, report.groups); break;
    // The grand total is still the unconverted sum at this point, as RunningBalance expects: it
    // converts the points itself, the last one included.
    case ReportKind::Balance: report.balance = RunningBalance(texts, std::move(amounts), grand.total); break;
  }
  report.grand = Converted(texts, grand);
  // Comes last because the heading shows the currency and the dates gathered above.
  report.heading = Heading(texts, report);
  return report;
}

// Starts from every point and coarsens only while there are more than `max_lines`. Both steps
// start again from the full `points`, which must be in date order, as RunningBalance leaves them.
// The yearly result is returned even when it is still too long.
BalanceSummary BalanceAtPeriodEnds(const std::vector<BalancePoint>& points, std::size_t max_lines) {
  BalanceSummary summary{BalanceStep::Day, points};
  for (const BalanceStep step : {BalanceStep::Month, BalanceStep::Year}) {
    if (summary.points.size() <= max_lines) break;
    summary = {step, {}};
    int last_period = -1;
    for (const BalancePoint& p : points) {
      int period = -1;  // no date: a line of its own, as in the table
      if (p.date != 0) {
        const pdb::CalendarDate d = pdb::DaysToDate(p.date);
        // Counting months through the years keeps neighbours apart: December 2023 is 24288 and
        // January 2024 is 24289.
        period = step == BalanceStep::Month ? d.year * 12 + d.month : d.year;
      }
      // A later point of the same period replaces the earlier one, leaving the balance at the
      // period's end. The test for an empty list is needed because a first point without a date
      // has period -1, the same as the initial last_period, and there would be nothing to replace.
      if (!summary.points.empty() && period == last_period) {
        summary.points.back() = p;
      } else {
        summary.points.push_back(p);
      }
      last_period = period;
    }
  }
  return summary;
}

template <class Text>
std::vector<Text> ReportHeader(const Report& report, const TextFormat& format) {
  const auto title = [&](std::string_view what, bool in_currency) {
    if (in_currency) {
      return WithCurrency<Text>(report, what, [&](Text& text) { format.AppendHandheldText(text, report.currency); });
    }
    Text text;
    AppendAscii(text, what);
    return text;
  };
  if (report.kind == ReportKind::Balance) return {title("Date", false), title("Balance", true)};
  std::vector<Text> header = {title(NamesOf(report.kind).title, false), title("Count", false)};
  for (const FigureColumn& column : FigureColumns(report.kind)) {
    // True for the first figure column alone: a trip report in euros reads "Total (EUR)",
    // "Billable", "With receipt", "Without receipt".
    header.push_back(title(column.title, header.size() == kFiguresFrom));
  }
  return header;
}

std::size_t ReportLineCount(const Report& report) {
  // The groups, then the grand total.
  return report.kind == ReportKind::Balance ? report.balance.size() : report.groups.size() + 1;
}

std::size_t ReportColumnCount(const Report& report) {
  return report.kind == ReportKind::Balance ? 2 : kFiguresFrom + FigureColumns(report.kind).size();
}

// `line` must be below ReportLineCount and `column` below ReportColumnCount; neither is checked.
// The text is appended, so what `out` already holds stays.
template <class Text>
void AppendReportCell(Text& out, const Report& report, const TextFormat& format, std::size_t line,
                      std::size_t column) {
  if (report.kind == ReportKind::Balance) {
    const BalancePoint& p = report.balance[line];
    if (column == 0) return format.AppendDateText(out, p.date, false);
    return format.AppendAmountText(out, p.balance);
  }
  const bool grand = line == report.groups.size();
  const GroupTotals& t = grand ? report.grand : report.groups[line].totals;
  if (column == 0) {
    return format.AppendHandheldText(out, grand ? std::string_view(kGrandTotalName) : report.groups[line].name);
  }
  if (column == 1) return AppendAscii(out, std::to_string(t.count));
  // In a trip report column 3 becomes entry 1 of kClaimColumns, the billable sum.
  format.AppendAmountText(out, t.*FigureColumns(report.kind)[column - kFiguresFrom].figure);
}

template <class Text>
std::vector<Text> ReportLine(const Report& report, const TextFormat& format, std::size_t line) {
  std::vector<Text> cells(ReportColumnCount(report));
  for (std::size_t column = 0; column < cells.size(); ++column) {
    AppendReportCell(cells[column], report, format, line, column);
  }
  return cells;
}

template <class Text>
TextTable<Text> MakeReportTable(const Report& report, const TextFormat& format) {
  TextTable<Text> table{ReportHeader<Text>(report, format), {}};
  const std::size_t count = ReportLineCount(report);
  table.lines.reserve(count);
  for (std::size_t line = 0; line < count; ++line) table.lines.push_back(ReportLine<Text>(report, format, line));
  return table;
}

QString ShownCurrency(const Report& report) { return QStringFromCp1252(report.currency); }

QString InCurrency(const Report& report, std::string_view what) {
  return WithCurrency<QString>(report, what, [&](QString& text) { text += ShownCurrency(report); });
}

// The template bodies are in this source file while the header only declares them, so other
// sources link against these instantiations. Another text type would need its own set here.
template std::vector<std::string> ReportHeader(const Report&, const TextFormat&);
template std::vector<QString> ReportHeader(const Report&, const TextFormat&);
template void AppendReportCell(std::string&, const Report&, const TextFormat&, std::size_t, std::size_t);
template void AppendReportCell(QString&, const Report&, const TextFormat&, std::size_t, std::size_t);
template std::vector<std::string> ReportLine(const Report&, const TextFormat&, std::size_t);
template std::vector<QString> ReportLine(const Report&, const TextFormat&, std::size_t);
template ReportTable MakeReportTable(const Report&, const TextFormat&);
template ScreenTable MakeReportTable(const Report&, const TextFormat&);

}  // namespace viewer_view
