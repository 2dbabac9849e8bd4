#!/usr/bin/env bash
# Builds the benchmarks in Release and prints the table of docs/performance.md:
# every figure beside its reference, measured in the same run, as a ratio,
# and the target it must hold.  The rows:
#   one editor pass        beside a memset and memcpy of the screen
#   FAST_TRANSFER          beside the C library's memmove of its 64 KiB
#   DECOMPRESS             beside SDL_image's PCX loader
#   headless start-up      beside /bin/true (bench/startup.sh)
#   peak memory by keys    beside a run with no keys (bench/key_memory.sh)
#   idle window            beside a bare 70 Hz loop, under Xvfb (bench/idle_window.sh)
#   the page               beside a blank and a 70 Hz canvas page, in headless
#                          Chromium (bench/page.sh: a table of its own, some
#                          5 minutes)
# For the pass and the copy each repetition is a run of its own: the table
# gives the median and the largest of them, and the largest is held
# against the target.
#
#   bench/run.sh                      build in build-rel, 5 repetitions
#   BUILD_DIR=dir REPS=9 bench/run.sh
#   NO_WINDOW=1 NO_PAGE=1 bench/run.sh   leave out the idle window, the page
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
# shellcheck disable=SC2086
if command -v convert >/dev/null; then need_packages $build_packages; else need_packages $build_packages imagemagick; fi
build=${BUILD_DIR:-$top/build-rel}
reps=${REPS:-5}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target teamedit_bench teamedit archive bare_retrace_loop >/dev/null

# Every repetition of a benchmark as CSV, the aggregates left out.
runs() {
  "$build/teamedit_bench" --benchmark_filter="$1" --benchmark_repetitions="$reps" \
    --benchmark_format=csv 2>/dev/null | grep -v -e '_mean"' -e '_median"' -e '_stddev"' -e '_cv"' | grep '^"BM_'
}
# median_max COLUMN: the median and the largest value of that CSV column.
median_max() {
  cut -d, -f"$1" | sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s %s\n", m, v[NR] }'
}
# holds VALUE LIMIT: "yes" when VALUE <= LIMIT.
holds() { awk -v v="$1" -v l="$2" 'BEGIN { print (v + 0 <= l + 0) ? "yes" : "NO" }'; }

# Columns after name,...,error_message (10): the counters in the order of
# their names.  The pass: floor_us,pass_us,x_floor; the copy:
# memmove_us,ours_us,x_memmove; DECOMPRESS: coded_bytes,ours_us,sdl_us,x_sdl.
pass=$(runs '^BM_EditorPass/0$')
copy=$(runs '^BM_FastTransferVsMemmove$')
pcx=$("$build/teamedit_bench" --benchmark_filter='^BM_Decompress/' --benchmark_repetitions="$reps" \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | grep '_median"')

echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//') ($(nproc) cores), load $(cut -d' ' -f1-3 /proc/loadavg); $reps runs"
echo
echo "| | ours | reference | ratio (median, largest) | target | holds |"
echo "|---|---:|---|---|---|---|"
read -r pass_us _ < <(echo "$pass" | median_max 12)
read -r floor_us _ < <(echo "$pass" | median_max 11)
read -r x_med x_max < <(echo "$pass" | median_max 13)
printf '| one editor pass (draw + copy to display memory) | %.2f µs | memset + memcpy of 64,000 bytes: %.2f µs | %.2f ×, %.2f × | ≤ 2.5 × | %s |\n' \
  "$pass_us" "$floor_us" "$x_med" "$x_max" "$(holds "$x_max" 2.5)"
read -r ours_us _ < <(echo "$copy" | median_max 12)
read -r memmove_us _ < <(echo "$copy" | median_max 11)
read -r c_med c_max < <(echo "$copy" | median_max 13)
printf '| FAST_TRANSFER (retrace wait + 64 KiB) | %.2f µs | the same wait + memmove: %.2f µs | %.2f ×, %.2f × | ≤ 1.05 × | %s |\n' \
  "$ours_us" "$memmove_us" "$c_med" "$c_max" "$(holds "$c_max" 1.05)"
echo "$pcx" | awk -F, '{
  name = $1; gsub(/"/, "", name)
  pic = name ~ /\/0_/ ? "flat user-interface screen" : name ~ /\/1_/ ? "plasma" : "noise"
  target = name ~ /\/0_/ ? 15 : 8
  printf "| DECOMPRESS, %s (2 entries of 320 × 100) | %.1f µs | SDL_image IMG_LoadPCX_RW: %.1f µs | %.1f × faster (median) | ≥ %d × | %s |\n", pic, $12, $13, $14, target, (($14 + 0 >= target) ? "yes" : "NO")
}'

# Start-up and memory: whole processes, medians of many runs.
startup=$("$top/bench/startup.sh" "$build" 100 | grep "teamedit --video")
echo "$startup" | awk -F'|' '{ gsub(/ +/, " "); printf "| headless start-up to the end of a run (Esc) |%s| /bin/true, same turns |%s| keep (1.5–1.9 ×) | |\n| headless peak RSS, no keys |%s| | | keep (3.0 MB) | |\n", $3, $4, $5 }'
"$top/bench/key_memory.sh" "$build" --row

if [ -z "${NO_WINDOW:-}" ] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  idle=$("$top/bench/idle_window.sh" "$build" 10 "$reps" | tail -n1 | grep -o '[0-9.]* x' | cut -d' ' -f1)
  printf '| idle window, 1280 × 960 under Xvfb (CPU of the process) | | a bare 70 Hz ppoll loop, taking turns | %s × (largest) | ≤ 2 × | %s |\n' "$idle" "$(holds "$idle" 2)"
fi
if [ -z "${NO_PAGE:-}" ]; then
  echo
  RUNS=$reps "$top/bench/page.sh"
fi
