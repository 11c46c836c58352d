// The view's costs on a handheld-sized data set (65,535 transactions), each
// as a ratio to a baseline doing only the unavoidable part: writing the
// export's bytes, filling the same rows with ready texts, summing amounts.
// Figures to look at; the targets are whole_process's, on what a user runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "viewer/export/export_list.h"
#include "viewer/export/ofx_export.h"
#include "viewer/export/qif_export.h"
#include "safe_write/atomic_file.h"
#include "testing/sample_backup.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/columns.h"
#include "viewer/view/transaction_list.h"

namespace {

using namespace viewer_view;
using namespace viewer_export;

struct Fixture {
  fixtures::TempFolder folder;
  MoneyData data;
  ViewState state;
  ColumnList export_columns;
  ColumnList view_columns;
  ViewState statement_state;              // QIF and OFX: two decimals, as ruvexport writes them
  std::vector<std::string> export_pieces;  // the export's bytes, as the export hands them on
  std::vector<std::string> qif_pieces, ofx_pieces;
  std::vector<std::vector<QString>> rows;  // the list's rows' texts, ready

  Fixture() {
    fixtures::LargeBackup(65535, 10).Write(folder.path());
    if (const outcome::Result<std::int32_t> loaded = data.Load(folder.path().string(), 2); !loaded) {
      std::fprintf(stderr, "%s\n", loaded.failure().message.c_str());
      std::abort();
    }
    state.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    AppendDefaultColumns(export_columns, KindBit(ListKind::Export));
    AppendDefaultColumns(view_columns, KindBit(ListKind::View));
    WriteExport(data, state, export_columns, Collect(export_pieces));
    statement_state = state;
    statement_state.Precision = 2;
    WriteQif(data, statement_state, Collect(qif_pieces));
    WriteOfx(data, statement_state, Collect(ofx_pieces));
    const ListCells cells(data, state, view_columns);
    for (const ListRow& row : ListRows(data, state, view_columns)) rows.push_back(cells.Texts(row));
  }

  static ExportSink Collect(std::vector<std::string>& pieces) {
    return [&pieces](std::string_view bytes) {
      pieces.emplace_back(bytes);
      return true;
    };
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_Export(benchmark::State& s) {
  Fixture& f = Data();
  const auto path = f.folder / "export.txt";
  for (auto _ : s) {
    const outcome::Result<> exported = ExportList(path, f.data, f.state, f.export_columns);
    if (!exported) s.SkipWithError(exported.failure().message.c_str());
  }
}

// Writing ready bytes through the same safe file writing.
void WriteReadyPieces(benchmark::State& s, const std::vector<std::string>& pieces) {
  const auto path = Data().folder / "baseline.txt";
  for (auto _ : s) {
    safe_write::AtomicFile file(path);
    for (const std::string& piece : pieces) {
      if (!file.Write(piece)) break;
    }
    if (const outcome::Result<> committed = file.Commit(); !committed) {
      s.SkipWithError(committed.failure().message.c_str());
    }
  }
}

void BM_ExportBaseline(benchmark::State& s) { WriteReadyPieces(s, Data().export_pieces); }

void BM_ExportQif(benchmark::State& s) {
  Fixture& f = Data();
  const auto path = f.folder / "export.qif";
  for (auto _ : s) {
    const outcome::Result<> exported = ExportQif(path, f.data, f.statement_state);
    if (!exported) s.SkipWithError(exported.failure().message.c_str());
  }
}

void BM_ExportQifBaseline(benchmark::State& s) { WriteReadyPieces(s, Data().qif_pieces); }

void BM_ExportOfx(benchmark::State& s) {
  Fixture& f = Data();
  const auto path = f.folder / "export.ofx";
  for (auto _ : s) {
    const outcome::Result<> exported = ExportOfx(path, f.data, f.statement_state);
    if (!exported) s.SkipWithError(exported.failure().message.c_str());
  }
}

void BM_ExportOfxBaseline(benchmark::State& s) { WriteReadyPieces(s, Data().ofx_pieces); }

// Every row's every text, as a window scrolled through the whole list makes them.
void BM_ListRows(benchmark::State& s) {
  Fixture& f = Data();
  for (auto _ : s) {
    const ListCells cells(f.data, f.state, f.view_columns);
    for (const ListRow& row : ListRows(f.data, f.state, f.view_columns)) benchmark::DoNotOptimize(cells.Texts(row));
  }
}

void BM_ListRowsBaseline(benchmark::State& s) {
  Fixture& f = Data();
  for (auto _ : s) {
    for (const std::vector<QString>& ready : f.rows) {
      // Copies of the characters, as a made text holds them (a QString's copy would share them).
      std::vector<QString> copies;
      for (const QString& text : ready) copies.emplace_back(text.constData(), text.size());
      benchmark::DoNotOptimize(copies);
    }
  }
}

void BM_Balance(benchmark::State& s) {
  Fixture& f = Data();
  for (auto _ : s) benchmark::DoNotOptimize(UpdateBalance(f.data, f.state));
}

void BM_BalanceBaseline(benchmark::State& s) {
  Fixture& f = Data();
  for (auto _ : s) {
    double total = 0;
    for (const MV_RECORD& r : f.data.records) total += r.amount;
    benchmark::DoNotOptimize(total);
  }
}

// Medians of five runs: the file writes make single runs noisy.
#define RUV_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
RUV_BENCHMARK(BM_Export);
RUV_BENCHMARK(BM_ExportBaseline);
RUV_BENCHMARK(BM_ExportQif);
RUV_BENCHMARK(BM_ExportQifBaseline);
RUV_BENCHMARK(BM_ExportOfx);
RUV_BENCHMARK(BM_ExportOfxBaseline);
RUV_BENCHMARK(BM_ListRows);
RUV_BENCHMARK(BM_ListRowsBaseline);
RUV_BENCHMARK(BM_Balance);
RUV_BENCHMARK(BM_BalanceBaseline);

}  // namespace

int main(int argc, char** argv) {
  // Folders in memory where there is such a file system: every export is
  // synced to disk, and the disk's time would hide the export's own.
  if (std::getenv("TMPDIR") == nullptr && std::filesystem::is_directory("/dev/shm")) {
    setenv("TMPDIR", "/dev/shm", 0);
  }
  return bench_support::RunAndPrintRatios(argc, argv,
                                          {{"export / writing its bytes", "BM_Export", "BM_ExportBaseline"},
                                           {"QIF export / writing its bytes", "BM_ExportQif", "BM_ExportQifBaseline"},
                                           {"OFX export / writing its bytes", "BM_ExportOfx", "BM_ExportOfxBaseline"},
                                           {"list rows / filling ready texts", "BM_ListRows", "BM_ListRowsBaseline"},
                                           {"balance / a plain sum", "BM_Balance", "BM_BalanceBaseline"}});
}
