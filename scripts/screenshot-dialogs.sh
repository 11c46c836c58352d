#!/usr/bin/env bash
# Renders the viewer's four dialogs over the bundled sample into docs/
# (filter-dialog.png, columns-dialog.png, config-dialog.png, about-dialog.png).
# Usage: scripts/screenshot-dialogs.sh [BUILD_DIR]   (default build/dev)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/dev}
cmake --build "$build" -j6 --target grab-dialogs sample
mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$build/viewer/ui/grab-dialogs" "$build/sample/current" "$root/docs"
ls -l "$root"/docs/{filter,columns,config,about}-dialog.png
