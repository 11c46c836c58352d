// Opening a handheld-sized folder (65,535 transactions) in the main window,
// from the call to OpenDataFolder until the list's model holds every row,
// against the view logic's own FillList on the same data: what the window
// adds to it. (The start a user waits for is timed as a whole process by
// whole_process.) Also prints the model's memory for the rows, and what a
// jump through the list and painting the page there costs; and sorting the
// open list by a column (a header click), which must take under 0.1 s (its
// own line gives the time), against filling it: by amount, by date, and by
// description, both with the usual few distinct texts and with every one of
// them distinct, where each is collated on its own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include "bench/bench_support.h"
#include "testing/sample_backup.h"
#include "viewer/data/MoneyData.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/transaction_model.h"
#include "viewer/view/settings_key.h"
#include "viewer/view/transaction_list.h"

namespace {

constexpr int kTransactions = 65535;

struct Fixture {
  fixtures::TempFolder folder;
  viewer_ui::UnattendedHost host{"bench_window"};
  viewer_view::MemorySettingsKey settings;
  std::unique_ptr<viewer_ui::TMVForm> form;
  MoneyData data;
  viewer_view::ColumnList columns;

  Fixture() {
    fixtures::LargeBackup(kTransactions, 10).Write(folder.path());
    settings.WriteText("LastAccount", "   ");  // all accounts: every transaction is a row
    form = std::make_unique<viewer_ui::TMVForm>(host, viewer_ui::FormOptions{.settings = &settings,
                                                                             .palm_desktop_file = {}});
    form->show();
    if (const outcome::Result<std::int32_t> loaded = data.Load(folder.path().string(), 0); !loaded) {
      std::fprintf(stderr, "%s\n", loaded.failure().message.c_str());
      std::abort();
    }
    viewer_view::AppendDefaultColumns(columns, viewer_view::KindBit(viewer_view::ListKind::View));
  }
  QString Folder() const { return QString::fromStdString(folder.path().string()); }
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

void BM_WindowOpen(benchmark::State& s) {
  Fixture& f = Data();
  const QString folder = f.Folder();
  for (auto _ : s) {
    f.form->PendingAccount = "   ";  // all accounts again: an open spends the stored name
    f.form->OpenDataFolder(folder, viewer_ui::kSecondGeneration);
    if (f.form->ListModel().rowCount() != kTransactions || f.host.messages != 0) s.SkipWithError("the open failed");
  }
}

// Scrolling: a jump to another part of the list and painting the page there.
void BM_ScrollAndPaint(benchmark::State& s) {
  Fixture& f = Data();
  f.form->PendingAccount = "   ";
  f.form->OpenDataFolder(f.Folder(), viewer_ui::kSecondGeneration);
  QTableView* list = f.form->findChild<QTableView*>("List");
  QScrollBar* bar = list->verticalScrollBar();
  int step = 0;
  for (auto _ : s) {
    bar->setValue((step++ * 7919) % (bar->maximum() + 1));
    benchmark::DoNotOptimize(list->viewport()->grab());
  }
}

// Selecting a row, the last one and the first in turn: the details panel
// finds the row's record and fills.
void BM_SelectRow(benchmark::State& s) {
  Fixture& f = Data();
  f.form->PendingAccount = "   ";
  f.form->OpenDataFolder(f.Folder(), viewer_ui::kSecondGeneration);
  const int rows = f.form->ListModel().rowCount();
  QTableView* list = f.form->findChild<QTableView*>("List");
  int step = 0;
  for (auto _ : s) list->selectRow(step++ % 2 == 0 ? rows - 1 : 0);
}

void BM_FillList(benchmark::State& s) {
  Fixture& f = Data();
  viewer_view::ViewState state;
  for (auto _ : s) benchmark::DoNotOptimize(viewer_view::FillList(f.data, state, f.columns));
}

void BM_LoadAndFillList(benchmark::State& s) {
  Fixture& f = Data();
  viewer_view::ViewState state;
  MoneyData data;
  const std::string folder = f.folder.path().string();
  for (auto _ : s) {
    if (const outcome::Result<std::int32_t> loaded = data.Load(folder, 0); !loaded) {
      s.SkipWithError(loaded.failure().message.c_str());
    }
    benchmark::DoNotOptimize(viewer_view::FillList(data, state, f.columns));
  }
}

// A header click's work: the list ordered by `column` (Date 0, Description 1,
// Amount 3), ascending and descending in turn, the view following.
void SortList(benchmark::State& s, viewer_ui::TMVForm& form, int column) {
  viewer_ui::TransactionModel& model = form.ListModel();
  if (model.rowCount() != kTransactions) s.SkipWithError("the list is not full");
  bool descending = false;
  for (auto _ : s) {
    model.SortBy(column, descending = !descending);
    benchmark::DoNotOptimize(model.Serial(0));
  }
  model.SortBy(std::nullopt, false);
}

viewer_ui::TMVForm& OpenForm() {
  Fixture& f = Data();
  if (f.form->ListModel().rowCount() != kTransactions) {
    f.form->PendingAccount = "   ";
    f.form->OpenDataFolder(f.Folder(), viewer_ui::kSecondGeneration);
  }
  return *f.form;
}

void BM_SortByAmount(benchmark::State& s) { SortList(s, OpenForm(), 3); }
void BM_SortByDate(benchmark::State& s) { SortList(s, OpenForm(), 0); }
void BM_SortByDescription(benchmark::State& s) { SortList(s, OpenForm(), 1); }

// Every description distinct: each is collated on its own.
struct DistinctTexts {
  fixtures::TempFolder folder;
  std::unique_ptr<viewer_ui::TMVForm> form;
  viewer_view::MemorySettingsKey settings;

  DistinctTexts() {
    fixtures::SecondGenerationBackup backup = fixtures::LargeBackup(kTransactions, 10);
    for (std::size_t i = 0; i < backup.transactions.size(); ++i) {
      // Appended in two steps: GCC 12 warns of a false overlap in `" " + std::to_string(...)`.
      backup.transactions[i].description.append(" ").append(std::to_string((i * 7919) % backup.transactions.size()));
    }
    backup.Write(folder.path());
    settings.WriteText("LastAccount", "   ");
    form = std::make_unique<viewer_ui::TMVForm>(
        Data().host, viewer_ui::FormOptions{.settings = &settings, .palm_desktop_file = {},
                                           .start_path = QString::fromStdString(folder.path().string())});
    form->show();
  }
};

std::unique_ptr<DistinctTexts> distinct_texts;

void BM_SortByDistinctDescriptions(benchmark::State& s) {
  if (distinct_texts == nullptr) distinct_texts = std::make_unique<DistinctTexts>();
  SortList(s, *distinct_texts->form, 1);
}

#define RUV_BENCHMARK(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
RUV_BENCHMARK(BM_WindowOpen);
RUV_BENCHMARK(BM_FillList);
RUV_BENCHMARK(BM_LoadAndFillList);
RUV_BENCHMARK(BM_SortByAmount);
RUV_BENCHMARK(BM_SortByDate);
RUV_BENCHMARK(BM_SortByDescription);
RUV_BENCHMARK(BM_SortByDistinctDescriptions);
BENCHMARK(BM_ScrollAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int status = bench_support::RunAndPrintRatios(
      argc, argv,
      {{"window open / FillList", "BM_WindowOpen", "BM_FillList"},
       {"window open / load and FillList", "BM_WindowOpen", "BM_LoadAndFillList"},
       {"sort by amount / window open", "BM_SortByAmount", "BM_WindowOpen"},
       {"sort by date / window open", "BM_SortByDate", "BM_WindowOpen"},
       {"sort by description / window open", "BM_SortByDescription", "BM_WindowOpen"},
       {"sort by distinct descriptions / window open", "BM_SortByDistinctDescriptions", "BM_WindowOpen"}});
  const viewer_ui::TransactionModel& model = Data().form->ListModel();
  std::printf("window rows: %d, model %.1f MiB\n", model.rowCount(),
              static_cast<double>(model.MemoryBytes()) / (1 << 20));
  distinct_texts.reset();  // the windows go before the application
  Data().form.reset();
  return status;
}
