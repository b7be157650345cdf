#!/bin/sh
# Screenshots of the window views with sample data, written to docs/screenshots.
# Needs a built test_ui (build dir as first argument, default "build") and Xvfb.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build"}
out="$here/docs/screenshots"
mkdir -p "$out"
VANTREO_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s "-screen 0 1600x1000x24" \
  "$build/tests/test_ui" --gtest_filter='ScreenshotTest.*'
ls -1 "$out"
