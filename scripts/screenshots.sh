#!/usr/bin/env bash
# Draws the documentation pictures (docs/screenshots/*.png) of the window on a
# virtual X display: the main window with a few tasks, the tray menu, the
# password gate, the task editor's pages and the pages of the Options dialog.
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${1:-build}
[ -f "$BUILD_DIR/CMakeCache.txt" ] || cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug
cmake --build "$BUILD_DIR" -j2 --target vantreo_screenshots
mkdir -p docs/screenshots
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/vantreo_screenshots" docs/screenshots
