#!/usr/bin/env bash
# Plays a seeded race headless and keeps a picture of the filled grandstand (idle and cheering)
# and a WAV of the race's sound (countdown, gate, hooves, crowd, bell, cheering at the finish).
# Usage: scripts/race_crowd_shots.sh [OUT_DIR] [BUILD_DIR]   (out/crowd and build/dev by default)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-out/crowd}"
build="${2:-build/dev}"
mkdir -p "$out"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export MESA_SHADER_CACHE_DISABLE=true KORVESSA_WRITE_FRAMES="$(cd "$out" && pwd)"
"$build/tests/racing_tests" --gtest_filter='RaceCrowdShowTest.*'
ls "$out"
