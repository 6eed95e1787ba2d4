#!/usr/bin/env bash
# Walks from a fresh offline start into the horse-racing lobby (guest sign-in, home, lobby), picks
# a runner and a stake and starts the race, in English and Chinese, in landscape and on a phone,
# keeping a screenshot of the lobby before and after the picks and of the race.
# Usage: scripts/walk_horse_lobby.sh [OUT_DIR] [BUILD_DIR]   (out/horse-lobby-walk and build/dev by default)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-out/horse-lobby-walk}"
build="${2:-build/dev}"
mkdir -p "$out"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
for device in desktop phone; do
  for language in english chinese; do
    code=en; [ "$language" = chinese ] && code=zh
    tag="${device}_${code}"
    data="$(mktemp -d)"
    script="$data/walk.txt"
    cat > "$script" <<STEPS
wait-for english-button 30
click ${language}-button
wait-for guest-button 10
click guest-button
wait-for game-horse-racing 10
scroll-to game-horse-racing
wait 0.2
click game-horse-racing
wait-for runner-3 10
wait 0.6
screenshot $out/${tag}_1_lobby.png
click runner-3
click stake-25
wait 0.6
screenshot $out/${tag}_2_picked.png
click start-button
wait-for back-to-lobby 10
wait 0.6
screenshot $out/${tag}_3_race.png
exit 0
STEPS
    "$build/korvessa" --headless --device "$device" --data "$data/data" --script "$script"
    rm -rf "$data"
  done
done
echo "screenshots in $out"
