#!/usr/bin/env bash
# Sets up, builds and starts the tracker, which keeps its songs in the user's folder
# (~/.local/share/quadtracker/songs). Only what running needs is built: the
# program, the renderer and the data folder (the test command builds the rest).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh quadtracker quadtracker-render data
cd build && exec ./quadtracker
