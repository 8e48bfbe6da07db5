#!/usr/bin/env bash
# Installs the Debian packages that are missing; quick when all are present.
#   scripts/setup.sh [LIST...]   (default: scripts/packages.txt)
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 0 ] && set -- scripts/packages.txt
mapfile -t wanted < <(cat "$@" | grep -v '^\s*#' | grep -v '^\s*$')
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
