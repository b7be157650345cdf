#!/usr/bin/env bash
# Draws the sales monitor's documentation pictures (docs/screenshots/salesmonitor-*.png)
# with sample data on a virtual X display of 1280x800.
# Usage: scripts/salesmonitor-screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
[ -f "$BUILD_DIR/CMakeCache.txt" ] || cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug
cmake --build "$BUILD_DIR" -j2 --target salesmonitor_screenshots
mkdir -p docs/screenshots
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
  "$BUILD_DIR/bench/salesmonitor_screenshots" docs/screenshots
