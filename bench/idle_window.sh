#!/usr/bin/env bash
# The idle editor in its window beside the least an idle window can cost:
# under one Xvfb (1600 x 1200, the window at its default 1280 x 960), the
# editor idles in team selection while nobody types, and the bare retrace
# loop (bench/reference/bare_retrace_loop.cpp) runs as long; each takes the
# CPU time the kernel books to it (user + system) over the same span.
#
# The two take turns, many short ones: both processes are started once a
# run, and only one of them runs at a time while the other is stopped
# (SIGSTOP), the editor and the loop in turn for SECONDS / TURNS each, each
# turn measured once the process has run 0.3 s again.  So a drift of the
# machine within the run falls on both alike.  Each run's figure is the
# editor's CPU time over all its turns divided by the loop's over as long.
# Prints each run's ratio and the largest.  A measurement, not a test.
#
#   usage: idle_window.sh BUILD_DIR [SECONDS [RUNS [TURNS]]]
#          (default 10 s a side, 5 runs, 10 turns a run)
#
# BUILD_DIR must hold teamedit, action.mnu and bare_retrace_loop
# (cmake --build BUILD_DIR --target bare_retrace_loop).
set -euo pipefail
build=$(cd "${1:?usage: idle_window.sh BUILD_DIR [SECONDS [RUNS [TURNS]]]}" && pwd)
span=${2:-10}
runs=${3:-5}
turns=${4:-10}
. "$(dirname "$0")/../tests/window/xvfb_session.sh"
editor_pid=
bare_pid=
end_both() {
  local p
  for p in $editor_pid $bare_pid; do
    kill -CONT "$p" 2>/dev/null || true
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  editor_pid= bare_pid=
}
trap 'end_both; cleanup' EXIT
start_xvfb || { echo "Xvfb did not start: $(cat "$work/xvfb.txt")" >&2; exit 1; }
mkdir "$work/play"
cp "$build/action.mnu" "$work/play/"
turn=$(awk -v s="$span" -v t="$turns" 'BEGIN { printf "%.3f", s / t }')

# cpu_of PID: cpu_seconds of that process.
cpu_of() { app_pid=$1 cpu_seconds; }
# measure_turn PID: lets PID run for a turn; prints the CPU seconds it took
# over the turn's measured span.
measure_turn() {
  local a b
  kill -CONT "$1"
  sleep 0.3  # past the moment it wakes late
  a=$(cpu_of "$1")
  sleep "$turn"
  b=$(cpu_of "$1")
  kill -STOP "$1"
  awk -v a="$a" -v b="$b" 'BEGIN { printf "%.6f\n", b - a }'
}

worst=0
for ((run = 1; run <= runs; run++)); do
  (cd "$work/play" && exec "$build/teamedit" --video=sdl xy >/dev/null) &
  editor_pid=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^Teamedit$' >/dev/null
  "$build/bare_retrace_loop" </dev/null &
  bare_pid=$!
  kill -STOP "$bare_pid"
  sleep 2  # past the editor's start-up
  kill -STOP "$editor_pid"
  editor=0 bare=0
  for ((t = 1; t <= turns; t++)); do
    editor=$(awk -v s="$editor" -v d="$(measure_turn "$editor_pid")" 'BEGIN { printf "%.6f", s + d }')
    bare=$(awk -v s="$bare" -v d="$(measure_turn "$bare_pid")" 'BEGIN { printf "%.6f", s + d }')
  done
  end_both
  read -r editor_share bare_share ratio < <(awk -v e="$editor" -v b="$bare" -v s="$span" \
    'BEGIN { printf "%.3f %.3f %.2f\n", 100 * e / s, 100 * b / s, e / b }')
  worst=$(awk -v r="$ratio" -v w="$worst" 'BEGIN { print (r + 0 > w + 0) ? r : w }')
  echo "run $run: idle window $editor_share % of a core, bare 70 Hz loop $bare_share %: $ratio x ($turns turns each)"
done
echo "largest of $runs runs: $worst x the bare loop"
