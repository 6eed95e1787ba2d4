#!/usr/bin/env bash
# Sets up, builds (warnings are errors) and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# House rules first: they take seconds.
scripts/check_format.sh
scripts/check_layers.py
scripts/build.sh ci
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy MESA_SHADER_CACHE_DISABLE=true
# The race engine's known values on aarch64 (cross-built, run under qemu-user).
scripts/cross-determinism.sh
ctest --preset ci
