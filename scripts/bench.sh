#!/usr/bin/env bash
# Builds in Release and runs every benchmark; each prints the ratio it is judged by.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/bench" -DCMAKE_BUILD_TYPE=Release -DRUV_TESTS=OFF -DRUV_BENCH=ON
for b in "$root"/build/bench/bench/bench_*; do
  [ -x "$b" ] && "$b" "$@"
done
