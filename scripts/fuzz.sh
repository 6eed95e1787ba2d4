#!/usr/bin/env bash
# Runs every libFuzzer target (fuzz/, built by the sanitize preset) for a fixed time, all at once,
# from seed corpora that fuzz_seeds writes; first replays the kept findings in fuzz/regressions/.
# Fails on any finding: the input that found it is left in build/sanitize/fuzz-findings/.
# Usage: scripts/fuzz.sh [seconds per target, 30 by default]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
targets=(JsonRecords LayoutDocument StyleSheet AudioDecoder Image FishingReplies PokerReplies)
build=build/sanitize
scripts/build.sh sanitize
source scripts/sanitizers/environment.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

corpus="$build/fuzz-corpus"
findings="$build/fuzz-findings"
rm -rf "$corpus" "$findings"
mkdir -p "$findings"
"$build/fuzz/fuzz_seeds" "$corpus"
cp assets/UI/*.style "$corpus/StyleSheet/"

failed=0
passed=0
for t in "${targets[@]}"; do
  kept=(fuzz/regressions/"$t"/*)
  [ -e "${kept[0]}" ] || continue
  if ! "$build/fuzz/fuzz_$t" "${kept[@]}" >"$findings/$t-regressions.log" 2>&1; then
    echo "fuzz_$t: a kept finding fails again"; tail -40 "$findings/$t-regressions.log"; failed=$((failed + 1))
  fi
done

pids=()
for t in "${targets[@]}"; do
  # -close_fd_mask=3: the code's own log lines would drown the report, which still comes through.
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$findings/$t-" "$corpus/$t" >"$findings/$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz_$t: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$findings/$t.log" | grep -o '[0-9]*$') runs, no finding"
    passed=$((passed + 1))
  else
    echo "fuzz_$t: FINDING"; tail -60 "$findings/$t.log"; failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
