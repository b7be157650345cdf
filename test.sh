#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/check-settings-keys.sh
BUILD_DIR=${BUILD_DIR:-build}
# A compiler cache keeps a second build of the same sources quick.
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DVANTREO_SANITIZE=ON -DVANTREO_TESTS=ON "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
# Everything the build used must come from the install list, or a fresh machine fails.
scripts/check-deps.sh "$BUILD_DIR"
# The systemd unit, where systemd-analyze exists (skipped otherwise).
scripts/verify-unit.sh
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --timeout 600
