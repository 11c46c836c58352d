#!/usr/bin/env bash
# Builds in Release and runs every benchmark; each prints the ratio it is
# judged by. Exits nonzero when a ratio misses its target.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" || exit 1
"$root/scripts/build.sh" "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DRUV_TESTS=OFF -DRUV_BENCH=ON || exit 1
status=0
for b in "$root"/build/bench/bench/bench_*; do
  [ -x "$b" ] && { "$b" "$@" || status=1; }
done
exit $status
