#!/usr/bin/env bash
# Builds the horse-racing venue headless and keeps screenshots of it from the grandstand and from
# above at low and high quality, plus the scene-kit test scene.
# Usage: scripts/venue_shots.sh [OUT_DIR] [BUILD_DIR]   (out/venue and build/dev by default)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-out/venue}"
build="${2:-build/dev}"
mkdir -p "$out"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export MESA_SHADER_CACHE_DISABLE=true KORVESSA_WRITE_FRAMES="$(cd "$out" && pwd)"
"$build/tests/racing_tests" --gtest_filter='VenueScreenshotTest.*:VenueRenderTest.*'
ls "$out"
