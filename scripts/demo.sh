#!/usr/bin/env bash
# Lays out a demo installation beside the build and runs it headless.
set -euo pipefail
BUILD_DIR=${1:-build-run}
DEMO="$BUILD_DIR/demo"
mkdir -p "$DEMO"
ln -sf "$(realpath "$BUILD_DIR/vantreo")" "$DEMO/vantreo"
if [ ! -f "$DEMO/vantreo.ini" ]; then
  cat > "$DEMO/vantreo.ini" <<'INI'
[Setting]
Application_Name=Vantreo Demo
Log_Events=1
Total_Count=0
INI
fi
echo "Demo installation: $DEMO (log files under $DEMO/Log)"
exec "$DEMO/vantreo" --headless
