#!/usr/bin/env bash
# Walks from a fresh offline start into the fruit machine (guest sign-in, home, the machine), bets
# on a fruit and BIG, confirms and watches the round to its result, in English and Chinese, in
# landscape and on a phone, keeping screenshots of the board, the chase and the result and a WAV
# of each run's sound.
# Usage: scripts/walk_fruit_machine.sh [OUT_DIR] [BUILD_DIR]   (out/fruit-machine-walk and build/dev by default)
set -euo pipefail
source "$(dirname "$0")/headless_common.sh"
headless_setup out/fruit-machine-walk "$@"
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
wait-for game-fruit-machine 10
scroll-to game-fruit-machine
wait 0.2
click game-fruit-machine
wait-for fm-bet-7 10
wait 0.8
click fm-bet-7
click fm-bet-3
click fm-side-0
wait 0.4
screenshot $out/${tag}_1_board.png
click fm-confirm
wait 2.2
screenshot $out/${tag}_2_chase.png
wait 8
screenshot $out/${tag}_3_result.png
wait 6
exit 0
STEPS
    "$build/korvessa" --headless --device "$device" --data "$data/data" --audio-wav "$out/${tag}.wav" --script "$script"
    rm -rf "$data"
  done
done
echo "screenshots and sound in $out"
