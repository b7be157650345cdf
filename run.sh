#!/usr/bin/env bash
# Installs what is missing, builds, and starts the two-site demo beside the build
# (scripts/demo.sh: a store sends, a centre receives; Ctrl+C stops it).
# Options go to the demo: --plain-ftp (FTP without TLS), --folder (a shared folder
# instead of FTPS), --once (one exchange headless, then a check of the centre's
# rows, its takings and its web view), --headless (no windows).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build-run}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREO_TESTS=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target vantreo
exec scripts/demo.sh --build-dir "$BUILD_DIR" "$@"
