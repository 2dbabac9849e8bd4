#!/usr/bin/env bash
# How much of one core the editor costs while it idles in its window: the
# editor runs under Xvfb with the SDL window, nobody types, and the CPU time
# that the kernel books to the process (user + system, /proc/PID/stat) is
# read at the start and the end of a span.  A measurement, not a test.
#
#   usage: idle_cpu.sh BUILD_DIR [SECONDS]     (default 10 s)
#   run it on a build with optimisation (RelWithDebInfo or Release)
set -euo pipefail

build=$(cd "${1:?usage: idle_cpu.sh BUILD_DIR [SECONDS]}" && pwd)
span=${2:-10}
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"

mkdir "$work/play"
cp "$build/action.mnu" "$work/play/"
(cd "$work/play" && exec "$build/teamedit" --video=sdl xy >/dev/null) &
app_pid=$!
timeout 30 xdotool search --sync --onlyvisible --name '^Teamedit$' >/dev/null
sleep 2  # past the start-up

cpu_ticks() { awk '{print $14 + $15}' "/proc/$app_pid/stat"; }
a=$(cpu_ticks)
sleep "$span"
b=$(cpu_ticks)
awk -v t=$((b - a)) -v hz="$(getconf CLK_TCK)" -v s="$span" \
  'BEGIN { printf "idle editor in its window: %.2f%% of one core (%.2f s of CPU in %d s)\n", 100 * t / hz / s, t / hz, s }'
