#!/usr/bin/env bash
# Installs what is missing, builds in Release and shows the bundled sample backup.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DRUV_TESTS=OFF
"$root/build/release/testing/backup-summary" "$root/build/release/sample/current"
