#!/usr/bin/env bash
# The peak memory of a headless run of the editor by the length of its key
# script: no keys but the Esc that ends it, and 100,000 keys before it, from
# --keys-file and from --keys.  The keys are read as they are typed, so
# the peak stays where the run without keys has it.  A measurement, not a
# test; the peak RSS is what wait4 reports for the child (GNU time).
#
#   usage: key_memory.sh BUILD_DIR [--row]
#   --row prints only the table row bench/run.sh adds to its table.
set -euo pipefail
build=$(cd "${1:?usage: key_memory.sh BUILD_DIR [--row]}" && pwd)
row=${2:-}
command -v /usr/bin/time >/dev/null || { echo "key_memory.sh needs GNU time (/usr/bin/time, Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/action.mnu" "$work/"
cd "$work"
# Right and Left on the team selection: 100,000 keys that move the frame
# and come back, and end nowhere; then Esc quits.
python3 -c "import sys; sys.stdout.write('{Right}{Left}' * 50000 + '{Esc}')" >keys.txt
letters=$(python3 -c "import sys; sys.stdout.write('q' * 100000)")

# The largest of three peaks, in MB.
peak() {
  local most=0 kb
  for _ in 1 2 3; do
    kb=$(/usr/bin/time -f %M "$build/teamedit" --video=headless "$@" -- xy 2>&1 >/dev/null | tail -n1)
    ((kb > most)) && most=$kb
  done
  awk -v kb="$most" 'BEGIN { printf "%.1f", kb / 1024 }'
}
none=$(peak --keys='{Esc}')
file=$(peak --keys-file=keys.txt)
arg=$(peak "--keys=${letters}{Esc}")

if [[ $row != --row ]]; then
  echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'); the largest peak RSS of 3 runs"
  echo
  echo "| | ours | reference | ratio | target | holds |"
  echo "|---|---:|---|---|---|---|"
fi
held=$(awk -v f="$file" -v a="$arg" 'BEGIN { print (f + 0 <= 4 && a + 0 <= 4) ? "yes" : "NO" }')
echo "| headless peak RSS, 100,000 scripted keys (--keys-file / --keys) | $file MB / $arg MB | no keys: $none MB | | ≤ 4 MB | $held |"
