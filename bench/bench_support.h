// Runs the registered benchmarks and prints, for each pair asked for, the
// ratio of their real times: the figure a target is set on. With
// repetitions the medians are compared (the machine is shared, single runs vary).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

struct Ratio {
  std::string name;      // what the ratio says, e.g. "load / read"
  std::string measured;  // benchmark function name
  std::string baseline;  // benchmark function name
  double target = 0;     // at most this; 0 = no target
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if ((median || single) && !run.error_occurred) times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Prints the ratio; false when it misses its target or was not measured.
  bool Print(const Ratio& r) const {
    const auto m = times_.find(r.measured), b = times_.find(r.baseline);
    if (m == times_.end() || b == times_.end() || b->second <= 0) {
      std::printf("ratio %s: not measured\n", r.name.c_str());
      return r.target <= 0;
    }
    const double ratio = m->second / b->second;
    const bool met = r.target <= 0 || ratio <= r.target;
    std::printf("ratio %s: %.2f", r.name.c_str(), ratio);
    if (r.target > 0) std::printf(" (target: at most %g%s)", r.target, met ? "" : ", MISSED");
    std::printf("\n");
    return met;
  }

 private:
  std::map<std::string, double> times_;
};

// The benchmarks' main: runs them and prints the ratios. Returns 1 when a
// ratio misses its target (or could not be measured), so that a script can
// fail on it.
inline int RunAndPrintRatios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bool met = true;
  for (const Ratio& r : ratios) met = reporter.Print(r) && met;
  benchmark::Shutdown();
  return met ? 0 : 1;
}

}  // namespace bench_support
