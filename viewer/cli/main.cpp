// ruvexport [options] FOLDER: the viewer's export, balance and inventory of
// a backup folder from the command line, computed by the viewer's own code.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "formats/backup/backup_file.h"
#include "formats/export/export_list.h"
#include "formats/export/ofx_export.h"
#include "formats/export/qif_export.h"
#include "formats/pdb/database_files.h"
#include "safe_write/atomic_file.h"
#include "viewer/cli/argument_bytes.h"
#include "viewer/cli/inventory.h"
#include "viewer/cli/options.h"
#include "viewer/cli/output_guard.h"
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

using namespace ruvexport;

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

// Known before anything opens a file, which could then take its number.
bool standard_output_closed = false;

bool WriteStandardOutput(std::string_view bytes) {
  if (standard_output_closed) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

int FinishStandardOutput() {
  if (standard_output_closed) return Fail(kFailed, "could not write the output: the standard output is closed");
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return Fail(kFailed, QString("could not write the output: %1").arg(std::strerror(errno)));
  }
  return kSuccess;
}

// A text result (the balance, the inventory) to its destination.
int WriteText(const Options& o, const std::string& text) {
  if (o.output.isEmpty()) {
    WriteStandardOutput(text);  // a failure shows in the stream's error state
    return FinishStandardOutput();
  }
  handheld::AtomicFile file(PathOfArgument(o.output));
  file.Write(text);
  if (file.Commit().empty()) return kSuccess;
  return Fail(kFailed, QString("Could not write file\n%1\n%2").arg(o.output, TextKeepingBytes(file.reason())));
}

std::int32_t Generation(const Options& o) {
  if (o.generation) return *o.generation;
  const std::filesystem::path folder = PathOfArgument(o.folder);
  std::error_code ignored;
  if (std::filesystem::exists(handheld::FindDatabaseFile(folder, viewer_data::kRegularFile), ignored)) return 2;
  if (std::filesystem::exists(handheld::FindDatabaseFile(folder, viewer_data::kFirstTransactionFile), ignored)) {
    return 1;
  }
  return 2;  // the load then names the current generation's file it misses
}

int PrintBalance(const Options& o, const MoneyData& data, viewer_view::ViewState state) {
  state.BalanceCurrencyId = viewer_view::ResetBalanceCurrency(data, state.AccountId).balance_currency_id;
  if (o.currency) {
    if (const QString problem = FindCurrency(data, *o.currency, state.BalanceCurrencyId); !problem.isEmpty()) {
      return Fail(kBadUsage, problem);
    }
  }
  const viewer_view::Balance balance = viewer_view::UpdateBalance(data, state);
  std::string line = balance.text;
  if (balance.available && state.BalanceCurrencyId != -1) {
    line += ' ';
    line += viewer_view::HandheldText(data.CurrencyName(state.BalanceCurrencyId), state.encoding);
  }
  return WriteText(o, line + "\n");
}

// What a QIF or OFX export wants the user to know.
void TellSummary(const viewer_view::ExportSummary& summary) {
  if (summary.rows == 0) Warn("no transaction matched; the accounts are written without transactions");
  if (summary.renamed.empty()) return;
  QString text = "QIF splits names at / : [ ] ^ and drops control characters; written with look-alikes:";
  for (const auto& [name, written] : summary.renamed) {
    text += QString("\n  \"%1\" as \"%2\"").arg(QString::fromStdString(name), QString::fromStdString(written));
  }
  Warn(text);
}

int Export(const Options& o, const MoneyData& data, const viewer_view::ViewState& state,
           const viewer_view::ColumnList& columns) {
  const viewer_view::QifOptions qif{o.transfers_once ? viewer_view::TransferRows::kOnce : viewer_view::TransferRows::kBoth};
  const viewer_view::OfxOptions ofx{o.format == Format::Ofx2 ? viewer_view::OfxForm::kXml : viewer_view::OfxForm::kSgml,
                                    o.currency_default.toStdString(), o.export_time};
  viewer_view::ExportSummary summary;
  const auto write = [&](const viewer_view::ExportSink& sink) {
    summary = {};
    switch (o.format) {
      case Format::Qif: return viewer_view::WriteQif(data, state, sink, qif, &summary);
      case Format::Ofx:
      case Format::Ofx2: return viewer_view::WriteOfx(data, state, sink, ofx, &summary);
      case Format::Csv: break;
    }
    return viewer_view::WriteExport(data, state, columns, sink);
  };
  int code = kSuccess;
  if (!o.output.isEmpty()) {
    const std::string error = viewer_view::ExportToFile(PathOfArgument(o.output), write);
    code = error.empty() ? kSuccess : Fail(kFailed, TextKeepingBytes(error));
  } else {
    write(WriteStandardOutput);
    code = FinishStandardOutput();
  }
  if (code == kSuccess && o.format != Format::Csv) TellSummary(summary);
  return code;
}

int Run(const Options& o) {
  MoneyData data;
  std::string message;
  const std::int32_t generation = Generation(o);
  if (data.Load(PathOfArgument(o.folder).string(), generation, message) == kLoadFailed) {
    return Fail(kFailed, TextKeepingBytes(message));
  }
  if (!o.output.isEmpty()) {
    if (const auto file = LoadedFileAt(PathOfArgument(o.output), PathOfArgument(o.folder), generation)) {
      return Fail(kBadUsage, QString("-o names %1, a database file this export reads; choose another output")
                                 .arg(TextKeepingBytes(file->string())));
    }
  }
  if (o.list) {
    return WriteText(o, Inventory(data, o.utf8 ? viewer_view::TextEncoding::Utf8 : viewer_view::TextEncoding::Handheld));
  }
  viewer_view::ViewState state;
  viewer_view::ColumnList columns;
  if (const QString problem = SelectRows(o, data, state, columns); !problem.isEmpty()) {
    return Fail(kBadUsage, problem);
  }
  // QIF and OFX write their own fixed forms, whatever the locale.
  if (o.format == Format::Csv && viewer_view::TextFormat(state).IsoFormsStandIn()) {
    Warn(QString("the locale %1 has a decimal separator or date texts that Windows-1252 cannot hold; writing "
                 "their ISO forms (dates YYYY-MM-DD, '.' before decimals); --utf8 writes the locale's own")
             .arg(state.locale.name()));
  }
  return o.balance ? PrintBalance(o, data, state) : Export(o, data, state, columns);
}

}  // namespace

int main(int argc, char** argv) {
#ifndef _WIN32
  standard_output_closed = fcntl(STDOUT_FILENO, F_GETFD) == -1;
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
    case ParsedCommandLine::Outcome::Version: {
      const QByteArray text = command.text.toLocal8Bit();
      std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
      return FinishStandardOutput();
    }
    case ParsedCommandLine::Outcome::BadUsage:
      return Fail(kBadUsage, command.text + "\nTry 'ruvexport --help'.");
    case ParsedCommandLine::Outcome::Run:
      break;
  }
  return Run(command.options);
}
