#!/usr/bin/env bash
# Walks from a fresh offline start into a race game's lobby (guest sign-in, home, lobby), picks
# runner 3 and a stake, watches the race to its finish, opens the results and goes back to the
# lobby, in English and Chinese, in landscape and on a phone, keeping screenshots along the way.
# Usage: scripts/walk_race_lobby.sh horse|dog [OUT_DIR] [BUILD_DIR]
#   (out/<game>-lobby-walk and build/dev by default; DEVICES / LANGUAGES pick a subset)
set -euo pipefail
game="${1:?usage: walk_race_lobby.sh horse|dog [OUT_DIR] [BUILD_DIR]}"
shift
case "$game" in
  horse) start=gates; race_seconds=12 ;;
  dog) start=boxes; race_seconds=10 ;;
  *) echo "walk_race_lobby: unknown game '$game' (horse or dog)" >&2; exit 2 ;;
esac
source "$(dirname "$0")/headless_common.sh"
headless_setup "out/$game-lobby-walk" "$@"
for device in ${DEVICES:-desktop phone}; do
  for language in ${LANGUAGES:-english chinese}; do
    code=en; [ "$language" = chinese ] && code=zh
    tag="${device}_${code}"
    data="$(mktemp -d)"
    script="$data/walk.txt"
    cat > "$script" <<STEPS
wait-for english-button 30
click ${language}-button
wait-for guest-button 10
click guest-button
wait-for game-$game-racing 10
scroll-to game-$game-racing
wait 0.2
click game-$game-racing
wait-for runner-3 10
wait 0.6
screenshot $out/${tag}_1_lobby.png
click runner-3
click stake-25
wait 0.6
screenshot $out/${tag}_2_picked.png
click start-button
wait 3
screenshot $out/${tag}_3_$start.png
wait $race_seconds
screenshot $out/${tag}_4_midrace.png
wait-shown results-button 120
wait 0.6
screenshot $out/${tag}_5_finish.png
click results-button
wait-for again-button 10
wait 0.8
screenshot $out/${tag}_6_results.png
click again-button
wait-for stake-25 10
exit 0
STEPS
    "$build/korvessa" --headless --device "$device" --data "$data/data" --script "$script"
    rm -rf "$data"
  done
done
echo "screenshots in $out"
