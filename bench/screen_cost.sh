#!/usr/bin/env bash
# What a shown screen costs: runs korvessa in a real window under Xvfb (Mesa's llvmpipe) and, for
# a stretch of seconds on each screen, reports the CPU used (% of one core), the frames drawn and
# run, and the process's peak memory. Screens: the boot screen (animated every frame until it
# hands over), the language choice, each tab of home, and the first screen of every game (both
# race lobbies, the fruit machine, and offline the fishing table's notice and poker's overlay).
# In a window too, a horse race while it runs (an animated scene: it draws at the display rate).
# Then, headless, the peak memory of every game's first screen (also with every frame's picture
# drawn, --draw-every-frame, as "NAME-drawn"), the CPU time and peak memory of a
# walk from a fresh start through a whole offline horse race and back to its lobby, and how long a
# scripted run takes to end after `timeout` sends it SIGTERM. Each line ends with the machine's
# load average (1 min) when it was taken. Not a test: run it on demand after a build.
#
#   bench/screen_cost.sh [path/to/korvessa]      (default: build/ci/korvessa)
#   SCREEN_SECONDS=10 WINDOW=1280x720 bench/screen_cost.sh
#   SCREENS="home horse" bench/screen_cost.sh    (a subset: boot language home records profile
#                                                 horse dog fruit fishing poker race memory walk stop)
#
# Needs Xvfb, which the project itself does not: on Debian, `apt-get install xvfb`.
set -euo pipefail
cd "$(dirname "$0")/.."

bin="${1:-build/ci/korvessa}"
seconds="${SCREEN_SECONDS:-10}"
window="${WINDOW:-1280x720}"

if ! command -v Xvfb >/dev/null; then
  echo "screen_cost: Xvfb is not installed (on Debian: apt-get install xvfb)." >&2
  exit 2
fi
if [ ! -x "$bin" ]; then
  echo "screen_cost: no program at $bin (build first: scripts/build.sh ci)." >&2
  exit 2
fi
if [ ! -x /usr/bin/time ]; then
  echo "screen_cost: /usr/bin/time is missing (on Debian: apt-get install time)." >&2
  exit 2
fi

work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
Xvfb ":$number" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.05; done
export DISPLAY=":$number" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

ticks_per_second="$(getconf CLK_TCK)"

# The machine's load average over the last minute.
load() { cut -d ' ' -f 1 /proc/loadavg; }

# CPU ticks (user + system) the process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# measure NAME SCENE STEPS...: runs the app on a fresh data folder with a UI script of the given
# steps (which end on the screen, usually with a wait); the stretch starts SETTLE seconds (0 by
# default) after SCENE has loaded, so that a game's opening is left out, and ends with the app.
# Frames are counted from the scene's loading.
measure() {
  local name="$1" scene="$2"
  shift 2
  local script="$work/$name.script" log="$work/$name.log" times="$work/$name.time"
  printf '%s\n' "$@" "exit 0" >"$script"
  /usr/bin/time -v -o "$times" "$bin" --data "$work/data-$name" --size "$window" --script "$script" >"$log" 2>&1 &
  local timer=$! pid=""
  for _ in $(seq 100); do
    pid="$(pgrep -P "$timer" | head -n 1 || true)"
    [ -n "$pid" ] && break
    sleep 0.05
  done
  # Wait for the screen, then note the clock and the CPU used so far.
  local start_ticks="" start_ns="" start_drawn="" start_frames=""
  while kill -0 "$timer" 2>/dev/null; do
    local line
    line="$(grep -m 1 "korvessa: scene $scene loaded" "$log" || true)"
    if [ -n "$line" ]; then
      sleep "${SETTLE:-0}"
      start_ticks="$(cpu_ticks "$pid")"
      start_ns="$(date +%s%N)"
      start_frames="$(sed -E 's/.* at frame ([0-9]+), ([0-9]+) drawn.*/\1/' <<<"$line")"
      start_drawn="$(sed -E 's/.* at frame ([0-9]+), ([0-9]+) drawn.*/\2/' <<<"$line")"
      break
    fi
    sleep 0.02
  done
  wait "$timer" || true
  local end_ns
  end_ns="$(date +%s%N)"
  if [ -z "$start_ticks" ]; then
    echo "screen_cost: $name: the scene $scene never loaded; the app said:" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  local user sys rss
  user="$(awk -F': ' '/User time/ { print $2 }' "$times")"
  sys="$(awk -F': ' '/System time/ { print $2 }' "$times")"
  rss="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$times")"
  local last drawn frames
  last="$(grep -m 1 "frames drawn" "$log" || true)"
  drawn="$(sed -E 's/.*korvessa: ([0-9]+) of ([0-9]+) frames drawn.*/\1/' <<<"$last")"
  frames="$(sed -E 's/.*korvessa: ([0-9]+) of ([0-9]+) frames drawn.*/\2/' <<<"$last")"
  awk -v name="$name" -v user="$user" -v sys="$sys" -v start="$start_ticks" -v hz="$ticks_per_second" \
      -v t0="$start_ns" -v t1="$end_ns" -v drawn="$((drawn - start_drawn))" -v frames="$((frames - start_frames))" \
      -v rss="$rss" -v load="$(load)" 'BEGIN {
        wall = (t1 - t0) / 1e9
        cpu = user + sys - start / hz
        printf "%-14s %6.1f s  CPU %6.1f %% of one core  %6d frames drawn (%5.1f a second) of %6d run  peak %6.1f MB  load %s\n",
               name, wall, 100 * cpu / wall, drawn, drawn / wall, frames, rss / 1024, load
      }'
}

# walk NAME STEPS...: the same script headless, timed whole (CPU and peak memory).
walk() {
  local name="$1"
  shift
  local script="$work/$name.script" log="$work/$name.log" times="$work/$name.time"
  printf '%s\n' "$@" "exit 0" >"$script"
  local code=0
  SDL_VIDEODRIVER=offscreen /usr/bin/time -v -o "$times" "$bin" --headless ${DRAW_EVERY:+--draw-every-frame} \
    --data "$work/data-walk-$name" --size "$window" --script "$script" >"$log" 2>&1 || code=$?
  if [ "$code" != 0 ]; then
    echo "screen_cost: $name: the walk failed ($code); the app said:" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  awk -F': ' -v name="$name" -v load="$(load)" '/User time/ { u = $2 } /System time/ { s = $2 }
    /Elapsed \(wall clock\)/ { w = $2 } /Maximum resident set size/ { r = $2 }
    END { printf "%-14s headless: CPU %6.1f s (wall %s)  peak %6.1f MB  load %s\n", name, u + s, w, r / 1024, load }' "$times"
}

# stop: a headless scripted run that would wait a minute is sent SIGTERM by `timeout` after a few
# seconds; reports how long it took to end after the signal, and its exit status.
stop() {
  local script="$work/stop.script" log="$work/stop.log"
  printf '%s\n' "wait-for english-button 60" "wait 60" "exit 0" >"$script"
  local begin end code=0
  begin="$(date +%s%N)"
  SDL_VIDEODRIVER=offscreen timeout 4 "$bin" --headless --realtime --data "$work/data-stop" --size "$window" \
    --script "$script" >"$log" 2>&1 || code=$?
  end="$(date +%s%N)"
  awk -v t0="$begin" -v t1="$end" -v code="$code" -v load="$(load)" 'BEGIN {
    printf "%-14s headless: ended %.2f s after SIGTERM (exit status %s; timeout says 124 when it had to signal)  load %s\n",
           "stop", (t1 - t0) / 1e9 - 4, code, load }'
}

wanted() { [ -z "${SCREENS:-}" ] || [[ " $SCREENS " == *" $1 "* ]]; }

echo "korvessa at $window under Xvfb, $seconds s a screen ($(nproc) cores, load average $(cut -d ' ' -f 1-3 /proc/loadavg))"
sign_in=("wait-for english-button 60" "click english-button" "wait-for guest-button 30" "click guest-button"
         "wait-for game-horse-racing 30" "wait 1.5")
# open GAME FIRST: from home into a game, waiting for an element of its first screen.
open() { printf '%s\n' "scroll-to game-$1" "wait 0.3" "click game-$1" "wait-for $2 60" "wait 4"; }
mapfile -t horse < <(open horse-racing runner-3)
mapfile -t dog < <(open dog-racing runner-3)
mapfile -t fruit < <(open fruit-machine fm-tile-0)
mapfile -t fishing < <(open fishing fs-stage)
mapfile -t poker < <(open poker pk-overlay-back)
if wanted boot; then measure boot Boot "wait-for english-button 60"; fi
if wanted language; then measure language Language "wait-for english-button 60" "wait $seconds"; fi
if wanted home; then measure home Home "${sign_in[@]}" "wait $seconds"; fi
if wanted records; then measure records Home "${sign_in[@]}" "click nav-history" "wait 1.5" "wait $seconds"; fi
if wanted profile; then measure profile Home "${sign_in[@]}" "click nav-profile" "wait 1.5" "wait $seconds"; fi
if wanted horse; then SETTLE=4 measure horse HorseRacing_Lobby "${sign_in[@]}" "${horse[@]}" "wait $seconds"; fi
if wanted dog; then SETTLE=4 measure dog DogRacing_Lobby "${sign_in[@]}" "${dog[@]}" "wait $seconds"; fi
if wanted fruit; then SETTLE=4 measure fruit FruitMachine "${sign_in[@]}" "${fruit[@]}" "wait $seconds"; fi
if wanted fishing; then SETTLE=4 measure fishing Fishing "${sign_in[@]}" "${fishing[@]}" "wait $seconds"; fi
if wanted poker; then SETTLE=4 measure poker Poker "${sign_in[@]}" "${poker[@]}" "wait $seconds"; fi
race=("click runner-3" "click stake-25" "click start-button" "wait 6")
if wanted race; then SETTLE=2 measure race HorseRacing_Race "${sign_in[@]}" "${horse[@]}" "${race[@]}" "wait $seconds"; fi
if wanted memory; then
  walk horse-lobby "${sign_in[@]}" "${horse[@]}"
  walk horse-racing "${sign_in[@]}" "${horse[@]}" "${race[@]}" "wait $seconds"
  walk dog-lobby "${sign_in[@]}" "${dog[@]}"
  walk fruit "${sign_in[@]}" "${fruit[@]}"
  walk fishing "${sign_in[@]}" "${fishing[@]}"
  walk poker "${sign_in[@]}" "${poker[@]}"
  # The same first screens with every frame's picture drawn, as a run that watches them would.
  for game in horse dog fruit fishing poker; do
    declare -n steps="$game"
    DRAW_EVERY=1 walk "$game-drawn" "${sign_in[@]}" "${steps[@]}"
  done
fi
if wanted stop; then stop; fi
if wanted walk; then
  walk horse-race "${sign_in[@]}" "${horse[@]}" "click runner-3" "click stake-25" "click start-button" \
    "wait-shown results-button 240" "click results-button" "wait-for again-button 20" "click again-button" \
    "wait-for stake-25 20"
fi
