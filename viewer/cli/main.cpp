// ruvexport [options] FOLDER: the viewer's export, balance and inventory of
// a backup folder from the command line, computed by the viewer's own code.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <QCoreApplication>

#include "formats/backup/backup_file.h"
#include "formats/backup/backup_lock.h"
#include "viewer/export/export_list.h"
#include "viewer/export/one_line.h"
#include "viewer/export/ofx_export.h"
#include "viewer/export/qif_export.h"
#include "viewer/export/report_csv.h"
#include "formats/pdb/database_files.h"
#include "safe_write/atomic_file.h"
#include "viewer/view/path_bytes.h"
#include "viewer/cli/export_notes.h"
#include "viewer/changes/history.h"
#include "viewer/cli/history_commands.h"
#include "viewer/cli/inventory.h"
#include "viewer/cli/options.h"
#include "viewer/cli/output_guard.h"
#include "viewer/cli/output_target.h"
#include "viewer/cli/selection.h"
#include "viewer/view/text_format.h"
#include "viewer/view/transaction_list.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using namespace viewer_cli;
using viewer_view::ArgumentsKeepingBytes;
using viewer_view::MessageBytes;
using viewer_view::PathOfText;
using viewer_view::TextKeepingBytes;

// The data layer's texts break lines with CR LF; a terminal wants its own.
QString PlatformLineBreaks(QString text) {
#ifndef _WIN32
  text.replace("\r\n", "\n");
#endif
  return text;
}

void Warn(const QString& text) {
  const std::string bytes = MessageBytes("ruvexport: " + PlatformLineBreaks(text) + "\n");
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

int Fail(int code, const QString& text) {
  Warn(text);
  return code;
}

// Descriptors the command line may name as the output (-o /dev/fd/3), and
// whether each was open when the program started: known before anything
// opens a file, which could then take its number.
std::vector<std::pair<int, bool>> descriptors_at_start;
// The file open as standard output when the program started, by identity.
std::optional<FileIdentity> standard_output_at_start;

bool IsOpen(int fd) {
#ifdef _WIN32
  return _get_osfhandle(fd) != -1;
#else
  return fcntl(fd, F_GETFD) != -1;
#endif
}

void NoteDescriptorsAtStart(int argc, char** argv) {
  descriptors_at_start.emplace_back(1, IsOpen(1));
  standard_output_at_start = IdentityOfDescriptor(1);
  // The option's value, in each of its forms: "-o V", "-oV", "--output=V".
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const std::size_t equals = argument.find('=');
    for (const std::string_view value : {argument, argument.substr(equals == std::string_view::npos ? 0 : equals + 1),
                                         argument.substr(argument.starts_with("-o") ? 2 : 0)}) {
      if (const auto fd = DescriptorBehind(std::string(value))) descriptors_at_start.emplace_back(*fd, IsOpen(*fd));
    }
  }
}

bool WasOpenAtStart(int fd) {
  for (const auto& [number, open] : descriptors_at_start) {
    if (number == fd) return open;
  }
  return false;
}

// Where the output goes: a descriptor (standard output, or one named by
// -o), written as it is, or a file, replaced once complete.
struct Output {
  std::optional<int> descriptor;
  std::filesystem::path file;
  QString name;  // as given; empty for standard output
};

Output OutputOf(const Options& o) {
  if (o.output.isEmpty()) return {1, {}, {}};
  const std::filesystem::path path = PathOfText(o.output);
  if (const auto fd = DescriptorBehind(path)) return {*fd, {}, o.output};
  // Another name of the standard output's file (fdlink/1, /proc/thread-self/fd/1,
  // the file of ">> file"): replaced, it would lose what the shell's
  // redirection keeps.
  if (standard_output_at_start && IdentityOfFile(path) == standard_output_at_start) return {1, {}, o.output};
  return {std::nullopt, path, o.output};
}

int CouldNotWrite(const Output& output, const QString& reason) {
  if (output.descriptor == 1) return Fail(kFailed, "could not write the output: " + reason);
  return Fail(kFailed, QString("Could not write file\n%1\n%2").arg(output.name, reason));
}

// A replaced file's other names keep what it held: worth a word.
void TellPartedLinks(const Output& output, bool parted) {
  if (parted) {
    Warn(QString("%1 had other hard links, which keep its old content; it is a file of its own now").arg(output.name));
  }
}

// Writes to a descriptor until the first failure, which Finish reports.
class DescriptorWriter {
 public:
  explicit DescriptorWriter(const Output& output)
      : output_(output), error_(WasOpenAtStart(*output.descriptor) ? 0 : EBADF) {}

  bool Write(std::string_view bytes) {
    if (error_ == 0) error_ = WriteToDescriptor(*output_.descriptor, bytes);
    return error_ == 0;
  }

  int Finish() const {
    if (error_ == 0) return kSuccess;
    if (error_ == EBADF && output_.descriptor == 1 && !WasOpenAtStart(1)) {
      return CouldNotWrite(output_, "the standard output is closed");
    }
    return CouldNotWrite(output_, TextKeepingBytes(std::strerror(error_)));
  }

 private:
  const Output& output_;
  int error_;
};

// A text result (the balance, the inventory, the help) to its destination.
int WriteText(const Output& output, const std::string& text) {
  if (output.descriptor) {
    DescriptorWriter writer(output);
    writer.Write(text);
    return writer.Finish();
  }
  safe_write::AtomicFile file(output.file);
  if (!file.Write(text) || !file.Commit()) return CouldNotWrite(output, TextKeepingBytes(file.reason()));
  TellPartedLinks(output, file.parted_links());
  return kSuccess;
}

std::int32_t Generation(const Options& o) {
  if (o.generation) return *o.generation;
  const std::filesystem::path folder = PathOfText(o.folder);
  std::error_code ignored;
  if (std::filesystem::exists(pdb::FindDatabaseFile(folder, backup::kRegularFile), ignored)) return 2;
  if (std::filesystem::exists(pdb::FindDatabaseFile(folder, backup::kFirstTransactionFile), ignored)) {
    return 1;
  }
  return 2;  // the load then names the current generation's file it misses
}

// The currency of the balance and the report: the list's own (as FillList
// resets it), or --currency. Returns what is wrong with --currency.
QString ChooseCurrency(const Options& o, const MoneyData& data, viewer_view::ViewState& state) {
  state.BalanceCurrencyId = viewer_view::ResetBalanceCurrency(data, state.AccountId).balance_currency_id;
  return o.currency ? FindCurrency(data, *o.currency, state.BalanceCurrencyId) : QString();
}

int PrintBalance(const Options& o, const MoneyData& data, const viewer_view::ViewState& state) {
  const viewer_view::Balance balance = viewer_view::UpdateBalance(data, state);
  std::string line = balance.text;
  if (balance.available && state.BalanceCurrencyId != -1) {
    line += ' ';
    line += viewer_view::HandheldText(data.CurrencyName(state.BalanceCurrencyId), state.encoding);
  }
  return WriteText(OutputOf(o), line + "\n");
}

// Runs `write` on a sink to the output: a file replaced once complete, or a descriptor.
int WriteFile(const Output& output, const std::function<bool(const viewer_export::ExportSink&)>& write) {
  if (!output.descriptor) {
    bool parted = false;
    const outcome::Result<> exported = viewer_export::ExportToFile(output.file, write, &parted);
    const int code = exported ? kSuccess : CouldNotWrite(output, TextKeepingBytes(exported.failure().message));
    TellPartedLinks(output, parted);
    return code;
  }
  DescriptorWriter writer(output);
  write([&](std::string_view bytes) { return writer.Write(bytes); });
  return writer.Finish();
}

int Export(const Options& o, const MoneyData& data, const viewer_view::ViewState& state,
           const viewer_view::ColumnList& columns) {
  const viewer_export::QifOptions qif{o.transfers_once ? viewer_export::TransferRows::kOnce
                                                       : viewer_export::TransferRows::kBoth};
  viewer_export::OfxOptions ofx{
      o.format == Format::Ofx2 ? viewer_export::OfxForm::kXml : viewer_export::OfxForm::kSgml,
      o.currency_default.toStdString(), o.export_time.value_or(QDateTime()), {}};
  if (!o.export_time) {
    if (const auto seconds = backup::BackupTime(PathOfText(o.folder), Generation(o))) {
      ofx.server_time = QDateTime::fromSecsSinceEpoch(*seconds, Qt::UTC);
    }
  }
  if (const QString problem = CurrencyCodes(o, data, ofx.currency_codes); !problem.isEmpty()) {
    return Fail(kBadUsage, problem);
  }
  viewer_export::ExportSummary summary;
  const auto write = [&](const viewer_export::ExportSink& sink) {
    if (o.report) {
      const viewer_view::Report report = viewer_view::MakeReport(data, state, *o.report);
      return viewer_export::WriteReportCsv(report, viewer_view::TextFormat(state), sink);
    }
    summary = {};
    switch (o.format) {
      case Format::Qif:
        return viewer_export::WriteQif(data, state, sink, qif, &summary);
      case Format::Ofx:
      case Format::Ofx2:
        return viewer_export::WriteOfx(data, state, sink, ofx, &summary);
      case Format::Csv:
        break;
    }
    return viewer_export::WriteExport(data, state, columns, sink);
  };
  const int code = WriteFile(OutputOf(o), write);
  if (code != kSuccess || o.format == Format::Csv || o.report) return code;
  for (const QString& note : ExportNotes(summary, o.currency_default)) Warn(note);
  return summary.left_out.empty() ? kSuccess : kLeftOut;
}

// --changes, --history, --history-transaction: a table as CSV, a note on stderr.
int WriteTable(const Options& o) {
  const TableOrProblem command = RunTableCommand(o);
  if (!command.result) return Fail(command.code, command.problem);
  const int code = WriteFile(OutputOf(o), [&](const viewer_export::ExportSink& sink) {
    return viewer_export::WriteReportCsv(command.result->table, sink);
  });
  if (code == kSuccess && !command.result->note.isEmpty()) Warn(command.result->note);
  return code;
}

// A FOLDER that is no folder would be reported as its database file's
// "FOLDER/ruv_w_db.pdb" missing.
QString FolderProblem(const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(folder, ec);
  if (ec) return TextKeepingBytes(ec.message());
  if (std::filesystem::is_directory(status)) return {};
  if (std::filesystem::is_regular_file(status)) return "Is a file; FOLDER is the folder that holds the database files";
  return "Not a folder";
}

// What is wrong with writing the output into the backup folder read.
QString OutputProblem(const Output& output, const std::filesystem::path& folder, std::int32_t generation) {
  // A descriptor is written as it is; through its name the system tells what file it is.
  const std::filesystem::path path =
      output.descriptor ? std::filesystem::path("/dev/fd/" + std::to_string(*output.descriptor)) : output.file;
  if (const auto file = LoadedFileAt(path, folder, generation)) {
    return QString("-o names %1, a database file this export reads; choose another output")
        .arg(TextKeepingBytes(file->string()));
  }
  if (output.descriptor) return {};
  if (const auto name = DatabaseNameAt(path, folder, generation)) {
    return QString("-o names %1, the name of a database file of this backup folder (%2, in any case), which "
                   "the next export would read; choose another output")
        .arg(output.name, QString::fromLatin1(name->c_str()));
  }
  return {};
}

// The same for a folder of either generation.
QString OutputProblemInFolder(const Output& output, const std::filesystem::path& folder) {
  for (const std::int32_t generation : {2, 1}) {
    if (QString wrong = OutputProblem(output, folder, generation); !wrong.isEmpty()) return wrong;
  }
  return {};
}

// The same for the SINCE of --changes or --since: a backup folder or a
// history entry, or an export, which the output must not replace either.
QString SinceOutputProblem(const Output& output, const QString& since) {
  const std::filesystem::path path = PathOfText(since);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return OutputProblemInFolder(output, path);
  const std::filesystem::path out =
      output.descriptor ? std::filesystem::path("/dev/fd/" + std::to_string(*output.descriptor)) : output.file;
  if (std::filesystem::equivalent(out, path, ec)) {
    return QString("-o names %1, the SINCE this command reads; choose another output").arg(since);
  }
  return {};
}

// What the tables of --changes, --history and --history-transaction read:
// the compared backup folder and SINCE, or the history's entries.
QString TableOutputProblem(const Options& o) {
  const Output output = OutputOf(o);
  if (o.changes) {
    const outcome::Result<std::filesystem::path> compared = ComparedFolder(o);
    if (!compared) return TextKeepingBytes(compared.failure().message);
    if (QString wrong = OutputProblemInFolder(output, *compared); !wrong.isEmpty()) return wrong;
    return SinceOutputProblem(output, *o.changes);
  }
  if (const auto history = viewer_changes::HistoryFolderFor(PathOfText(o.folder))) {
    for (const viewer_changes::HistoryEntry& entry : viewer_changes::ReadHistory(*history)) {
      if (QString wrong = OutputProblemInFolder(output, entry.folder); !wrong.isEmpty()) return wrong;
    }
  }
  return {};
}

int Run(const Options& o) {
  if (o.changes || o.history || o.history_transaction) {
    if (!o.output.isEmpty()) {
      if (const QString wrong = TableOutputProblem(o); !wrong.isEmpty()) return Fail(kBadUsage, wrong);
    }
    return WriteTable(o);
  }
  const std::filesystem::path folder = PathOfText(o.folder);
  if (const QString problem = FolderProblem(folder); !problem.isEmpty()) {
    return Fail(kFailed, QString("Could not open folder\n%1\n%2").arg(o.folder, problem));
  }
  MoneyData data;
  std::int32_t generation = 0;
  {
    // Held while the files are read, so that a synchronisation does not
    // replace some of them meanwhile.
    const backup::BackupLock lock = backup::BackupLock::WaitReading(folder, backup::kSyncPatience, [&] {
      Warn(QString("A synchronisation is writing this backup (%1); waiting for it to finish").arg(o.folder));
    });
    if (lock.busy()) {
      return Fail(kFailed, QString("Could not open folder\n%1\nA synchronisation is writing this backup; it was "
                                   "still writing after %2 s: try again when it has finished")
                               .arg(o.folder)
                               .arg(backup::kSyncPatience.count() / 1000));
    }
    generation = Generation(o);
    if (const outcome::Result<std::int32_t> loaded = data.Load(folder.string(), generation); !loaded) {
      return Fail(kFailed, TextKeepingBytes(loaded.failure().message));
    }
  }
  if (!o.output.isEmpty()) {
    if (const QString problem = OutputProblem(OutputOf(o), folder, generation); !problem.isEmpty()) {
      return Fail(kBadUsage, problem);
    }
  }
  if (o.list) {
    const viewer_export::AccountNames names(data, viewer_export::Joint(o.delimiter));
    return WriteText(OutputOf(o), Inventory(data, o.utf8 ? viewer_view::TextEncoding::Utf8
                                                         : viewer_view::TextEncoding::Handheld, names));
  }
  viewer_view::ViewState state;
  viewer_view::ColumnList columns;
  if (const QString problem = SelectRows(o, data, state, columns); !problem.isEmpty()) {
    return Fail(kBadUsage, problem);
  }
  if (o.balance || o.report) {
    if (const QString problem = ChooseCurrency(o, data, state); !problem.isEmpty()) return Fail(kBadUsage, problem);
  }
  std::optional<AddedSince> added;
  if (o.since) {
    if (!o.output.isEmpty()) {
      if (const QString problem = SinceOutputProblem(OutputOf(o), *o.since); !problem.isEmpty()) {
        return Fail(kBadUsage, problem);
      }
    }
    int failure_code = kFailed;
    outcome::Result<AddedSince> since = RecordsAddedSince(o, data, folder, failure_code);
    if (!since) return Fail(failure_code, TextKeepingBytes(since.failure().message));
    added = std::move(*since);
    state.only_records = added->records;
  }
  // QIF and OFX write their own fixed forms, whatever the locale.
  if (o.format == Format::Csv && viewer_view::TextFormat(state).IsoFormsStandIn()) {
    Warn(QString("the locale %1 has a decimal separator or date texts that Windows-1252 cannot hold; writing "
                 "their ISO forms (dates YYYY-MM-DD, '.' before decimals); --utf8 writes the locale's own")
             .arg(state.locale.name()));
  }
  if (o.balance) return PrintBalance(o, data, state);
  const int code = Export(o, data, state, columns);
  // Written, perhaps without what it cannot hold: the importer still cannot learn of these.
  if ((code == kSuccess || code == kLeftOut) && added && !added->untold.isEmpty()) Warn(added->untold);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  NoteDescriptorsAtStart(argc, argv);
#ifdef SIGXFSZ
  // A write over the file-size limit then fails with EFBIG and is reported
  // like a full disk, rather than ending the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("ruvexport");
  QCoreApplication::setApplicationVersion(RUV_VERSION);
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // the export's CR LF as they are
#endif
  const ParsedCommandLine command = ParseCommandLine(ArgumentsKeepingBytes(argc, argv));
  switch (command.outcome) {
    case ParsedCommandLine::Outcome::Help:
    case ParsedCommandLine::Outcome::Version:
      return WriteText(Output{1, {}, {}}, command.text.toLocal8Bit().toStdString());
    case ParsedCommandLine::Outcome::BadUsage:
      return Fail(kBadUsage, command.text + "\nTry 'ruvexport --help'.");
    case ParsedCommandLine::Outcome::Run:
      break;
  }
  return Run(command.options);
}
