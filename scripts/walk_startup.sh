#!/usr/bin/env bash
# Walks a fresh offline start headless (boot, language, guest sign-in, each home tab) in English and
# Chinese, in landscape and on a phone, and keeps a screenshot of each screen.
# Usage: scripts/walk_startup.sh [OUT_DIR] [BUILD_DIR]   (out/startup-walk and build/dev by default)
set -euo pipefail
source "$(dirname "$0")/headless_common.sh"
headless_setup out/startup-walk "$@"
for device in desktop phone; do
  for language in english chinese; do
    code=en; [ "$language" = chinese ] && code=zh
    tag="${device}_${code}"
    data="$(mktemp -d)"
    script="$data/walk.txt"
    cat > "$script" <<STEPS
wait-for loader-fill 5
wait 1.4
screenshot $out/${tag}_1_boot.png
wait-for english-button 20
wait 0.6
screenshot $out/${tag}_2_language.png
click ${language}-button
wait-for guest-button 10
wait 0.6
screenshot $out/${tag}_3_login.png
click guest-button
wait-for game-horse-racing 10
wait 0.8
screenshot $out/${tag}_4_home.png
click nav-history
wait 0.6
screenshot $out/${tag}_5_records.png
click nav-profile
wait 0.6
screenshot $out/${tag}_6_profile.png
exit 0
STEPS
    "$build/korvessa" --headless --device "$device" --data "$data/data" --script "$script"
    rm -rf "$data"
  done
done
echo "screenshots in $out"
