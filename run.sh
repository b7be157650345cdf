#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vantreo headless in a demo folder
# beside the build (Ctrl+C stops it).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build-run}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREO_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target vantreo
exec scripts/demo.sh "$BUILD_DIR"
