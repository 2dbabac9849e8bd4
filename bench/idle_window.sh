#!/usr/bin/env bash
# The idle editor in its window beside the least an idle window can cost:
# under one Xvfb (1600 x 1200, the window at its default 1280 x 960), the
# editor idles in team selection while nobody types, then the bare retrace
# loop (bench/reference/bare_retrace_loop.cpp) runs as long; each takes the
# CPU time the kernel books to it (user + system) over the same span, turn
# after turn.  Prints each run's ratio and the largest.  A measurement, not
# a test.
#
#   usage: idle_window.sh BUILD_DIR [SECONDS [RUNS]]   (default 10 s, 5 runs)
#
# BUILD_DIR must hold teamedit, action.mnu and bare_retrace_loop
# (cmake --build BUILD_DIR --target bare_retrace_loop).
set -euo pipefail
build=$(cd "${1:?usage: idle_window.sh BUILD_DIR [SECONDS [RUNS]]}" && pwd)
span=${2:-10}
runs=${3:-5}
. "$(dirname "$0")/../tests/window/xvfb_session.sh"
start_xvfb || { echo "Xvfb did not start: $(cat "$work/xvfb.txt")" >&2; exit 1; }
mkdir "$work/play"
cp "$build/action.mnu" "$work/play/"

worst=0
for ((run = 1; run <= runs; run++)); do
  (cd "$work/play" && exec "$build/teamedit" --video=sdl xy >/dev/null) &
  app_pid=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^Teamedit$' >/dev/null
  editor=$(cpu_share "$span")
  "$build/bare_retrace_loop" </dev/null &
  app_pid=$!
  bare=$(cpu_share "$span")
  ratio=$(awk -v e="$editor" -v b="$bare" 'BEGIN { printf "%.2f", e / b }')
  worst=$(awk -v r="$ratio" -v w="$worst" 'BEGIN { print (r + 0 > w + 0) ? r : w }')
  echo "run $run: idle window $editor % of a core, bare 70 Hz loop $bare %: $ratio x"
done
echo "largest of $runs runs: $worst x the bare loop"
