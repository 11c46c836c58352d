#!/usr/bin/env bash
# Installs the finance programs' readers that scripts/test-importers.sh takes
# the QIF and OFX exports through, skipping those already present: libofx's
# ofxdump (package ofx), Python's ofxparse, ledger-autosync with ledger and
# hledger, Perl's Finance::QIF, Skrooge's skroogeconvert (run on Qt's
# offscreen platform, so no display is needed) and LibreOffice Calc without
# its windows, for the CSV export.
set -euo pipefail
exec "$(dirname "$0")/apt-install.sh" \
  python3 ofx python3-ofxparse ledger-autosync ledger hledger \
  libfinance-qif-perl skrooge libreoffice-calc-nogui
