// Reports on a handheld-sized data set (65,535 transactions, all accounts):
// each report with the texts of a window's first screen of its table,
// against FillList with the texts of a first screen of the list, on the same
// data (target: at most 1.5 times its time); both views make the texts of
// the other lines only when they are scrolled to; and the Reports window's
// first paint, from the list's notice to the painted chart (target: under
// 0.3 s), for the balance line and the bars by month.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>

#include "bench/bench_support.h"
#include "testing/sample_backup.h"
#include "viewer/data/MoneyData.h"
#include "viewer/ui/reports_form.h"
#include "viewer/view/report.h"
#include "viewer/view/transaction_list.h"

namespace {

constexpr int kTransactions = 65535;
constexpr double kFirstPaintTarget = 0.3;  // seconds

struct Fixture {
  fixtures::TempFolder folder;
  MoneyData data;
  viewer_view::ViewState state;
  viewer_view::ColumnList columns;

  Fixture() {
    fixtures::LargeBackup(kTransactions, 10).Write(folder.path());
    if (const outcome::Result<std::int32_t> loaded = data.Load(folder.path().string(), 2); !loaded) {
      std::fprintf(stderr, "%s\n", loaded.failure().message.c_str());
      std::abort();
    }
    state.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    state.BalanceCurrencyId = viewer_view::ResetBalanceCurrency(data, -1).balance_currency_id;
    viewer_view::AppendDefaultColumns(columns, viewer_view::KindBit(viewer_view::ListKind::View));
  }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

// The lines a window shows at once.
constexpr std::size_t kScreenLines = 50;

void BM_FillList(benchmark::State& s) {
  Fixture& f = Data();
  for (auto _ : s) {
    const viewer_view::ListContents list = viewer_view::FillList(f.data, f.state, f.columns);
    for (std::size_t i = 0; i < std::min(kScreenLines, list.rows.size()); ++i) {
      benchmark::DoNotOptimize(list.cells->Texts(list.rows[i]));
    }
  }
}

// What the window computes for one report: the report and its first lines' texts.
void Report(benchmark::State& s, viewer_view::ReportKind kind) {
  Fixture& f = Data();
  for (auto _ : s) {
    const viewer_view::Report report = viewer_view::MakeReport(f.data, f.state, kind);
    const viewer_view::TextFormat format(f.state);
    for (std::size_t i = 0; i < std::min(kScreenLines, viewer_view::ReportLineCount(report)); ++i) {
      benchmark::DoNotOptimize(viewer_view::ReportLine<QString>(report, format, i));
    }
  }
}

// Seconds from the notice of a new list until the window with its chart is
// painted, the fastest of a few runs (the machine is shared).
double FirstPaint(viewer_view::ReportKind kind) {
  Fixture& f = Data();
  viewer_ui::UnattendedHost host("bench_reports");
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    viewer_ui::TReportsForm form(f.data, host, nullptr);
    auto* grouping = form.findChild<QComboBox*>(QStringLiteral("Grouping"));
    grouping->setCurrentIndex(static_cast<int>(kind));
    const auto start = std::chrono::steady_clock::now();
    form.Follow(f.state);
    form.show();
    QApplication::processEvents();  // the layout, and the chart's plot with it
    benchmark::DoNotOptimize(form.grab());
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  std::vector<bench_support::Ratio> ratios;
  benchmark::RegisterBenchmark("BM_FillList", BM_FillList)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(5)
      ->ReportAggregatesOnly(true);
  for (const viewer_view::ReportKindNames& names : viewer_view::kReportKinds) {
    const std::string name = std::string("BM_Report_") + names.name;
    const viewer_view::ReportKind kind = names.kind;
    benchmark::RegisterBenchmark(name.c_str(), [kind](benchmark::State& s) { Report(s, kind); })
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    ratios.push_back({std::string("report by ") + names.name + " / FillList", name, "BM_FillList", 1.5});
  }
  int status = bench_support::RunAndPrintRatios(argc, argv, ratios);
  for (const viewer_view::ReportKind kind : {viewer_view::ReportKind::Balance, viewer_view::ReportKind::Month}) {
    const double seconds = FirstPaint(kind);
    const bool met = seconds < kFirstPaintTarget;
    std::printf("Reports window first paint, %s, %d transactions: %.3f s (target: under %g s%s)\n",
                viewer_view::NamesOf(kind).title, kTransactions, seconds, kFirstPaintTarget, met ? "" : ", MISSED");
    if (!met) status = 1;
  }
  return status;
}
