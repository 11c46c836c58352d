// The figures of a report worked out again from a backup's own records, as a
// reader of the handheld's tables would: which transactions a list shows,
// what each adds in which currency, grouped and summed. Nothing here calls
// the viewer's code, so the report tests compare two independent sums.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QDate>

#include "testing/fixtures.h"

namespace report_testing {

struct Selection {
  int account = -1;   // an account ID, or -1 for all accounts
  int currency = -1;  // the currency shown, or -1 for the list's own: the account's, the base for all
  // The filter; unset imposes no condition, 0 for a name means "without one".
  std::optional<int> category, trip, project;
  std::optional<bool> cleared, receipt, billable;
  std::optional<QDate> from, to;
};

struct Totals {
  int count = 0;
  double total = 0, billable = 0, with_receipt = 0, without_receipt = 0;
  double money_in = 0, money_out = 0;  // the rows that add, and those that take (below zero)
};

struct Group {
  std::string name;
  Totals totals;
};

struct Point {
  int date;  // days after 1 January 1904
  double balance;
};

struct Expected {
  std::vector<Group> groups;  // in list order (months and years in date order), "None" last
  Totals grand;
  std::vector<Point> balance;  // one per date with a row, in date order
  std::string currency;        // its name; empty when unconverted
};

// `by` is "category", "trip", "project", "account", "month", "year" or "balance".
Expected Recompute(const fixtures::SecondGenerationBackup& backup, const Selection& selection, const std::string& by);

}  // namespace report_testing
