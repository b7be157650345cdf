#!/usr/bin/env bash
# Installs every Debian 12 package Vantreo needs to build, run and test.
# Idempotent: installs only what is missing; runs apt-get update at most once.
# `install-deps.sh --list` prints the list, one package a line, and changes nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git ccache
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl1-mesa-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  firebird3.0-server
  libzip-dev zlib1g-dev zip unzip
  libcurl4-openssl-dev curl
  python3 python3-pyftpdlib
  libgtest-dev libgmock-dev googletest
  xvfb xauth time
  qt6-svg-dev libsodium-dev
  libssl-dev openssl ca-certificates python3-openssl openssh-server
  libsystemd-dev dpkg-dev lintian
  vsftpd
  qt6-httpserver-dev qt6-websockets-dev chromium
)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: must run as root or with sudo available" >&2; exit 1; fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
# firebird3.0-server, openssh-server and vsftpd bring the server binaries the tests start on ports
# of their own; their system services are not wanted here, so services are kept from starting during the
# install (the usual policy-rc.d mechanism; one already present is left as it is).
POLICY=/usr/sbin/policy-rc.d
added_policy=""
if [ ! -e "$POLICY" ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$POLICY" >/dev/null
  $SUDO chmod 755 "$POLICY"
  added_policy=1
fi
remove_policy() { if [ -n "$added_policy" ]; then $SUDO rm -f "$POLICY"; fi; }
trap remove_policy EXIT
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
