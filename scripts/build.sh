#!/usr/bin/env bash
# Configures and builds. Usage: scripts/build.sh [preset] (dev by default; CI uses ci).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
