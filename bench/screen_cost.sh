#!/usr/bin/env bash
# What a shown screen costs: runs korvessa in a real window under Xvfb (Mesa's llvmpipe) and, for
# a stretch of seconds on each screen, reports the CPU used (% of one core), the frames drawn and
# run, and the process's peak memory. Screens: the boot screen (animated every frame until it
# hands over), the language choice and the home screen (both over a moving backdrop). Not a test:
# run it on demand after a build.
#
#   bench/screen_cost.sh [path/to/korvessa]      (default: build/ci/korvessa)
#   SCREEN_SECONDS=10 WINDOW=1280x720 bench/screen_cost.sh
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

# CPU ticks (user + system) the process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# measure NAME SCENE STEPS...: runs the app on a fresh data folder with a UI script of the given
# steps (which end on the screen, usually with a wait); the stretch starts when SCENE has loaded
# and ends with the app.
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
      -v rss="$rss" 'BEGIN {
        wall = (t1 - t0) / 1e9
        cpu = user + sys - start / hz
        printf "%-14s %6.1f s  CPU %6.1f %% of one core  %6d frames drawn (%5.1f a second) of %6d run  peak %6.1f MB\n",
               name, wall, 100 * cpu / wall, drawn, drawn / wall, frames, rss / 1024
      }'
}

echo "korvessa at $window under Xvfb, $seconds s a screen ($(nproc) cores)"
sign_in=("wait-for english-button 60" "click english-button" "wait-for name-field 30" "type name-field Bench Player"
         "click continue-button" "wait-for game-horse-racing 30" "wait 1.5")
measure boot Boot "wait-for english-button 60"
measure language Language "wait-for english-button 60" "wait $seconds"
measure home Home "${sign_in[@]}" "wait $seconds"
