#!/usr/bin/env bash
# Runs the fuzz targets of a TEAMEDIT_FUZZ build, each for a while.
#
#   tests/fuzz/run.sh BUILD SECONDS [JOBS [TARGET...]]
#
# Each target (all six unless named) fuzzes for SECONDS with JOBS processes
# (libFuzzer's -fork; 1: a single process), starting from its corpus in
# tests/fuzz/corpus/TARGET (and, for the archive, the action.mnu the build
# made) and keeping what it learns in BUILD/fuzz/corpus/TARGET, so that the
# next run goes on from there.  A crash is written to BUILD/fuzz/crashes/ and
# the run ends with status 1 after the other targets have had their turn.
# Prints the executions of each target.  The runs write their files in a
# folder of this script's own on the RAM disk (/dev/shm) when there is one,
# else under TMPDIR, and it goes at the end with whatever processes that
# libFuzzer ended could not remove.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 2 ] || { echo "usage: $0 BUILD SECONDS [JOBS [TARGET...]]" >&2; exit 2; }
build=$(cd "$1" && pwd)
seconds=$2
jobs=${3:-1}
shift $(($# < 3 ? $# : 3))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(archive teamcfg keys cmdline import tour)

work=$build/fuzz
mkdir -p "$work/crashes"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then scratch=$(mktemp -d /dev/shm/teamedit-fuzz-run.XXXXXX)
else scratch=$(mktemp -d); fi
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
status=0
total=0
for t in "${targets[@]}"; do
  fuzzer=$build/fuzz_$t
  [ -x "$fuzzer" ] || { echo "$fuzzer is missing: configure $build with -DTEAMEDIT_FUZZ=ON" >&2; exit 2; }
  mkdir -p "$work/corpus/$t" "$work/seeds/$t"
  [ "$t" = archive ] && cp "$build/action.mnu" "$work/seeds/$t/"
  args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$work/crashes/$t-")
  [ -f "$top/tests/fuzz/$t.dict" ] && args+=(-dict="$top/tests/fuzz/$t.dict")
  [ "$jobs" -gt 1 ] && args+=(-fork="$jobs")
  log=$work/$t.log
  ended="in ${seconds} s"
  if ! "$fuzzer" "${args[@]}" "$work/corpus/$t" "$top/tests/fuzz/corpus/$t" "$work/seeds/$t" >"$log" 2>&1; then
    status=1
    ended="before a crash"
    echo "fuzz_$t: a crash; the log is $log, the input in $work/crashes/:" >&2
    grep -E "invariant broken|ERROR: |SUMMARY|Test unit written" "$log" >&2 || tail -20 "$log" >&2
  fi
  # -fork reports the count of all its jobs along the way (a job's own
  # report, which a crash copies into the log, counts that job alone); one
  # process reports at the end.
  if [ "$jobs" -gt 1 ]; then execs=$(sed -n 's/^#\([0-9][0-9]*\): .*/\1/p' "$log" | tail -1)
  else execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1); fi
  [ -n "$execs" ] || execs=$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -1)
  execs=${execs:-0}
  total=$((total + execs))
  echo "fuzz_$t: $execs executions $ended with $jobs process(es)"
done
echo "all targets: $total executions"
exit $status
