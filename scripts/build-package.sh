#!/usr/bin/env bash
# Builds the Debian package vantreo_<version>_amd64.deb from this checkout: a
# Release build of the program with Debian's hardening flags, then CPack
# (cmake/Packaging.cmake says what goes where). The build folder is kept and
# reused, and ccache is used where installed, so a second run rebuilds only
# what changed.
#
# Usage: scripts/build-package.sh [--build-dir DIR] [--output DIR]
#   --build-dir  the Release build folder (default build-package)
#   --output     where the package goes (default: the build folder)
# Standard output is the package's path alone; the build talks on standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-package
OUTPUT=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) BUILD_DIR=$2; shift 2 ;;
    --output) OUTPUT=$2; shift 2 ;;
    *) echo "build-package: unknown option $1" >&2; exit 2 ;;
  esac
done
OUTPUT=${OUTPUT:-$BUILD_DIR}
mkdir -p "$OUTPUT"
OUTPUT=$(cd "$OUTPUT" && pwd)

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# The flags Debian builds its packages with (fortify, stack protector, relro, now).
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

# Only the program is built: installing does not build everything first.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DVANTREO_TESTS=OFF -DVANTREO_SANITIZE=OFF \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target vantreo >&2

# Packages of earlier versions are removed so the one made now is the only one.
rm -f "$OUTPUT"/vantreo_*.deb
(cd "$BUILD_DIR" && cpack -G DEB -B "$OUTPUT" >cpack.log) || {
  cat "$BUILD_DIR/cpack.log" >&2
  echo "build-package: cpack failed" >&2
  exit 1
}
rm -rf "$OUTPUT/_CPack_Packages"
package=$(find "$OUTPUT" -maxdepth 1 -name 'vantreo_*_amd64.deb' | head -n1)
[ -n "$package" ] || { echo "build-package: no package was made" >&2; exit 1; }
echo "$package"
