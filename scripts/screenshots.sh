#!/usr/bin/env bash
# Draws the documentation pictures (docs/screenshots/*.png) of the window on a
# virtual X display of 1280x800: the main window with a few tasks, the tray
# menu, the password gate, the task editor's pages and the pages of the
# Options dialog; then the main window and the editor again at twice the
# scale (QT_SCALE_FACTOR=2), named "-2x".
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
[ -f "$BUILD_DIR/CMakeCache.txt" ] || cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug
cmake --build "$BUILD_DIR" -j2 --target vantreo_screenshots
mkdir -p docs/screenshots
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD_DIR/vantreo_screenshots" docs/screenshots
QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 1280x800x24" \
  "$BUILD_DIR/vantreo_screenshots" docs/screenshots --scaled
