#!/usr/bin/env bash
# Proves the race engine's known seeds and races, the dog races on their own seed stream, the lane
# plans drawn from them, and the fish paths on a phone's architecture: cross-builds the engine's
# deterministic core, the dog race simulator, the track path, the lane plan and the fish path maths
# with their known-value checks for aarch64 at -O0 and -O2 and runs them under qemu-user. Builds only
# those few files, so it takes seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

cxx=aarch64-linux-gnu-g++
qemu=qemu-aarch64
sysroot=/usr/aarch64-linux-gnu
for tool in "$cxx" "$qemu"; do
  command -v "$tool" >/dev/null || { echo "cross-determinism: $tool missing (run scripts/setup.sh)" >&2; exit 1; }
done

# The core must build alone: no kit beyond its header-only maths, no platform.
sources=(
  games/racing/engine/RaceSeed.cpp
  games/racing/engine/RaceConfiguration.cpp
  games/racing/engine/SimulationSettings.cpp
  games/racing/engine/HorseAttributeGenerator.cpp
  games/racing/engine/HorseRaceSimulator.cpp
  tests/games/racing/engine/KnownRaces.cpp
  games/racing/venue/TrackPath.cpp
  games/racing/presentation/LanePlan.cpp
  tests/games/racing/presentation/KnownLanePlans.cpp
  kit/math/DeterministicMath.cpp
  games/fishing/protocol/FishMath.cpp
  tests/games/fishing/protocol/KnownFishPaths.cpp
  games/dogracing/engine/DogRaceSimulator.cpp
  tests/games/dogracing/engine/KnownDogRaces.cpp
)

out=build/cross-aarch64
mkdir -p "$out"
cat >"$out/main.cpp" <<'CPP'
#include <cstdio>

#include "tests/games/dogracing/engine/KnownDogRaces.h"
#include "tests/games/racing/engine/KnownRaces.h"
#include "tests/games/racing/presentation/KnownLanePlans.h"
#include "tests/games/fishing/protocol/KnownFishPaths.h"

int main() {
    auto failures = Games::HorseRacing::Testing::CheckKnownValues();
    for (auto& line : Games::HorseRacing::Testing::CheckKnownLanePlans()) failures.push_back(line);
    for (auto& line : Games::Fishing::Testing::CheckKnownFishPaths()) failures.push_back(line);
    for (auto& line : Games::DogRacing::Testing::CheckKnownDogValues()) failures.push_back(line);
    for (const auto& line : failures) std::printf("FAILED %s\n", line.c_str());
    return failures.empty() ? 0 : 1;
}
CPP

# Both levels build at once; then each runs.
pids=()
for level in -O0 -O2; do
  "$cxx" -std=c++20 "$level" -ffp-contract=off -fno-fast-math -Wall -Wextra -Werror -I. \
    "$out/main.cpp" "${sources[@]}" -o "$out/determinism$level" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

status=0
for level in -O0 -O2; do
  if "$qemu" -L "$sysroot" "$out/determinism$level"; then
    echo "aarch64 $level: known race values, dog races, lane plans and fish paths hold"
  else
    echo "aarch64 $level: known race values, dog races, lane plans or fish paths differ" >&2
    status=1
  fi
done
exit $status
