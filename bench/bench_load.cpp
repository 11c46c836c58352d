// Loading a full second-generation folder (65,535 transactions, notes on a
// tenth) against only reading the same files' bytes into memory, and the
// heap the loaded data set takes. The load a user waits for is timed as a
// whole process by whole_process.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "bench/bench_support.h"
#include "formats/pdb/database_files.h"
#include "testing/sample_backup.h"
#include "viewer/data/MoneyData.h"

// Heap accounting for the memory figure: every operator new of this process.
namespace {
// Both start at zero before any code runs, so allocations made by static constructors are counted
// too.
std::atomic<std::size_t> g_live{0}, g_peak{0};

// Counts the block's usable size, not the size asked for, because Release gets only the pointer
// and must subtract the same figure.
void* Count(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t live = g_live += malloc_usable_size(p);
  // A failed exchange reloads `peak`, so the loop ends once this thread has stored `live` or
  // another has stored a peak at least as high.
  for (std::size_t peak = g_peak; live > peak && !g_peak.compare_exchange_weak(peak, live);) {
  }
  return p;
}
void Release(void* p) noexcept {
  // The size has to be read before the block is freed.
  if (p != nullptr) g_live -= malloc_usable_size(p);
  std::free(p);
}
}  // namespace
// malloc(0) may return null, which Count would take for exhausted memory, so an empty request asks
// for one byte.
void* operator new(std::size_t size) { return Count(std::malloc(size ? size : 1)); }
// The record array's storage is aligned to huge pages.
void* operator new(std::size_t size, std::align_val_t align) {
  const auto alignment = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at
  // 64 become 128.
  return Count(std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment));
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }

namespace {

constexpr int kTransactions = 65535;

const fixtures::TempFolder& Folder() {
  static const fixtures::TempFolder folder;
  // The comma expression lets a static's initialiser do the writing, so the backup is written
  // once, on the first call.
  static const bool written = (fixtures::LargeBackup(kTransactions, 10).Write(folder.path()), true);
  (void)written;
  return folder;
}

void ReadFiles() {
  static const char* const kFiles[] = {"ruv_w_db.pdb", "ruv_m_db.pdb", "ruv_w_account.pdb", "ruv_w_currency.pdb",
                                       "ruv_w_category.pdb", "ruv_w_trip.pdb", "ruv_w_project.pdb"};
  for (const char* name : kFiles) {
    auto bytes = pdb::ReadWholeFile(pdb::FindDatabaseFile(Folder().path(), name));
    benchmark::DoNotOptimize(bytes);
  }
}

void BM_ReadFiles(benchmark::State& state) {
  for (auto _ : state) ReadFiles();
}
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_Load(benchmark::State& state) {
  // Declared outside the loop, so every iteration after the first loads into an object already
  // used for a load.
  MoneyData data;
  for (auto _ : state) {
    if (const outcome::Result<std::int32_t> loaded = data.Load(Folder().path().string(), 2); !loaded) {
      state.SkipWithError(loaded.failure().message.c_str());
    }
    benchmark::DoNotOptimize(data.records.items());
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Repetitions(5);

void ReportMemory() {
  MoneyData data;
  // Writes the backup, if no benchmark has yet, before the baseline is taken.
  Folder();
  const std::size_t before = g_live;
  // Drops the peak left by the benchmarks, which would otherwise hide this load's own.
  g_peak = before;
  if (const outcome::Result<std::int32_t> loaded = data.Load(Folder().path().string(), 2); !loaded) {
    std::fprintf(stderr, "%s\n", loaded.failure().message.c_str());
    std::abort();
  }
  const std::size_t peak = g_peak - before, retained = g_live - before;
  std::size_t note_bytes = 0;
  // A note of 3 characters adds 4 bytes with its terminator; a null note adds none.
  for (const MV_RECORD& r : data.records) note_bytes += r.note ? std::strlen(r.note) + 1 : 0;
  const std::size_t floor = kTransactions * sizeof(MV_RECORD) + note_bytes;
  std::printf("memory: %d records of %zu bytes + %zu note bytes = %zu bytes; loaded data set %zu bytes "
              "(%.2fx), peak during the load %zu bytes (%.2fx)\n",
              kTransactions, sizeof(MV_RECORD), note_bytes, floor, retained,
              static_cast<double>(retained) / static_cast<double>(floor), peak,
              static_cast<double>(peak) / static_cast<double>(floor));
}

}  // namespace

int main(int argc, char** argv) {
  // A target of 0 only prints the ratio, so status is 1 only for unrecognised arguments.
  const int status = bench_support::RunAndPrintRatios(
      argc, argv,
      {{"load / read", "BM_Load", "BM_ReadFiles", 0}});
  ReportMemory();
  return status;
}
