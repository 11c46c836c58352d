#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the libFuzzer targets and runs each for SECONDS (default 60).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
"$root/scripts/build.sh" "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUV_WERROR=ON \
  -DRUV_FUZZ=ON -DRUV_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
summary=()
for target in "$root"/build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$root/build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "$root/build/fuzz/seeds/$name" ] && dirs+=("$root/build/fuzz/seeds/$name")
  echo "== $name for ${seconds}s"
  log="$root/build/fuzz/$name.log"
  status=0
  # fuzz_view takes a row every four bytes: 1 KiB holds the 256 rows it makes at most.
  max_len=65536
  [ "$name" = fuzz_view ] && max_len=1024
  "$target" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 "${dirs[@]}" 2>&1 | tee "$log" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  summary+=("$name: ${rate:-?} inputs per second, ${runs:-?} inputs in total")
  [ "$status" -eq 0 ] || { printf '%s\n' "${summary[@]}"; exit "$status"; }
done
echo "== fuzzing rates (one worker each)"
printf '%s\n' "${summary[@]}"
