#!/usr/bin/env bash
# Builds the Debian package dist/quadtracker_VERSION_amd64.deb with CPack: what
# `cmake --install` puts in place under /usr, stripped, its library dependencies
# found by dpkg-shlibdeps. Install it with: sudo apt install ./dist/quadtracker_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh quadtracker quadtracker-render data icons man_pages
rm -f build/quadtracker_*.deb
(cd build && cpack -G DEB >cpack.log 2>&1) || { cat build/cpack.log >&2; exit 1; }
mkdir -p dist
rm -f dist/quadtracker_*.deb
mv build/quadtracker_*.deb dist/
deb=$(ls dist/quadtracker_*.deb)
echo "$deb ($(du -k "$deb" | cut -f1) KiB)"
dpkg-deb --field "$deb" Depends
