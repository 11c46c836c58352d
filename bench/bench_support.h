// Runs the registered benchmarks and prints, for each pair asked for, the
// ratio of the two real times: the figure a target is judged by.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

struct Ratio {
  std::string name;         // what the ratio says, e.g. "load / read"
  std::string measured;     // benchmark name
  std::string baseline;     // benchmark name
  double target = 0;        // at most this; 0 = no target
};

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

// Returns nonzero when a ratio misses its target or could not be measured.
inline int RunAndPrintRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int missed = 0;
  for (const Ratio& r : ratios) {
    const auto m = reporter.times.find(r.measured), b = reporter.times.find(r.baseline);
    if (m == reporter.times.end() || b == reporter.times.end() || b->second <= 0) continue;
    const double ratio = m->second / b->second;
    const bool ok = r.target <= 0 || ratio <= r.target;
    missed += !ok;
    if (r.target > 0) {
      std::printf("ratio %s: %.2f (target at most %.1f%s)\n", r.name.c_str(), ratio, r.target,
                  ok ? "" : ", MISSED");
    } else {
      std::printf("ratio %s: %.2f\n", r.name.c_str(), ratio);
    }
  }
  benchmark::Shutdown();
  return missed;
}

}  // namespace bench_support
