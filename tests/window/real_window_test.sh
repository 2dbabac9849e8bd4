#!/usr/bin/env bash
# The editor in a real window: an X server (Xvfb), teamedit with its SDL
# window, keys typed through XTEST (xdotool), and what the window shows read
# back from the X server (xwd).  Every step waits for its effect (a window, a
# file, a colour on the screen) with a bounded timeout; nothing depends on
# how fast the machine is.
#
#   usage: real_window_test.sh BUILD_DIR      (teamedit, mouse_probe and action.mnu in it)
#   needs: Xvfb, xdotool, xwd, a C++ compiler and the X11 headers
set -euo pipefail

build=$(cd "${1:?usage: real_window_test.sh BUILD_DIR}" && pwd)
teamedit=$build/teamedit
mouse_probe=$build/mouse_probe
archive=$build/action.mnu
timeout_s=${WINDOW_TEST_TIMEOUT:-30}

step() { echo "real window: $*"; }
fail() {
  echo "real window test FAILED: $*" >&2
  # A program that would not end is not left running.
  [ -n "${app_pid:-}" ] && kill -9 "$app_pid" 2>/dev/null
  for f in "$work"/out.txt "$work"/err.txt; do
    [ -s "$f" ] && { echo "--- $(basename "$f"):" >&2; cat -v "$f" >&2; echo >&2; }
  done
  exit 1
}

. "$(dirname "$0")/xvfb_session.sh"

[ -x "$teamedit" ] || fail "no teamedit in $build"
[ -x "$mouse_probe" ] || fail "no mouse_probe in $build"
[ -f "$archive" ] || fail "no action.mnu in $build"
for tool in Xvfb xdotool xwd od; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# until SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; false after SECONDS.
until_true() {
  local end=$((SECONDS + $1))
  shift
  while ! "$@"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.05
  done
}

# ---- the X server, on the first free display number
start_xvfb || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"

# A window manager's close request (WM_DELETE_WINDOW), as the window's close button sends it.
cat >"$work/close.cpp" <<'EOF'
#include <X11/Xlib.h>
#include <cstdlib>
int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d || argc != 2) return 1;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = std::strtoul(argv[1], nullptr, 0);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, e.xclient.window, False, NoEventMask, &e);
  XCloseDisplay(d);
  return 0;
}
EOF
"${CXX:-c++}" -o "$work/close" "$work/close.cpp" -lX11 || fail "cannot build the close-request helper"

# ---- reading the window back
# shot: the window's content as an XWD file, and its header fields.
shot() {
  xwd -silent -id "$wid" >"$work/shot.xwd" || return 1
  local h
  read -r -a h <<<"$(od -An -v -tu4 --endian=big -N100 "$work/shot.xwd" | tr -s ' \n' '  ')"
  xwd_data=$((h[0] + h[19] * 12))
  xwd_w=${h[4]} xwd_h=${h[5]} xwd_lsb=$((h[7] == 0)) xwd_step=$((h[11] / 8)) xwd_line=${h[12]}
  xwd_masks=("${h[14]}" "${h[15]}" "${h[16]}")
}
# rgb X Y: the colour of window pixel (X, Y) of the last shot, as RRGGBB.
rgb() {
  local b v=0 i out=""
  read -r -a b <<<"$(od -An -v -tu1 -j $((xwd_data + $2 * xwd_line + $1 * xwd_step)) -N"$xwd_step" "$work/shot.xwd")"
  for ((i = 0; i < xwd_step; i++)); do
    if ((xwd_lsb)); then v=$((v | b[i] << (8 * i))); else v=$((v << 8 | b[i])); fi
  done
  for m in "${xwd_masks[@]}"; do
    local shift=0
    while (((m >> shift & 1) == 0)); do shift=$((shift + 1)); done
    out+=$(printf '%02X' $(((v & m) >> shift)))
  done
  echo "$out"
}
# The window pixel at the middle of screen pixel (SX, SY) of the 320 x 200 picture,
# inside the 4:3 picture area of the window (letterboxed when the window is not 4:3).
area() {
  if ((xwd_w * 3 <= xwd_h * 4)); then
    area_w=$xwd_w area_h=$((xwd_w * 3 / 4))
  else
    area_h=$xwd_h area_w=$((xwd_h * 4 / 3))
  fi
  area_x=$(((xwd_w - area_w) / 2)) area_y=$(((xwd_h - area_h) / 2))
}
at() {
  area
  rgb $((area_x + (2 * $1 + 1) * area_w / 640)) $((area_y + (2 * $2 + 1) * area_h / 400))
}

# The palette of an indexed PNG (the PLTE chunk): colour N as RRGGBB in pal[N].
read_palette() {
  local file=$1 pos=8 len type
  while :; do
    len=$(od -An -tu4 --endian=big -j $pos -N4 "$file" | tr -d ' ')
    type=$(od -An -c -j $((pos + 4)) -N4 "$file" | tr -d ' ')
    [ -n "$len" ] || return 1
    [ "$type" = PLTE ] && break
    pos=$((pos + 12 + len))
  done
  local bytes
  read -r -a bytes <<<"$(od -An -v -tu1 -j $((pos + 8)) -N"$len" "$file" | tr -s ' \n' '  ')"
  pal=()
  for ((i = 0; i < len / 3; i++)); do
    pal[i]=$(printf '%02X%02X%02X' "${bytes[3 * i]}" "${bytes[3 * i + 1]}" "${bytes[3 * i + 2]}")
  done
}

# expect_at SX SY COLOUR...: screen pixel (SX, SY) shows one of the colours, in time.
shows_one_of() {
  local sx=$1 sy=$2 got c
  shift 2
  shot || return 1
  got=$(at "$sx" "$sy")
  for c in "$@"; do [ "$got" = "$c" ] && return 0; done
  return 1
}
expect_at() {
  until_true "$timeout_s" shows_one_of "$@" || fail "screen pixel ($1, $2) shows $(at "$1" "$2"), not ${*:3}"
}

start() {  # start FOLDER ARGS...: teamedit in its window; sets wid
  start_program "$teamedit" Teamedit "$@"
}
# start_program BINARY TITLE FOLDER ARGS...: the program in its window, which
# carries the program's name as its title; sets wid
start_program() {
  local binary=$1 title=$2 dir=$3
  shift 3
  (cd "$dir" && exec "$binary" --video=sdl "$@" >"$work/out.txt" 2>"$work/err.txt") &
  app_pid=$!
  wid=$(timeout "$timeout_s" xdotool search --sync --onlyvisible --name "^$title\$" | head -n1) ||
    fail "no window named $title appeared"
  # Keys go to the window with the input focus; without a window manager
  # nobody else gives it.
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  shot
  xdotool mousemove $((xwd_w / 2)) $((xwd_h / 2))
}
finished() { ! kill -0 "$app_pid" 2>/dev/null; }
expect_exit() {  # expect_exit STATUS: the program ends by itself with STATUS
  until_true "$timeout_s" finished || fail "teamedit did not end"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=
  [ "$status" = "$1" ] || fail "teamedit ended with status $status, not $1"
}
key() { xdotool key --delay 120 "$@"; }

# ---- 1. A fatal error before the graphics mode is shown in text mode and waits
# for a key in the window; closing the window ends the wait.
step "fatal error in text mode"
mkdir "$work/empty"
start "$work/empty"
text_shown() { [ "$(cat "$work/out.txt")" = "Fatal error:action.mnu" ]; }
until_true "$timeout_s" text_shown || fail "no fatal error on standard output"
# Text mode: grey characters (AAAAAA) on black in the top line, nothing below it.
text_in_window() {
  shot || return 1
  area
  local y x grey=0
  for ((y = area_y; y < area_y + area_h / 25; y += 2)); do
    for ((x = area_x; x < area_x + area_w / 4; x += 3)); do
      [ "$(rgb $x $y)" = AAAAAA ] && grey=$((grey + 1))
    done
    [ $grey -gt 0 ] && break
  done
  [ $grey -gt 0 ] && [ "$(rgb $((area_x + area_w / 2)) $((area_y + area_h / 2)))" = 000000 ]
}
until_true "$timeout_s" text_in_window || fail "the fatal error is not shown in the window"
((xwd_w * 3 == xwd_h * 4 && xwd_w % 320 == 0)) || fail "the window is ${xwd_w}x${xwd_h}, not a whole 4:3 scale"
"$work/close" "$wid"
expect_exit 1

# ---- 2. The editor: rate, save, rename with umlauts, save, quit.
play=$work/play
mkdir "$play"
cp "$archive" "$play/action.mnu"
# A tail of three characters keeps the built-in teams, so no Team.cfg is needed.
start "$play" xy
step "window ${xwd_w}x${xwd_h}"

cfg_is() {  # cfg_is OFFSET HEX: Team.cfg is 736 bytes and holds the bytes HEX at OFFSET
  [ "$(stat -c %s "$play/Team.cfg" 2>/dev/null)" = 736 ] &&
    [ "$(od -An -v -tx1 -j "$1" -N $((${#2} / 2)) "$play/Team.cfg" | tr -d ' \n')" = "$2" ]
}
expect_cfg() {
  until_true "$timeout_s" cfg_is "$1" "$2" ||
    fail "Team.cfg does not hold $2 at $1: $(od -An -tx1 -N 46 "$play/Team.cfg" 2>/dev/null | tr -d '\n')"
}
england="456e676c616e64""00"  # "England" and its zero
key F2
expect_cfg 0 "$england"
expect_cfg 40 "$(printf 442233 | od -An -tx1 | tr -d ' \n')"

step "screenshot key"
key ctrl+F5
png_written() { [ -s "$play/teamedit-001.png" ] && grep -q "Screenshot saved to teamedit-001.png" "$work/out.txt"; }
until_true "$timeout_s" png_written || fail "Ctrl+F5 wrote no teamedit-001.png"
[ "$(od -An -tx1 -j 16 -N 10 "$play/teamedit-001.png" | tr -d ' \n')" = 00000140000000c80803 ] ||
  fail "teamedit-001.png is not a 320 x 200 indexed PNG"
read_palette "$play/teamedit-001.png" || fail "teamedit-001.png has no palette"

step "the editor's colours in the window"
# The background fades from 136 at the top to 151 in the middle and back to 136.
expect_at 315 3 "${pal[136]}"
expect_at 315 50 "${pal[144]}"
expect_at 315 100 "${pal[151]}"
expect_at 315 196 "${pal[136]}"
# The selection frame around the first flag runs through the four cycle colours.
expect_at 6 48 "${pal[48]}" "${pal[64]}" "${pal[80]}" "${pal[96]}"

step "raise a rating and save"
key Return Right F2
expect_cfg 40 "$(printf 532233 | od -An -tx1 | tr -d ' \n')"
# Back in team selection nothing blinks: speed shows a fifth block, strength lost its fourth.
key Return
expect_at 208 100 "${pal[110]}"
expect_at 203 108 "${pal[148]}"

step "rename with umlauts and save"
key Return Down Down Down Down Down Down
# Characters that the X server's keymap lacks are typed through a spare key
# that xdotool maps to them: their text comes without a known key press.  A
# capital so mapped comes out small, so capitals go with Shift, as on a German
# keyboard.
LC_ALL=C.UTF-8 xdotool type --delay 150 "Müßig"
key shift+adiaeresis shift+odiaeresis shift+udiaeresis
key Return F2
expect_cfg 0 "4d81e16967""8e999a""00"

step "resize: the picture stays 4:3 between black bars"
xdotool windowsize "$wid" 1000 600
resized() { shot && [ "$xwd_w" = 1000 ] && [ "$xwd_h" = 600 ]; }
until_true "$timeout_s" resized || fail "the window did not take the size 1000x600"
expect_at 315 3 "${pal[136]}"
bars_black() { shot && [ "$(rgb 50 300)" = 000000 ] && [ "$(rgb 950 300)" = 000000 ]; }
until_true "$timeout_s" bars_black || fail "no black bars beside the picture"

step "second screenshot, then quit"
key ctrl+F5
png2_written() { [ -s "$play/teamedit-002.png" ]; }
until_true "$timeout_s" png2_written || fail "the second Ctrl+F5 wrote no teamedit-002.png"
cp "$play/Team.cfg" "$work/saved.cfg"
key Escape
expect_exit 0
cmp -s "$play/Team.cfg" "$work/saved.cfg" || fail "quitting changed Team.cfg"
grep -q "Screenshot saved to teamedit-002.png" "$work/out.txt" || fail "the second screenshot was not reported"

# ---- 3. Closing the window ends the editor through its normal shutdown.
step "close the window while editing"
start "$play" xy
expect_at 315 3 "${pal[136]}"
"$work/close" "$wid"
expect_exit 0
cmp -s "$play/Team.cfg" "$work/saved.cfg" || fail "closing the window changed Team.cfg"

# ---- 4. The editor by mouse: a click on Deutschland's flag opens its
# skills, one on the sixth block of its speed takes it from 4 to 6 (two
# steps, each taking a point from strength), one on Speichern saves.
step "the editor by mouse: flag, rating block, Speichern"
mplay=$work/mouse-play
mkdir "$mplay"
cp "$archive" "$mplay/action.mnu"
start "$mplay" xy
expect_at 315 3 "${pal[136]}"
click_at() {  # click_at SX SY: a left click at the middle of screen pixel (SX, SY)
  area
  xdotool mousemove --window "$wid" $((area_x + (2 * $1 + 1) * area_w / 640)) $((area_y + (2 * $2 + 1) * area_h / 400))
  xdotool click 1
}
mouse_cfg_is() { [ "$(stat -c %s "$mplay/Team.cfg" 2>/dev/null)" = 736 ] &&
  [ "$(od -An -v -tx1 -j "$1" -N $((${#2} / 2)) "$mplay/Team.cfg" | tr -d ' \n')" = "$2" ]; }
click_at 237 49
click_at 213 100
click_at 80 20
until_true "$timeout_s" mouse_cfg_is 224 "$(printf 613152 | od -An -tx1 | tr -d ' \n')" ||
  fail "the clicks did not save Deutschland as 613152: $(od -An -c -j 224 -N 6 "$mplay/Team.cfg" 2>/dev/null)"
mouse_cfg_is 184 "$(printf 'Deutschland' | od -An -tx1 | tr -d ' \n')00" || fail "the clicks changed a name"
key Escape
expect_exit 0

# ---- 5. The mouse: a move and a click in the window reach a program's
# handler through the driver, and the driver's pointer is drawn where the
# mouse is.  The tests' mouse program writes each handler call to standard
# output: "mouse AX BX CX DX", the column in the driver's 640-wide space.
step "mouse: move and click reach the handler"
start_program "$mouse_probe" Mouse "$work/empty"
said() { grep -qxF "$1" <(tr -d '\r' <"$work/out.txt"); }
until_true "$timeout_s" said "mouse with 3 buttons" || fail "the mouse program did not start"
# Between black bars, so that the window's geometry counts.
xdotool windowsize "$wid" 1000 600
until_true "$timeout_s" resized || fail "the window did not take the size 1000x600"
area
# The window point at the middle of screen pixel (200, 150).
xdotool mousemove --window "$wid" $((area_x + 401 * area_w / 640)) $((area_y + 301 * area_h / 400))
until_true "$timeout_s" said "mouse 0001 0000 400 150" || fail "the move to (200, 150) did not reach the handler"
# The arrow's tip at (200, 150): white inside it, black beside it.
expect_at 201 153 FFFFFF
expect_at 204 152 000000
xdotool click 1
until_true "$timeout_s" said "mouse 0002 0001 400 150" || fail "the left press did not reach the handler"
until_true "$timeout_s" said "mouse 0004 0000 400 150" || fail "the left release did not reach the handler"
key Escape
expect_exit 0

# ---- 6. The tour in its window: a click on a button of its menu and a
# letter open their pages, and the pages show what the headless tour shows.
step "tour: a click opens a page, a letter another"
tour=$build/tour
[ -x "$tour" ] || fail "no tour in $build"
(cd "$play" && "$tour" --video=headless --mouse=none --keys=' {Shot:ref.png}{Esc}' >/dev/null) ||
  fail "the headless tour did not run"
read_palette "$play/ref.png" || fail "the headless tour's screenshot has no palette"
start_program "$tour" Tour "$play"
key space
# The menu's Nachricht button, at screen pixel (160, 140).
area
xdotool mousemove --window "$wid" $((area_x + 321 * area_w / 640)) $((area_y + 281 * area_h / 400))
xdotool click 1
# MESSAGEBOX1's boxes: colour 2 outside, colour 10 inside.
expect_at 50 30 "${pal[2]}"
expect_at 56 36 "${pal[10]}"
key Escape
key g
# The trapezoid's pattern, in one of its two turning colours.
expect_at 41 31 "${pal[107]}" "${pal[115]}"
key Escape Escape
expect_exit 0

# ---- 6. The editor run from the tour: the window closed, or SIGTERM, while
# the editor runs ends it and then the tour, each by its own way out, with
# what the editor saved kept and no swap file left.
for ending in close TERM; do
  step "tour: $ending while the editor runs as its child"
  cp "$work/saved.cfg" "$play/Team.cfg"
  start_program "$tour" Tour "$play"
  key space m Return Right F2
  expect_cfg 40 "$(printf 622233 | od -An -tx1 | tr -d ' \n')"
  if [ "$ending" = close ]; then "$work/close" "$wid"; else kill -TERM "$app_pid"; fi
  expect_exit 0
  ! ls "$play" | grep -q '^~T' || fail "a swap file stayed: $(ls "$play")"
done

# ---- 7. The X server dies under the running editor, alone or as a TERM
# comes: the run ends as when its window is closed, and says why when it
# saw the server go.  Each case has a server of its own.
for ending in alone TERM; do
  step "the X server dies under the editor ($ending)"
  start "$play" xy
  expect_at 315 3 "${pal[136]}"
  kill -KILL "$xvfb_pid"
  [ "$ending" = TERM ] && kill -TERM "$app_pid"
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  expect_exit 0
  if [ "$ending" = alone ]; then
    grep -qxF "teamedit: the display was lost" "$work/err.txt" || fail "no word of the lost display on standard error"
    rm -f "$work/display"
    start_xvfb || fail "Xvfb did not start again: $(cat "$work/xvfb.txt")"
  fi
done

step "passed"
