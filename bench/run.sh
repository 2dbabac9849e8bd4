#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the table of docs/performance.md:
# one editor pass beside a memset and memcpy of the screen, and DECOMPRESS
# beside SDL_image's PCX loader, each ratio taken within one run.
#
#   bench/run.sh                 build in build-rel, 5 repetitions
#   BUILD_DIR=dir REPS=9 bench/run.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
# shellcheck disable=SC2086
if command -v convert >/dev/null; then need_packages $build_packages; else need_packages $build_packages imagemagick; fi
build=${BUILD_DIR:-$top/build-rel}
reps=${REPS:-5}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target teamedit_bench teamedit archive >/dev/null

# The medians of the repetitions, as CSV (one run per set of counters).
run() {
  "$build/teamedit_bench" --benchmark_filter="$1" --benchmark_repetitions="$reps" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | grep '_median"'
}
pass=$(run '^BM_EditorPass/0$')
pcx=$(run '^BM_Decompress/')

# Columns: the editor pass has floor_us,pass_us,x_floor; DECOMPRESS
# coded_bytes,ours_us,sdl_us,x_sdl (after name,...,error_message).
echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg); medians of $reps repetitions"
echo
echo "| | ours | reference | ratio | target |"
echo "|---|---:|---|---|---|"
echo "$pass" | awk -F, '{ printf "| one editor pass (team selection) | %.2f µs | memset + memcpy of 64,000 bytes: %.2f µs | %.2f × the floor | ≤ 3 × |\n", $12, $11, $13 }'
echo "$pcx" | awk -F, '{
  name = $1; gsub(/"/, "", name)
  pic = name ~ /\/0_/ ? "flat user-interface screen" : name ~ /\/1_/ ? "plasma" : "noise"
  target = name ~ /\/0_/ ? "≥ 15 ×" : "≥ 8 ×"
  printf "| DECOMPRESS, %s (2 entries of 320 × 100) | %.1f µs | SDL_image IMG_LoadPCX_RW: %.1f µs | %.1f × faster | %s |\n", pic, $12, $13, $14, target
}'
# The peak memory of a run by the length of its key script (key_memory.sh).
"$top/bench/key_memory.sh" "$build" --row
