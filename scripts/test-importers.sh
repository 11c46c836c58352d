#!/usr/bin/env bash
# test-importers.sh: takes ruvexport's QIF and OFX exports of the bundled
# sample and of generated backups (names with letters beyond ASCII and with
# the characters QIF splits on, transfers of one and of two currencies,
# deleted records, a later backup after a sync; and a hostile one: amounts
# that are no number or of 17 digits and more, accounts without a record or
# sharing a name, transfers to nowhere and to their own account, a note of
# QIF records, days from 1904 to 2083 in zones from UTC-11 to UTC+14)
# through finance programs' readers: libofx's ofxdump, ofxparse,
# ledger-autosync with ledger and hledger, Skrooge and Finance::QIF; and the
# CSV export's ISO dates through Python's csv, hledger and LibreOffice, with
# payees that would be formulas in a spreadsheet. Prints each check
# with PASS, FAIL or SKIP and exits 1 when one fails.
#
# RUVEXPORT names the program (default build/test/viewer/cli/ruvexport, built
# when missing), RUV_SAMPLE the sample backup (default that build's).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-importer-deps.sh"

program=${RUVEXPORT:-$root/build/test/viewer/cli/ruvexport}
sample=${RUV_SAMPLE:-$root/build/test/sample/current}
if [ ! -x "$program" ] || [ ! -d "$sample" ]; then
  "$root/scripts/build.sh" "$root/build/test" -DCMAKE_BUILD_TYPE=Debug -DRUV_WERROR=ON -DRUV_BENCH=ON
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Debian's own Python: the one its python3-ofxparse is installed for.
/usr/bin/python3 "$root/scripts/importers/check_importers.py" "$program" "$sample" "$work"
