#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh [preset] (dev by default; CI uses ci).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
cmake --preset "$preset" >/dev/null
# The presets keep parallel builds modest for shared machines; scripts use every core.
cmake --build --preset "$preset" -j "${KORVESSA_JOBS:-$(nproc)}"
