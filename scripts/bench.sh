#!/usr/bin/env bash
# Builds in Release and runs the benchmarks. whole_process times each command
# a user runs against its floor, pinned to one processor (RUV_BENCH_CPU,
# default the last), and exits nonzero when a ratio misses its target; the
# in-process benchmarks follow and print their figures.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" || exit 1
# The window is timed on an X server of the benchmark's own; callgrind
# counts where each command's instructions go.
"$root/scripts/apt-install.sh" xvfb valgrind || exit 1
"$root/scripts/build.sh" "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DRUV_TESTS=OFF -DRUV_BENCH=ON || exit 1
cpu=${RUV_BENCH_CPU:-$(($(nproc) - 1))}
taskset -c "$cpu" "$root/build/bench/bench/whole_process" "$@"
status=$?
for b in "$root"/build/bench/bench/bench_*; do
  [ -x "$b" ] && { "$b" || status=1; }
done
exit $status
