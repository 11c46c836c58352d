// ruvexport's command line, read with QCommandLineParser.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "viewer/view/report.h"
#include "viewer/view/view_state.h"

namespace viewer_cli {

// Exit codes.
inline constexpr int kSuccess = 0;
inline constexpr int kFailed = 1;    // the load or the output failed
inline constexpr int kBadUsage = 2;  // bad options, or a name the data set does not have
inline constexpr int kLeftOut = 3;   // the output written, without transactions it cannot hold

enum class Format { Csv, Qif, Ofx, Ofx2 };

struct Options {
  QString folder;  // paths keep bytes that are not UTF-8 (viewer/view/path_bytes.h); empty only with --changes
  Format format = Format::Csv;
  QString currency_default = "USD";  // with Format::Ofx and Ofx2: the currency of accounts without a code
  std::vector<std::pair<QString, QString>> currency_codes;  // with Format::Ofx and Ofx2: NAME, CODE
  bool transfers_once = false;       // with Format::Qif: each linked transfer only in its record's account
  std::optional<std::int32_t> generation;  // 1 or 2; detected when absent
  QString output;                          // empty: standard output
  std::optional<QString> account;
  bool repeating = false;
  std::optional<QString> columns;
  std::optional<QString> category, project, trip;
  std::optional<bool> cleared, receipt, billable;
  std::optional<QDate> from, to;
  std::int32_t precision = 1;  // 2 for QIF and OFX unless given
  std::int32_t delimiter = '|';  // a handheld byte, sign-extended as the viewer keeps it; 0 none
  QLocale locale;
  viewer_view::DateForm dates = viewer_view::DateForm::kLocale;
  bool utf8 = false;
  bool balance = false;
  std::optional<viewer_view::ReportKind> report;  // the totals (or the running balance) as CSV
  std::optional<QString> currency;
  bool list = false;
  // --changes SINCE [FOLDER]: what changed since SINCE; FOLDER may then be left out.
  std::optional<QString> changes;
  // --since SINCE with --format qif, ofx or ofx2: only what was added since.
  std::optional<QString> since;
  bool history = false;                      // the history's syncs
  std::optional<QString> history_transaction;  // the life of the transaction with this ID
  // The export's own time (OFX's DTSERVER) when $SOURCE_DATE_EPOCH gives
  // it; else the backup's, so that an export can be made again byte for byte.
  std::optional<QDateTime> export_time;
};

struct ParsedCommandLine {
  enum class Outcome { Run, Help, Version, BadUsage } outcome;
  Options options;
  QString text;  // the help, the version or what is wrong
};

ParsedCommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace viewer_cli
