#!/usr/bin/env bash
# Builds the test suite with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs it as scripts/test.sh runs
# the normal build. The first fault ends the test that made it; leaks are
# reported, except for the objects that live until exit by design
# (scripts/lsan.supp).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh scripts/packages.txt scripts/packages-sanitize.txt
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# The window tests close their window, and Mesa then unloads its software driver:
# the driver's own allocations lose their last reference and would show as leaks
# of an unknown module. Kept loaded, they stay reachable, as they do in the
# program, which exits with its window open.
QT_TEST_PRELOAD=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)
export QT_TEST_PRELOAD
CC=clang CXX=clang++ cmake -S . -B build-asan -DQT_SANITIZE=ON -DQT_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-asan -j"$(nproc)"
scripts/run-tests.sh build-asan "$@"
