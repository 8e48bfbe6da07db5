#!/usr/bin/env bash
# Configures and builds into build/. With target names, builds only those (and what
# they need); without, everything: the program, its data folder, tests, benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -DQT_WERROR=$werror >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
