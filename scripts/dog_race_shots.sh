#!/usr/bin/env bash
# Plays offline dog races headless and keeps pictures of the race screen mid race, at the finish
# line and at the finish, and of the results screen, on a desktop and a phone in English and Chinese.
# Usage: scripts/dog_race_shots.sh [OUT_DIR] [BUILD_DIR]   (out/dog-race and build/dev by default)
set -euo pipefail
source "$(dirname "$0")/headless_common.sh"
headless_setup out/dog-race "$@"
export MESA_SHADER_CACHE_DISABLE=true KORVESSA_WRITE_FRAMES="$(cd "$out" && pwd)"
"$build/tests/dogracing_tests" --gtest_filter='DogRaceScreensTest.TheRaceAndItsResultsInPictures'
ls "$out"
