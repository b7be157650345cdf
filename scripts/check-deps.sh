#!/usr/bin/env bash
# Checks that everything a configured and built tree relies on comes from the
# packages scripts/install-deps.sh installs, directly or through their
# dependencies: the CMake files configure loaded, the pkg-config files it read,
# the headers the compiler included, the libraries the link lines name, the
# shared libraries the built binaries load, and the tools the tests run.
# A package that merely happens to be installed on this machine is what a fresh
# machine lacks, so it fails the check even though the build worked here.
#
# Usage: scripts/check-deps.sh [BUILD_DIR]   (default: $BUILD_DIR or build)
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE_DIR=$(pwd -P)
BUILD_DIR=${1:-${BUILD_DIR:-build}}
[ -f "$BUILD_DIR/CMakeCache.txt" ] || { echo "check-deps: $BUILD_DIR is not a configured build" >&2; exit 2; }
BUILD_DIR=$(cd "$BUILD_DIR" && pwd -P)

# Programs the build and the tests start by name.
# The FTP test server runs on the system interpreter, whatever python3 PATH finds first.
# The demo test (scripts/demo.sh --once) adds gfix and setsid; the FTPS and SFTP tests
# make certificates and keys (openssl, ssh-keygen) and start sshd and vsftpd; the
# package (scripts/build-package.sh, check-package.sh) needs cpack, dpkg-buildflags,
# dpkg-shlibdeps and lintian; the web view tests make a self-signed certificate and
# drive Chromium.
TOOLS=(cmake ctest pkg-config make isql-fb gfix setsid /usr/sbin/firebird zip unzip curl /usr/bin/python3 Xvfb xvfb-run xauth
  openssl ssh-keygen /usr/sbin/sshd /usr/sbin/vsftpd cpack dpkg-buildflags dpkg-shlibdeps lintian /usr/bin/chromium)
# Python modules the tests import (OpenSSL: pyftpdlib's FTPS).
PY_MODULES=(pyftpdlib OpenSSL)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

log() { echo "check-deps: $*" >&2; }

# ---------------------------------------------------------------- closure
# Every package the install list pulls in (Depends and Pre-Depends, followed
# through virtual packages to their providers), plus the packages of priority
# "required" that every Debian system has. Computed once per install list and
# dpkg state and kept in the build folder, since apt-cache takes a while.
mapfile -t PACKAGES < <(scripts/install-deps.sh --list)
closure_key=$( { printf '%s\n' "${PACKAGES[@]}"; stat -c %Y /var/lib/dpkg/status; } | sha256sum | cut -d' ' -f1)
closure_cache="$BUILD_DIR/deps-closure.txt"

apt_closure() {
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "${PACKAGES[@]}" 2>"$work/apt.err" >"$work/apt.out" &&
    ! grep -q '^E:' "$work/apt.err"
}

if [ -f "$closure_cache" ] && [ "$(head -n1 "$closure_cache")" = "$closure_key" ]; then
  tail -n +2 "$closure_cache" >"$work/closure"
else
  if ! apt_closure; then
    # The package lists may be missing (a fresh image): fetch them once and retry.
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq >&2 || true
    apt_closure || { cat "$work/apt.err" >&2; log "apt-cache cannot resolve the install list"; exit 2; }
  fi
  {
    grep -v '^ ' "$work/apt.out" | grep -v '^<' | sed 's/:any$//'
    dpkg-query -W -f='${Package} ${Priority} ${Essential}\n' | awk '$2 == "required" || $3 == "yes" { print $1 }'
  } | sort -u >"$work/closure"
  { echo "$closure_key"; cat "$work/closure"; } >"$closure_cache.tmp" && mv "$closure_cache.tmp" "$closure_cache"
fi

# ---------------------------------------------------------------- what the build used
# Lines "<why>\t<absolute path>"; paths inside the source or build tree are ours.
used="$work/used"
: >"$used"
add() { # why path...
  local why=$1 p
  shift
  for p in "$@"; do
    case "$p" in
      "$SOURCE_DIR"/* | "$BUILD_DIR"/* | /tmp/*) ;;
      /*) printf '%s\t%s\n' "$why" "$p" >>"$used" ;;
    esac
  done
}

# CMake files configure loaded (package config files, find modules, their helpers).
if [ -f "$BUILD_DIR/CMakeFiles/Makefile.cmake" ]; then
  mapfile -t files < <(sed -n '/^set(CMAKE_MAKEFILE_DEPENDS/,/^  )/p' "$BUILD_DIR/CMakeFiles/Makefile.cmake" |
    grep -o '"/[^"]*"' | tr -d '"')
  add "cmake file" "${files[@]}"
elif [ -f "$BUILD_DIR/build.ninja" ]; then
  mapfile -t files < <(grep -oE '/[^ $|:]+\.cmake' "$BUILD_DIR/build.ninja" | sort -u)
  add "cmake file" "${files[@]}"
fi
# Package folders found by find_package (the config file inside each).
mapfile -t dirs < <(sed -n 's/^[A-Za-z0-9_]*_DIR:PATH=//p' "$BUILD_DIR/CMakeCache.txt" | grep -v NOTFOUND || true)
if [ ${#dirs[@]} -gt 0 ]; then
  mapfile -t files < <(find "${dirs[@]}" -maxdepth 1 \( -name '*Config.cmake' -o -name '*-config.cmake' \) 2>/dev/null || true)
  add "cmake package" "${files[@]}"
fi
# pkg-config modules configure looked up and found.
while IFS= read -r module; do
  [ -n "$module" ] || continue
  pc=$(pkg-config --path "$module" 2>/dev/null || true)
  [ -n "$pc" ] && add "pkg-config $module" "$pc"
done < <(sed -n 's/^[A-Za-z0-9_]*_MODULE_NAME:INTERNAL=//p' "$BUILD_DIR/CMakeCache.txt" | tr ';' '\n' | sort -u)
# Headers the compiler read, from its dependency files.
find "$BUILD_DIR" -name '*.o.d' -print0 | xargs -0 -r cat | tr ' \\' '\n\n' | grep '^/' | sort -u >"$work/headers"
mapfile -t files <"$work/headers"
add "header" "${files[@]}"
# Libraries on the link lines: absolute paths and -l names.
find "$BUILD_DIR" -name link.txt -print0 | xargs -0 -r cat | tr ' ' '\n' >"$work/linkwords"
mapfile -t files < <(grep -E '^/.*\.(so[.0-9]*|a)$' "$work/linkwords" | sort -u)
add "linked library" "${files[@]}"
for lib in $(sed -n 's/^-l//p' "$work/linkwords" | sort -u); do
  f=$(c++ -print-file-name="lib$lib.so")
  [ "$f" = "lib$lib.so" ] && f=$(c++ -print-file-name="lib$lib.a")
  [ "$f" != "lib$lib.a" ] && add "linked library -l$lib" "$(realpath -s "$f")"
done
# The compiler (an alternatives link: its real file has the owner).
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
[ -n "$compiler" ] && add "compiler" "$(command -v "$compiler")"
# Shared libraries the built programs and libraries load.
while IFS= read -r -d '' f; do
  [ "$(head -c4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  mapfile -t files < <(ldd "$f" 2>/dev/null | grep -oE '(=> )?/[^ ]+' | sed 's/^=> //')
  add "loaded by ${f#"$BUILD_DIR"/}" "${files[@]}"
done < <(find "$BUILD_DIR" -type f \( -perm -u+x -o -name '*.so*' \) -not -path '*/CMakeFiles/*' -print0)
# Tools the build and the tests run.
for tool in "${TOOLS[@]}"; do
  if path=$(command -v "$tool"); then add "tool $tool" "$path"; else echo "tool $tool" >>"$work/notfound"; fi
done
for module in "${PY_MODULES[@]}"; do
  if path=$(/usr/bin/python3 -c "import $module, sys; sys.stdout.write($module.__file__)" 2>/dev/null); then
    add "python module $module" "$path"
  else
    echo "python module $module" >>"$work/notfound"
  fi
done

# ---------------------------------------------------------------- owners
# dpkg knows a file by the path its package ships; the same file may be reached
# through /usr-merge links (/lib -> /usr/lib) or alternatives (/usr/bin/c++).
cut -f2 "$used" | sort -u >"$work/paths"
# "used path\tcandidate" lines: the path itself, its real file, and both with
# and without the /usr prefix.
xargs -r -d '\n' realpath -m -- <"$work/paths" | paste "$work/paths" - |
  awk -F'\t' '{
    n = split($1 "\t" $2, c, "\t")
    for (k = 1; k <= n; k++) {
      print $1 "\t" c[k]
      if (c[k] ~ /^\/usr\/(lib|lib64|bin|sbin)\//) print $1 "\t" substr(c[k], 5)
      else if (c[k] ~ /^\/(lib|lib64|bin|sbin)\//) print $1 "\t/usr" c[k]
    }
  }' | sort -u >"$work/candidates"
cut -f2 "$work/candidates" | sort -u | tr '\n' '\0' | xargs -0 -r dpkg-query -S 2>/dev/null |
  grep -v '^diversion ' >"$work/owners" || true
# "pkg1:arch, pkg2: /path" -> "/path\tpkg" per owner.
awk '{
  i = index($0, ": /"); path = substr($0, i + 2); n = split(substr($0, 1, i - 1), pkgs, ", ");
  for (k = 1; k <= n; k++) { sub(/:.*/, "", pkgs[k]); print path "\t" pkgs[k] }
}' "$work/owners" | sort -u >"$work/owner-map"

# used path -> owners (through any of its variants).
awk -F'\t' 'NR == FNR { owners[$1] = owners[$1] " " $2; next }
            { if ($2 in owners) print $1 "\t" owners[$2] }' "$work/owner-map" "$work/candidates" |
  sort -u >"$work/path-owners"

# ---------------------------------------------------------------- verdict
declare -A closure=()
while IFS= read -r pkg; do closure[$pkg]=1; done <"$work/closure"
declare -A ownersOf=()
while IFS=$'\t' read -r path owners; do ownersOf[$path]="${ownersOf[$path]:-}$owners"; done <"$work/path-owners"

declare -A missingPkg=() unowned=()
while IFS=$'\t' read -r why path; do
  owners=${ownersOf[$path]:-}
  if [ -z "$owners" ]; then
    unowned["$path"]=$why
    continue
  fi
  ok=0
  for pkg in $owners; do [ -n "${closure[$pkg]:-}" ] && ok=1 && break; done
  if [ $ok -eq 0 ]; then
    key=$(echo $owners | tr ' ' '\n' | sort -u | paste -sd' ')
    [ -z "${missingPkg[$key]:-}" ] && missingPkg[$key]="$why: $path"
  fi
done <"$used"

status=0
for key in "${!missingPkg[@]}"; do
  echo "check-deps: MISSING from scripts/install-deps.sh: $key (needed for ${missingPkg[$key]})" >&2
  status=1
done
for path in "${!unowned[@]}"; do
  echo "check-deps: NOT FROM ANY PACKAGE: $path (${unowned[$path]})" >&2
  status=1
done
if [ -f "$work/notfound" ]; then
  sed 's/^/check-deps: NOT INSTALLED: /' "$work/notfound" >&2
  status=1
fi
if [ $status -eq 0 ]; then
  echo "check-deps: $(wc -l <"$work/paths") files and tools all come from the install list's packages"
fi
exit $status
