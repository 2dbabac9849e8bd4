# Sourced by the window scripts: a scratch folder ($work), an X server of its
# own, and, on exit, the end of the editor ($app_pid), the server and the folder.
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# start_xvfb: Xvfb on the first free display number; exports DISPLAY.
# False when the server has not come up within 10 s ($work/xvfb.txt says why).
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.txt" &
  xvfb_pid=$!
  local _
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
}

# cpu_seconds: the CPU time (user + system) $app_pid has used so far, in
# seconds: from /proc/PID/sched to the nanosecond where the kernel keeps it,
# else from /proc/PID/stat in clock ticks.
cpu_seconds() {
  if [ -r "/proc/$app_pid/sched" ] && grep -q sum_exec_runtime "/proc/$app_pid/sched"; then
    awk '/se.sum_exec_runtime/ { printf "%.6f\n", $3 / 1000 }' "/proc/$app_pid/sched"
  else
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%.6f\n", ($14 + $15) / hz }' "/proc/$app_pid/stat"
  fi
}

# cpu_share SPAN: past the start-up, the share of one core, in percent, that
# $app_pid takes over SPAN seconds; then ends it.
cpu_share() {
  sleep 2  # past the start-up
  local a b
  a=$(cpu_seconds)
  sleep "$1"
  b=$(cpu_seconds)
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  awk -v a="$a" -v b="$b" -v s="$1" 'BEGIN { printf "%.3f\n", 100 * (b - a) / s }'
}
