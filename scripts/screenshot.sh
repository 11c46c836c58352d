#!/usr/bin/env bash
# Renders the real main window on the bundled sample backup into docs/:
# ruvview2.png at the size of a first start, ruvview2-narrow.png at the
# narrowest width, ruvview2-maximised.png maximised, ruvview2-precision-2.png
# and ruvview2-c-locale.png a first screen at two decimals in en_US and in
# the C locale, ruvview2-sorted-balance.png sorted with the Balance column,
# ruvview2-first-start.png a first start with nothing to open,
# ruvview2-large-font.png at a desktop font of 14 points in German; the four
# dialogs, filter-dialog.png,
# columns-dialog.png, config-dialog.png, about-dialog.png; and the Reports
# window, report.png (totals by category), report-month.png (money in and
# out by month), report-balance.png, and report-page.png, the category
# report's PDF, one page (pdftoppm, poppler-utils).
# Offscreen: no display needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${RUV_BUILD_DIR:-$root/build/release}
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DRUV_TESTS=OFF >/dev/null

grab="$build/viewer/ui/grab-window"
sample="$build/sample/current"
mkdir -p "$root/docs"
# Dates and amounts as an American user sees them; a screen of a laptop's size.
screens="$build/offscreen-screen.json"
cat >"$screens" <<'JSON'
{ "windowFrameMargins": true,
  "screens": [ { "name": "laptop", "x": 0, "y": 0, "width": 1280, "height": 800,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
export QT_QPA_PLATFORM="offscreen:configfile=$screens"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
grab() { env LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 "$grab" "$sample" "$@"; }
grab "$root/docs/ruvview2.png"
grab "$root/docs/ruvview2-narrow.png" 600x640
grab "$root/docs/ruvview2-maximised.png" maximised
# A first screen at two decimals as it opens, in en_US and in the C locale
# (its dates spelt "2 Mar 1999"): the figures fit without a click.
grab "$root/docs/ruvview2-precision-2.png" --precision 2
env LC_ALL=C LANG=C "$grab" "$sample" "$root/docs/ruvview2-c-locale.png" --precision 2
# Sorted by amount, largest first, beside the running balance, which then
# says why it is blank.
grab "$root/docs/ruvview2-sorted-balance.png" --precision 2 --columns "Date,Description,Amount,Category,Balance" \
  --sort "Amount,descending"
# A first start with no backup to open.
env LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 "$grab" "" "$root/docs/ruvview2-first-start.png"
# A desktop font of 14 points: every window scaled alike.
env LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 "$grab" "$sample" "$root/docs/ruvview2-large-font.png" --font-size 14
echo "wrote $root/docs/ruvview2.png, ruvview2-narrow.png, ruvview2-maximised.png, ruvview2-precision-2.png," \
  "ruvview2-c-locale.png, ruvview2-sorted-balance.png, ruvview2-first-start.png, ruvview2-large-font.png"
env LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 "$build/viewer/ui/grab-dialogs" "$sample" "$root/docs"
echo "wrote $root/docs/filter-dialog.png, columns-dialog.png, config-dialog.png, about-dialog.png"
reports() { env LC_ALL=en_US.UTF-8 LANG=en_US.UTF-8 "$build/viewer/ui/grab-reports" "$sample" "$@"; }
reports "$root/docs/report.png" category
reports "$root/docs/report-month.png" month inout
reports "$root/docs/report-balance.png" balance
pdf=$(mktemp --suffix=.pdf)
reports "$pdf" category
pdftoppm -png -r 80 -f 1 -singlefile "$pdf" "$root/docs/report-page"
rm -f "$pdf"
echo "wrote $root/docs/report.png, report-month.png, report-balance.png, report-page.png"
