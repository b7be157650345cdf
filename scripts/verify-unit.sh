#!/usr/bin/env bash
# Checks packaging/vantreo@.service with systemd-analyze verify, for an instance
# "demo". The installation folder does not exist on a build machine, so the
# check runs on a copy whose ExecStart binary is /bin/true (the arguments stay).
# Exits 0 with a note when systemd-analyze is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v systemd-analyze >/dev/null 2>&1; then
  echo "verify-unit: systemd-analyze not found, unit check skipped"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unit=packaging/vantreo@.service
grep -q '^ExecStart=/srv/vantreo/%i/%i --headless$' "$unit" || { echo "verify-unit: unexpected ExecStart in $unit" >&2; exit 1; }
sed 's#^ExecStart=/srv/vantreo/%i/%i #ExecStart=/bin/true #' "$unit" >"$work/vantreo@demo.service"
# verify prints its findings and may still exit 0: any output is a failure.
# The manual pages the unit names come with the package, not with a checkout.
if ! out=$(cd "$work" && systemd-analyze verify --man=no "$work/vantreo@demo.service" 2>&1) || [ -n "$out" ]; then
  echo "$out" >&2
  echo "verify-unit: $unit does not verify" >&2
  exit 1
fi
echo "verify-unit: $unit verifies"
