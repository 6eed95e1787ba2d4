#!/usr/bin/env bash
# Builds the dog racing night stadium headless and keeps pictures of it from the stand, the boxes,
# the first turn and above, at low and high quality, and of a race from the boxes to the finish.
# Usage: scripts/dog_stadium_shots.sh [OUT_DIR] [BUILD_DIR]   (out/dog-stadium and build/dev by default)
set -euo pipefail
source "$(dirname "$0")/headless_common.sh"
headless_setup out/dog-stadium "$@"
export MESA_SHADER_CACHE_DISABLE=true KORVESSA_WRITE_FRAMES="$(cd "$out" && pwd)"
"$build/tests/dogracing_tests" --gtest_filter='DogStadiumScreenshotTest.*:DogRacePresenterTest.TheFloodlitRaceInPictures'
ls "$out"
