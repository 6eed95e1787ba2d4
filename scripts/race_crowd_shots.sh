#!/usr/bin/env bash
# Plays a seeded race headless and keeps a picture of the filled grandstand (idle and cheering)
# and a WAV of the race's sound (countdown, gate, hooves, crowd, bell, cheering at the finish).
# Usage: scripts/race_crowd_shots.sh [OUT_DIR] [BUILD_DIR]   (out/crowd and build/dev by default)
set -euo pipefail
source "$(dirname "$0")/headless_common.sh"
headless_setup out/crowd "$@"
export MESA_SHADER_CACHE_DISABLE=true KORVESSA_WRITE_FRAMES="$(cd "$out" && pwd)"
"$build/tests/racing_tests" --gtest_filter='RaceCrowdShowTest.*'
ls "$out"
