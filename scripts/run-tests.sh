#!/usr/bin/env bash
# Runs the test suite of a build folder (default build/) with ctest. Window tests
# need a display: when there is none, a private Xvfb is started. Sound tests render
# through OpenAL Soft's loopback device; anything that opens a real device gets
# the null backend.
#   scripts/run-tests.sh [BUILD_DIR] [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
if [ $# -gt 0 ] && [ -d "$1" ]; then build=$1; shift; fi
xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  # The server picks a free display itself and writes its number once it accepts
  # clients: a guessed number may be taken by another server starting at the same
  # moment. Without -noreset it would reset whenever its last client leaves and
  # drop a client that connects just then ("glfwInit failed").
  exec 3< <(exec Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp -noreset 4>&1 >/dev/null 2>&1)
  xvfb_pid=$!
  if ! read -r -t 60 number <&3 || [ -z "$number" ]; then
    echo "run-tests.sh: Xvfb did not start" >&2
    exit 1
  fi
  exec 3<&-
  export DISPLAY=:$number
fi
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
export LIBGL_ALWAYS_SOFTWARE=1
cd "$build"
# QT_TEST_PRELOAD: libraries the tests (and only they) get preloaded.
env ${QT_TEST_PRELOAD:+LD_PRELOAD="$QT_TEST_PRELOAD"} ctest --output-on-failure -j"$(nproc)" "$@"
