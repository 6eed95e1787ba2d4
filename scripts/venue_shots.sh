#!/usr/bin/env bash
# Builds the horse-racing venue headless and keeps screenshots of it from the grandstand and from
# above at low and high quality, plus the scene-kit test scene.
# Usage: scripts/venue_shots.sh [OUT_DIR] [BUILD_DIR]   (out/venue and build/dev by default)
set -euo pipefail
source "$(dirname "$0")/headless_common.sh"
headless_setup out/venue "$@"
export MESA_SHADER_CACHE_DISABLE=true KORVESSA_WRITE_FRAMES="$(cd "$out" && pwd)"
"$build/tests/racing_tests" --gtest_filter='VenueScreenshotTest.*:VenueRenderTest.*'
ls "$out"
