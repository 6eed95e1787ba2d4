#!/usr/bin/env bash
# Sets up, builds and runs the app (offline unless ServerSettings names a server).
# Extra arguments go to the program, e.g. scripts/run.sh --headless --frames 120
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh dev
exec build/dev/korvessa "$@"
