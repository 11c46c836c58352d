#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/test" -DCMAKE_BUILD_TYPE=Debug -DRUV_WERROR=ON -DRUV_BENCH=ON
ctest --test-dir "$root/build/test" --output-on-failure --parallel "$(nproc)"
