#!/usr/bin/env bash
# Installs what is missing, builds in Release and shows the bundled sample
# backup through ruvexport: what it holds, the balances, the totals by
# category, a filtered export; then opens it in the window ruvview2 where
# there is a display (closed after RUV_WINDOW_SECONDS, default 10, when not
# run from a terminal).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DRUV_TESTS=OFF

ruvexport="$root/build/release/viewer/cli/ruvexport"
sample="$root/build/release/sample/current"

echo "== ruvexport --list $sample"
"$ruvexport" --list "$sample"

echo
echo "== ruvexport --balance --precision 2 [--account NAME]"
printf '%-16s' "All accounts"
"$ruvexport" --balance --precision 2 "$sample"
for account in Checking Savings Cash "Euro Account" "Visa Card"; do
  printf '%-16s' "$account"
  "$ruvexport" --balance --precision 2 --account "$account" "$sample"
done

echo
echo "== ruvexport --report category --precision 2: where the money went"
"$ruvexport" --report category --precision 2 "$sample"

echo
echo "== ruvexport --trip 'Paris 2001' --precision 2 --columns Date,Description,Amount,Currency,Account,Note"
"$ruvexport" --trip "Paris 2001" --precision 2 --columns "Date,Description,Amount,Currency,Account,Note" "$sample"

out="$root/build/release/sample/ruvdb.txt"
"$ruvexport" -o "$out" "$sample"
echo
echo "== ruvexport -o $out: the whole list, $(wc -l <"$out") lines with the header"
head -n 3 "$out"

ruvview2="$root/build/release/viewer/ui/ruvview2"
echo
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if [ -t 0 ]; then
    echo "== ruvview2 $sample (close the window to finish)"
    "$ruvview2" "$sample"
  else
    # No one at a terminal to close it (a script, xvfb-run): the window
    # closes itself, as its close button would, after a while.
    seconds=${RUV_WINDOW_SECONDS:-10}
    echo "== ruvview2 $sample (closes after $seconds seconds)"
    timeout --preserve-status -k 5 -s TERM "$seconds" "$ruvview2" "$sample"
  fi
else
  echo "== the window ruvview2: no display here; where there is one, start it with"
  echo "   $ruvview2 $sample"
  echo "   or without an argument, to open the backup of the user who synchronised last"
fi
