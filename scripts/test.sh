#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite (scripts/run-tests.sh has the
# display and sound set-up).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
scripts/run-tests.sh build "$@"
