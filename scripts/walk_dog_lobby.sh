#!/usr/bin/env bash
# Walks from a fresh offline start into the dog-racing lobby (guest sign-in, home, lobby), picks a
# dog and a stake, watches the race under floodlights to its finish, opens the results and goes
# back to the lobby, in English and Chinese, in landscape and on a phone, keeping screenshots.
# Usage: scripts/walk_dog_lobby.sh [OUT_DIR] [BUILD_DIR]   (out/dog-lobby-walk and build/dev by default)
set -euo pipefail
source "$(dirname "$0")/headless_common.sh"
headless_setup out/dog-lobby-walk "$@"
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
wait-for game-dog-racing 10
scroll-to game-dog-racing
wait 0.2
click game-dog-racing
wait-for runner-3 10
wait 0.6
screenshot $out/${tag}_1_lobby.png
click runner-3
click stake-25
wait 0.6
screenshot $out/${tag}_2_picked.png
click start-button
wait 3
screenshot $out/${tag}_3_boxes.png
wait 10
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
