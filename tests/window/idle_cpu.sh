#!/usr/bin/env bash
# How much of one core the editor costs while it idles in its window: the
# editor runs under Xvfb with the SDL window, nobody types, and the CPU time
# that the kernel books to the process (user + system) is read at the start
# and the end of a span, from /proc/PID/sched to the nanosecond where the
# kernel keeps it, else from /proc/PID/stat in clock ticks.  A measurement,
# not a test.
#
#   usage: idle_cpu.sh BUILD_DIR [SECONDS [RUNS [REFERENCE_BUILD_DIR]]]
#          (default 10 s, 1 run)
#
# With a REFERENCE_BUILD_DIR (another build of the editor, e.g. of an older
# commit) the two take turns, run after run, in the same X server, and the
# last line gives the median of each.  Run it on a build with optimisation
# (RelWithDebInfo or Release).
set -euo pipefail

build=$(cd "${1:?usage: idle_cpu.sh BUILD_DIR [SECONDS [RUNS [REFERENCE_BUILD_DIR]]]}" && pwd)
span=${2:-10}
runs=${3:-1}
reference=${4:+$(cd "$4" && pwd)}
. "$(dirname "$0")/xvfb_session.sh"

start_xvfb || { echo "Xvfb did not start: $(cat "$work/xvfb.txt")" >&2; exit 1; }

mkdir "$work/play"
cp "$build/action.mnu" "$work/play/"


# measure BUILD: one run of BUILD's editor; prints its share of one core in percent.
measure() {
  (cd "$work/play" && exec "$1/teamedit" --video=sdl xy >/dev/null) &
  app_pid=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^Teamedit$' >/dev/null
  cpu_share "$span"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/build.txt"
: >"$work/reference.txt"
for ((run = 1; run <= runs; run++)); do
  p=$(measure "$build")
  echo "$p" >>"$work/build.txt"
  printf 'idle editor in its window: %.2f%% of one core (%.3f s of CPU in %d s)\n' "$p" "$(awk -v p="$p" -v s="$span" 'BEGIN { print p * s / 100 }')" "$span"
  if [ -n "$reference" ]; then
    p=$(measure "$reference")
    echo "$p" >>"$work/reference.txt"
    printf '  reference %s: %.2f%% of one core\n' "$(basename "$reference")" "$p"
  fi
done
if [ -n "$reference" ] || [ "$runs" -gt 1 ]; then
  line="median of $runs runs of $span s: $(median <"$work/build.txt")% of one core"
  [ -n "$reference" ] && line+=", reference $(basename "$reference"): $(median <"$work/reference.txt")%"
  echo "$line"
fi
