/*
 * Turns the program's argument list into a checked `Options`, or into help, version or error text
 * with an outcome that says which. The parser finds the options and their raw values; small
 * readers then convert these one group at a time, each returning a `Problem` with the message for
 * the user, or nothing. Order matters, since later readers judge what earlier ones stored: the
 * report reader looks at the plain flags, the format reader at the flags and the report, and the
 * history reader, run last, at nearly all of them. The first problem in that order is the one
 * reported.
 */
#include "viewer/cli/options.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "viewer/export/ofx_export.h"
#include "viewer/view/text_encoding.h"

namespace viewer_cli {
namespace {

// The text passes through `QString::fromLatin1`, so it has to stay within Latin-1; UTF-8 bytes
// beyond ASCII would come out as wrong characters. The exit codes listed here repeat the constants
// in options.h and have to change with them.
const char kDescription[] =
    "Writes the transactions of a RUV backup folder as the viewer's export does: a quoted,\n"
    "comma-separated file with CR LF line ends; --format qif, ofx or ofx2 writes the same rows for\n"
    "a finance program instead. --balance prints the balance the viewer shows under the same list\n"
    "instead, --report its totals by category, trip, project, account, month or year (or the\n"
    "running balance) as CSV, --list what the folder holds. --changes lists, as CSV, what was added,\n"
    "edited and deleted since an earlier backup, history entry or OFX export; --history the syncs the\n"
    "conduit's history keeps, --history-transaction the life of one transaction across them.\n"
    "\n"
    "Exit codes: 0 success, 1 the folder could not be loaded or the output not written,\n"
    "2 bad usage, a name the folder does not have or that several entries share (#ID chooses\n"
    "by ID), or an output that is one of the database files read, 3 the output was written\n"
    "but without transactions whose amount is not a number or infinite, which QIF and OFX\n"
    "cannot hold (standard error names each).";

// Holds the Qt parser together with the option objects, which serve later as typed keys for
// `isSet` and `value`, so no option name is spelled twice. `parser` has to stay the first member:
// members are initialised in declaration order, and `help` and `version` already call it.
struct Parser {
  QCommandLineParser parser;
  QCommandLineOption help = parser.addHelpOption();
  QCommandLineOption version = parser.addVersionOption();
  QCommandLineOption generation{"generation", "Read the first (1) or current (2) generation's files.", "1|2"};
  QCommandLineOption output{{"o", "output"}, "Write to FILE instead of standard output.", "FILE"};
  QCommandLineOption account{"account", "The account whose list is exported (default: all accounts).", "NAME"};
  QCommandLineOption repeating{"repeating", "The repeating transactions, with the repeat export columns."};
  QCommandLineOption columns{"columns", "Comma-separated column titles (default: the export's default list).",
                             "LIST"};
  QCommandLineOption category{"category", "Only this category; \"none\" for none.", "NAME"};
  QCommandLineOption project{"project", "Only this project; \"none\" for none.", "NAME"};
  QCommandLineOption trip{"trip", "Only this trip; \"none\" for none.", "NAME"};
  QCommandLineOption cleared{"cleared", "Only cleared (yes) or not cleared (no) transactions.", "yes|no"};
  QCommandLineOption receipt{"receipt", "Only transactions with (yes) or without (no) the receipt mark.",
                             "yes|no"};
  QCommandLineOption billable{"billable", "Only billable (yes) or not billable (no) transactions.", "yes|no"};
  QCommandLineOption from{"from", "Only transactions on or after DATE (YYYY-MM-DD).", "DATE"};
  QCommandLineOption to{"to", "Only transactions on or before DATE (YYYY-MM-DD).", "DATE"};
  QCommandLineOption precision{"precision", "Decimals of amounts and rates, 0 to 18 (default 1).", "N"};
  QCommandLineOption delimiter{"delimiter", "The character that replaces a note's line breaks (default |).", "C"};
  QCommandLineOption locale{"locale", "Locale of dates and the decimal separator (default: yours).", "NAME"};
  // The default value given here shows up in the help only. `Value` reports an absent option as
  // nothing, so what applies without `--dates` is the initial value in `Options`.
  QCommandLineOption dates{"dates",
                           "locale (the locale's short dates, the default) or iso (YYYY-MM-DD, which spreadsheets "
                           "and ledgers read without guessing a two-digit year's century).",
                           "locale|iso", "locale"};
  QCommandLineOption utf8{"utf8", "Write texts as UTF-8 instead of the handheld's Windows-1252 bytes."};
  QCommandLineOption balance{"balance", "Print the balance of the list instead of exporting it."};
  QCommandLineOption report{"report",
                            "Write the list's totals by KIND as CSV (category, trip, project, account, month or "
                            "year), or its running balance (balance).",
                            "KIND"};
  QCommandLineOption currency{"currency", "With --balance or --report: the currency to show it in.", "NAME"};
  QCommandLineOption list{"list", "Print the accounts, currencies, categories, trips, projects and the base currency."};
  // Unlike the other defaults here, "csv" is really read: `FormatOptions` takes the value without
  // asking whether the option was set.
  QCommandLineOption format{"format",
                            "csv (the viewer's export), qif, ofx or ofx2 (each account's list for a finance program; "
                            "precision 2 unless given). ofx is OFX 1.0.2 in UTF-8, as libofx, ofxparse and "
                            "ledger-autosync read it; ofx2 is OFX 2.2, XML.",
                            "csv|qif|ofx|ofx2", "csv"};
  QCommandLineOption currency_default{
      "currency-default",
      "With --format ofx or ofx2: the currency code of accounts whose currency has none (default USD).", "CODE"};
  // Read with `values()`, so each occurrence on the command line counts, where the single-valued
  // options keep the last one given.
  QCommandLineOption currency_code{
      "currency-code",
      "With --format ofx or ofx2: the ISO 4217 CODE of the currency NAME (or #ID), for a name that is none; "
      "may be given for several currencies.",
      "NAME=CODE"};
  QCommandLineOption changes{"changes",
                             "Write as CSV (Change, ID, Date, Description, Field, Old, New) what was added, edited "
                             "and deleted in FOLDER since SINCE: an earlier backup folder, an entry of the "
                             "history, or an OFX export of this program. FOLDER defaults to the backup folder "
                             "beside the history that holds SINCE.",
                             "SINCE"};
  QCommandLineOption since{"since",
                           "With --format qif, ofx or ofx2: only the transactions added since SINCE (as "
                           "--changes takes it); the edits and deletions an importer cannot apply go to stderr.",
                           "SINCE"};
  QCommandLineOption history{"history",
                             "List, as CSV, the syncs the conduit's history of FOLDER keeps (a user folder, its "
                             "backup or history folder): time, entry, transactions, deleted ones, dump."};
  QCommandLineOption history_transaction{
      "history-transaction", "Write, as CSV, the life of the transaction with ID across the history's syncs.", "ID"};
  QCommandLineOption transfers{"transfers",
                               "With --format qif: a transfer between accounts of one currency in both accounts "
                               "(both, the default) or only in the account whose record it is (once), for "
                               "programs that book the other side themselves.",
                               "both|once", "both"};

  // An option has to be in this list as well as declared above; one left out would be an unknown
  // option to `parse`.
  Parser() {
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    parser.addPositionalArgument("FOLDER", "The backup folder.");
    parser.addOptions({generation, output, account, repeating, columns, category, project, trip, cleared, receipt,
                       billable, from, to, precision, delimiter, locale, dates, utf8, balance, report, currency, list,
                       format, currency_default, currency_code, transfers, changes, since, history,
                       history_transaction});
  }
};

// Keeps an absent option apart from one given with an empty value, which `value()` alone returns
// as the same empty string. For an option given twice, the last value wins.
std::optional<QString> Value(const QCommandLineParser& parser, const QCommandLineOption& option) {
  if (!parser.isSet(option)) return std::nullopt;
  return parser.value(option);
}

// Fills one option's field, or says what is wrong with its value.
using Problem = std::optional<QString>;

// Three states come out of this: `into` stays empty when the option is absent, which means no
// filter, and otherwise holds true or false. Case is ignored, so "YES" counts as yes.
Problem YesNo(const QCommandLineParser& parser, const QCommandLineOption& option, std::optional<bool>& into) {
  const auto value = Value(parser, option);
  if (!value) return std::nullopt;
  if (value->compare("yes", Qt::CaseInsensitive) == 0) {
    into = true;
  } else if (value->compare("no", Qt::CaseInsensitive) == 0) {
    into = false;
  } else {
    // The two-argument `arg` fills both places in one pass, so a "%1" typed by the user is shown
    // as it is and not replaced in turn.
    return QString("--%1 takes yes or no, not \"%2\"").arg(option.names().first(), *value);
  }
  return std::nullopt;
}

// Exactly YYYY-MM-DD: Qt's ISO form would take what follows the day as well.
bool IsIsoDateForm(const QString& text) {
  // "2024-03-05" has 10 characters with dashes at positions 4 and 7; "2024-3-5" has 8 and is
  // refused, as is a date with a time after it.
  if (text.size() != 10) return false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? text[i] != u'-' : (text[i] < u'0' || text[i] > u'9')) return false;
  }
  return true;
}

// Two checks are needed: the form check admits "2024-02-30", which `fromString` then turns into an
// invalid date. Both failures end in the same message, because a text of the wrong form is given
// an invalid `QDate` too.
Problem Date(const QCommandLineParser& parser, const QCommandLineOption& option, std::optional<QDate>& into) {
  const auto value = Value(parser, option);
  if (!value) return std::nullopt;
  const QDate date = IsIsoDateForm(*value) ? QDate::fromString(*value, Qt::ISODate) : QDate();
  if (!date.isValid()) return QString("--%1 takes a date as YYYY-MM-DD, not \"%2\"").arg(option.names().first(), *value);
  // The handheld's days start there; the day before would be "no date" to the filter.
  if (date < QDate(1904, 1, 1)) {
    return QString("--%1 takes a date from 1904-01-01 on, not \"%2\"").arg(option.names().first(), *value);
  }
  into = date;
  return std::nullopt;
}

// Reads the options whose values need converting. Absent ones leave the defaults of `Options`
// alone, which `FormatOptions` and `HistoryOptions` rely on when they raise the precision
// afterwards.
Problem Numbers(const Parser& p, Options& o) {
  if (const auto value = Value(p.parser, p.generation)) {
    // Comparing the text itself also refuses "01" or "+2", and leaves `toInt` nothing it could
    // fail on.
    if (*value != "1" && *value != "2") return QString("--generation takes 1 or 2, not \"%1\"").arg(*value);
    o.generation = value->toInt();
  }
  if (const auto value = Value(p.parser, p.precision)) {
    bool ok = false;
    o.precision = value->toInt(&ok);
    if (!ok) return QString("--precision takes a whole number, not \"%1\"").arg(*value);
  }
  if (const auto value = Value(p.parser, p.delimiter)) {
    const std::string byte = viewer_view::Cp1252FromQString(*value);
    // The size counts UTF-16 units, so a character outside the basic plane, such as an emoji, has
    // 2 and is refused here. A "?" that the user did not type is taken as the mark of a character
    // the code page lacks.
    if (value->size() > 1 || (byte == "?" && *value != "?")) {
      return QString("--delimiter takes one character of Windows-1252, not \"%1\"").arg(*value);
    }
    // The cast through `signed char` keeps the byte's sign: "|" is 124, but the broken bar, byte
    // 0xA6, becomes -90 and not 166. An empty value gives 0, for no delimiter.
    o.delimiter = byte.empty() ? 0 : static_cast<signed char>(byte[0]);
  }
  if (const auto value = Value(p.parser, p.dates)) {
    if (value->compare("iso", Qt::CaseInsensitive) == 0) {
      o.dates = viewer_view::DateForm::kIso;
    } else if (value->compare("locale", Qt::CaseInsensitive) != 0) {
      // "locale" needs no assignment, as the field already starts as `kLocale`.
      return QString("--dates takes locale or iso, not \"%1\"").arg(*value);
    }
  }
  if (const auto value = Value(p.parser, p.locale)) {
    o.locale = QLocale(*value);
    // `QLocale` reports no error for a name it does not know but falls back to the C locale.
    // Getting "C" without having asked for it is therefore the sign of an unknown name.
    if (o.locale.name() == "C" && value->compare("C", Qt::CaseInsensitive) != 0) {
      return QString("unknown locale \"%1\"").arg(*value);
    }
  }
  return std::nullopt;
}

// --format and what goes with it; after the other options are read.
Problem FormatOptions(const Parser& p, Options& o) {
  // Lower-cased for the comparisons below; the message for an unknown format reads the option
  // again to show it as typed. Without `--format` this is "csv", which matches no branch and
  // leaves `o.format` at its default.
  const QString format = p.parser.value(p.format).toLower();
  if (format == "qif") {
    o.format = Format::Qif;
  } else if (format == "ofx") {
    o.format = Format::Ofx;
  } else if (format == "ofx2") {
    o.format = Format::Ofx2;
  } else if (format != "csv") {
    return QString("--format takes csv, qif, ofx or ofx2, not \"%1\"").arg(p.parser.value(p.format));
  }
  if (const auto transfers = Value(p.parser, p.transfers)) {
    // Tested before the value, so even `--transfers both`, which changes nothing, is refused with
    // another format.
    if (o.format != Format::Qif) return QString("--transfers goes with --format qif");
    if (transfers->compare("once", Qt::CaseInsensitive) == 0) {
      o.transfers_once = true;
    } else if (transfers->compare("both", Qt::CaseInsensitive) != 0) {
      return QString("--transfers takes both or once, not \"%1\"").arg(*transfers);
    }
  }
  if (const auto code = Value(p.parser, p.currency_default)) {
    if (o.format != Format::Ofx && o.format != Format::Ofx2) {
      return QString("--currency-default goes with --format ofx or ofx2");
    }
    // The code is checked and stored just as typed, without a change of case here.
    if (!viewer_export::IsCurrencyCode(code->toStdString())) {
      return QString("--currency-default takes a three-letter code such as USD, not \"%1\"").arg(*code);
    }
    o.currency_default = *code;
  }
  for (const QString& value : p.parser.values(p.currency_code)) {
    if (o.format != Format::Ofx && o.format != Format::Ofx2) return QString("--currency-code goes with --format ofx or ofx2");
    // The last "=" divides the value, so a currency name may contain one itself: "A=B=EUR" gives
    // the name "A=B" and the code "EUR".
    const qsizetype equals = value.lastIndexOf('=');
    const QString code = equals < 0 ? QString() : value.mid(equals + 1);
    // A position of 0 means an empty name, as in "=EUR", and -1 means no "=" at all.
    if (equals <= 0 || !viewer_export::IsCurrencyCode(code.toStdString())) {
      return QString("--currency-code takes NAME=CODE with a three-letter code such as Euro=EUR, not \"%1\"").arg(value);
    }
    // Pairs are kept in the order given, and a repeated name is added again, not merged.
    o.currency_codes.emplace_back(value.left(equals), code);
  }
  // The refusals and the higher precision below concern the finance formats only; CSV accepts
  // those options and keeps 1 decimal by default.
  if (o.format == Format::Csv) return std::nullopt;
  // `--dates` is tested with `isSet` because its field always holds some value; this way `--dates
  // locale` is refused as well. The other entries rest on fields that `Fill` and `Report` have to
  // set beforehand.
  for (const auto& [refused, name] : {std::pair(o.repeating, "--repeating"), std::pair(o.columns.has_value(), "--columns"),
                                      std::pair(o.balance, "--balance"), std::pair(o.list, "--list"),
                                      std::pair(o.report.has_value(), "--report"),
                                      std::pair(p.parser.isSet(p.dates), "--dates")}) {
    if (refused) return QString("--format %1 does not take %2").arg(format, name);
  }
  // Asks the parser and not the field, since an explicit `--precision 1` leaves the same value as
  // the default and has to stand.
  if (!p.parser.isSet(p.precision)) o.precision = 2;
  return std::nullopt;
}

// --report KIND: after the options it excludes are read.
Problem Report(const Parser& p, Options& o) {
  const auto kind = Value(p.parser, p.report);
  if (!kind) return std::nullopt;
  o.report = viewer_view::ReportKindNamed(kind->toStdString());
  if (!o.report) {
    return QString("--report takes category, trip, project, account, month, year or balance, not \"%1\"").arg(*kind);
  }
  for (const auto& [refused, name] : {std::pair(o.balance, "--balance"), std::pair(o.list, "--list"),
                                      std::pair(o.repeating, "--repeating"),
                                      std::pair(o.columns.has_value(), "--columns")}) {
    if (refused) return QString("--report does not take %1").arg(name);
  }
  return std::nullopt;
}

// The time $SOURCE_DATE_EPOCH gives in seconds after 1970, when set: digits
// alone, up to the last second of 9999, which the formats' dates can hold.
Problem ExportTime(Options& o) {
  const QByteArray epoch = qgetenv("SOURCE_DATE_EPOCH");
  if (epoch.isEmpty()) return std::nullopt;
  constexpr qint64 kLast = 253402300799;  // 9999-12-31 23:59:59 UTC
  // The largest accepted number has 12 digits, so the length limit loses no valid plain number and
  // keeps `toLongLong` clear of overflow. Only digits pass, so a sign, a space or a fraction is
  // refused.
  const bool digits = epoch.size() <= 12 && std::all_of(epoch.begin(), epoch.end(), [](char c) { return c >= '0' && c <= '9'; });
  // -1 stands for text that is not plain digits and leads to the same message as a number out of
  // range. "1700000000", for example, passes and gives 2023-11-14 22:13:20 UTC.
  const qint64 seconds = digits ? epoch.toLongLong() : -1;
  if (seconds < 0 || seconds > kLast) {
    return QString("SOURCE_DATE_EPOCH takes the seconds since 1970 in digits, up to %1 (9999-12-31), not \"%2\"")
        .arg(kLast)
        .arg(QString::fromLocal8Bit(epoch));
  }
  o.export_time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
  return std::nullopt;
}

// --changes, --since, --history and --history-transaction: after the options they exclude are read.
Problem HistoryOptions(const Parser& p, Options& o) {
  const QCommandLineParser& parser = p.parser;
  o.changes = Value(parser, p.changes);
  o.since = Value(parser, p.since);
  o.history = parser.isSet(p.history);
  o.history_transaction = Value(parser, p.history_transaction);
  const std::pair<bool, const char*> commands[] = {{o.changes.has_value(), "--changes"},
                                                   {o.history, "--history"},
                                                   {o.history_transaction.has_value(), "--history-transaction"}};
  // Finds the first command given, in table order and not in the order typed. The messages below
  // name it first, and an end iterator means that this is an ordinary export, balance, report or
  // list.
  const auto command = std::find_if(std::begin(commands), std::end(commands), [](const auto& c) { return c.first; });
  // Placed before the return for ordinary runs, because `--since` belongs to an export and not to
  // one of the three commands.
  if (o.since && o.format == Format::Csv) return QString("--since goes with --format qif, ofx or ofx2");
  if (command == std::end(commands)) return std::nullopt;
  // Each lists every transaction, as CSV of its own.
  const std::pair<bool, const char*> refused[] = {
      {o.balance, "--balance"},         {o.list, "--list"},
      {o.report.has_value(), "--report"}, {o.repeating, "--repeating"},
      {o.columns.has_value(), "--columns"}, {parser.isSet(p.format), "--format"},
      {o.since.has_value(), "--since"},   {o.account.has_value(), "--account"},
      {o.category.has_value(), "--category"}, {o.project.has_value(), "--project"},
      {o.trip.has_value(), "--trip"},     {o.cleared.has_value(), "--cleared"},
      {o.receipt.has_value(), "--receipt"}, {o.billable.has_value(), "--billable"},
      {o.from.has_value(), "--from"},     {o.to.has_value(), "--to"}};
  for (const auto& c : commands) {
    // The addresses are compared, so the command found above does not clash with itself; any other
    // entry that is set does. `--history-transaction 5 --changes old` is reported as "--changes
    // and --history-transaction".
    if (c.first && &c != command) return QString("%1 and %2 exclude each other").arg(command->second, c.second);
  }
  // `--currency`, `--transfers` and the two currency code options need no entry: each is accepted
  // only with `--balance`, `--report` or `--format`, and those are refused here.
  for (const auto& [set, name] : refused) {
    if (set) return QString("%1 does not take %2").arg(command->second, name);
  }
  if (!parser.isSet(p.precision)) o.precision = 2;
  return std::nullopt;
}

// Copies the plain values first, then runs the readers that convert or compare. On a problem `o`
// stays partly filled, so it is of use only when nothing is returned.
Problem Fill(const Parser& p, Options& o) {
  const QCommandLineParser& parser = p.parser;
  const QStringList folders = parser.positionalArguments();
  if (folders.size() > 1) return QString("more than one FOLDER given");
  if (folders.empty() && !parser.isSet(p.changes)) return QString("no FOLDER given");
  // `value(0)` gives an empty string for an empty list, where indexing would be out of range. That
  // happens with `--changes` alone.
  o.folder = folders.value(0);
  o.output = parser.value(p.output);
  // An empty `output` means standard output further on, so an explicitly empty name, say from an
  // unset shell variable, is refused here and does not silently print to the terminal.
  if (parser.isSet(p.output) && o.output.isEmpty()) {
    return QString("-o takes a file name (\"-\" for the standard output), not an empty one");
  }
  o.account = Value(parser, p.account);
  o.repeating = parser.isSet(p.repeating);
  o.columns = Value(parser, p.columns);
  o.category = Value(parser, p.category);
  o.project = Value(parser, p.project);
  o.trip = Value(parser, p.trip);
  o.utf8 = parser.isSet(p.utf8);
  o.balance = parser.isSet(p.balance);
  o.currency = Value(parser, p.currency);
  o.list = parser.isSet(p.list);
  if (o.balance && o.list) return QString("--balance and --list exclude each other");
  // Needs balance, list, repeating and columns from the lines above, and supplies `o.report` for
  // the currency check that follows.
  if (const Problem problem = Report(p, o)) return problem;
  if (o.currency && !o.balance && !o.report) return QString("--currency goes with --balance or --report");
  // The braces evaluate all the calls from left to right before the loop looks at the first
  // result. A failed reader thus does not stop the later ones, but its message is the one
  // returned. `Numbers` has to stay ahead of `FormatOptions`.
  for (const Problem& problem :
       {YesNo(parser, p.cleared, o.cleared), YesNo(parser, p.receipt, o.receipt),
        YesNo(parser, p.billable, o.billable), Date(parser, p.from, o.from), Date(parser, p.to, o.to),
        Numbers(p, o), FormatOptions(p, o), ExportTime(o)}) {
    if (problem) return problem;
  }
  return HistoryOptions(p, o);
}

}  // namespace

// The first argument is taken as the program's name, as `QCommandLineParser::parse` expects.
// Unlike `process`, `parse` neither prints nor exits, so help, version and errors go back to the
// caller as text.
ParsedCommandLine ParseCommandLine(const QStringList& arguments) {
  Parser p;
  // Starts as bad usage, so the early returns on errors need to set only the text; the outcome
  // becomes `Run` after every check has passed.
  ParsedCommandLine result{ParsedCommandLine::Outcome::BadUsage, {}, {}};
  if (!p.parser.parse(arguments)) {
    result.text = p.parser.errorText();
    return result;
  }
  // Answered before `Fill`, so `--help` works without a folder or next to a bad value such as
  // `--format xyz`. An unknown option still comes first, as a parse error.
  if (p.parser.isSet(p.help)) return {ParsedCommandLine::Outcome::Help, {}, p.parser.helpText()};
  if (p.parser.isSet(p.version)) {
    return {ParsedCommandLine::Outcome::Version, {},
            QCoreApplication::applicationName() + " " + QCoreApplication::applicationVersion() + "\n"};
  }
  if (const Problem problem = Fill(p, result.options)) {
    result.text = *problem;
    return result;
  }
  result.outcome = ParsedCommandLine::Outcome::Run;
  return result;
}

}  // namespace viewer_cli
