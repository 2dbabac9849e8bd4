#!/usr/bin/env bash
# The editor as a user gets it.  First `cmake --install BUILD` into a
# temporary prefix, and the installed programs run there: on a folder
# without action.mnu (the installed archive is read, never written), the
# desktop entry's folder made on first use, teamcfg, the man pages, the
# desktop entry, the bash completion.  Then the Debian package (cpack -G DEB):
# lintian finds no error, its contents and Depends are what they must be
# (the libraries the programs load at run time included), and unpacked with
# dpkg-deb -x into a temporary root its programs run from there.
#   tests/install/run.sh BUILD
# Needs the Debian packages of $install_test_packages (scripts/deps.sh),
# installed when missing and run as root.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/scripts/deps.sh"
# shellcheck disable=SC2086
need_packages $install_test_packages
build=$(cd "${1:?usage: tests/install/run.sh BUILD}" && pwd)
# Configured again, so that the man pages are built when scdoc came only now.
cmake "$build" >/dev/null
cmake --build "$build" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# check WHAT COMMAND...: the command must succeed.
check() {
  local what=$1
  shift
  "$@" || fail "$what"
}

# The programs under a prefix (PREFIX/bin, PREFIX/share), each run as a user would.
check_programs() {
  local name=$2 bin=$1/bin share=$1/share
  local game=$work/$name-game data=$work/$name-data
  mkdir -p "$game"
  [ "$("$bin/teamedit" --version)" = "teamedit $version" ] || fail "$name: teamedit --version"
  [ "$("$bin/teamedit-tour" --version)" = "teamedit-tour $version" ] || fail "$name: teamedit-tour --version"

  # A folder with a Team.cfg and no archive: the installed one is read, and never written.
  local archive_sum
  archive_sum=$(sha256sum <"$share/teamedit/action.mnu")
  (cd "$game" && "$bin/teamcfg" init) || fail "$name: teamcfg init"
  (cd "$game" && "$bin/teamedit" --video=headless --keys='{Enter}{Right}{F2}{Esc}') ||
    fail "$name: a headless edit"
  # (CSV lines end in CRLF.)
  [ "$(cd "$game" && "$bin/teamcfg" export | sed -n 2p)" = $'1,England,5,3,2,2,3,3\r' ] ||
    fail "$name: England's speed raised and saved"
  [ "$(ls -A "$game")" = "Team.cfg" ] || fail "$name: the game folder holds $(ls -A "$game" | tr '\n' ' ')"
  [ "$(sha256sum <"$share/teamedit/action.mnu")" = "$archive_sum" ] || fail "$name: the installed archive changed"
  (cd "$game" && "$bin/teamcfg" show >/dev/null) || fail "$name: teamcfg show"
  [ "$("$bin/teamcfg" check "$game/Team.cfg")" = "$game/Team.cfg: ok" ] || fail "$name: teamcfg check"
  # The tour lists the installed archive among the folder's files.
  (cd "$game" && "$bin/teamedit-tour" --video=headless --keys=' d{Esc}{Esc}') || fail "$name: the tour"

  # The desktop entry's way: the user's own folder, made on first use with the built-in teams.
  XDG_DATA_HOME=$data "$bin/teamedit" --desktop --video=headless --keys='{Esc}' ||
    fail "$name: teamedit --desktop"
  "$bin/teamcfg" init -o "$work/$name-built-in.cfg"
  check "$name: the desktop folder's Team.cfg" cmp -s "$data/teamedit/Team.cfg" "$work/$name-built-in.cfg"

  # No display and no keys: a word on how to run it headless, and status 2.
  local status=0
  (cd "$game" && env -u DISPLAY -u WAYLAND_DISPLAY "$bin/teamedit" 2>"$work/$name-no-display") || status=$?
  if [ "$status" != 2 ] || ! grep -q -- '--video=headless' "$work/$name-no-display"; then
    fail "$name: no display: status $status, $(cat "$work/$name-no-display")"
  fi

  local page out
  for page in teamedit teamcfg teamedit-tour; do
    out=$(MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null) || fail "$name: man $page"
    [ -z "$out" ] || fail "$name: man $page warns: $out"
  done
  check "$name: the desktop entry" desktop-file-validate "$share/applications/teamedit.desktop"
  local size
  for size in 16 22 24 32 48 64 128 256; do
    [ -s "$share/icons/hicolor/${size}x$size/apps/teamedit.png" ] || fail "$name: no icon of $size"
  done
  for page in README.md LICENSE copyright changelog.gz; do
    [ -s "$share/doc/teamedit/$page" ] || fail "$name: no $page in share/doc/teamedit"
  done
  # Tab after "teamcfg " offers the commands; teamedit's options complete.
  out=$(bash -c '. "$1"; COMP_WORDS=(teamcfg ""); COMP_CWORD=1; _comp_teamcfg; echo "${COMPREPLY[*]}"' _ \
    "$share/bash-completion/completions/teamcfg")
  [ "$out" = "show check export import diff init set --help" ] || fail "$name: teamcfg completion gave: $out"
  out=$(bash -c '. "$1"; COMP_WORDS=(teamedit-tour --vid); COMP_CWORD=1; _comp_teamedit; echo "${COMPREPLY[*]}"' _ \
    "$share/bash-completion/completions/teamedit-tour")
  [ "$out" = "--video=" ] || fail "$name: teamedit-tour completion gave: $out"
}

echo "== cmake --install into a temporary prefix"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_programs "$work/prefix" installed

echo "== the Debian package"
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$work/package/teamedit_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb")"
# lintian: no error; the rest is printed for the record.
lintian --fail-on error --info "$deb" || fail "lintian"
contents=$(dpkg-deb --contents "$deb")
for path in usr/bin/teamedit usr/bin/teamcfg usr/bin/teamedit-tour usr/share/teamedit/action.mnu \
  usr/share/man/man1/teamedit.1.gz usr/share/man/man1/teamcfg.1.gz usr/share/man/man1/teamedit-tour.1.gz \
  usr/share/applications/teamedit.desktop usr/share/icons/hicolor/48x48/apps/teamedit.png \
  usr/share/bash-completion/completions/teamedit usr/share/bash-completion/completions/teamcfg \
  usr/share/doc/teamedit/copyright usr/share/doc/teamedit/changelog.gz usr/share/doc/teamedit/README.md; do
  grep -q " \./$path\$" <<<"$contents" || fail "the package lacks /$path"
done
! grep -v ' root/root ' <<<"$contents" | grep -q . || fail "a file of the package is not root's"
# The libraries the programs load at run time, by the names they load them
# by: the package that holds each one here must be among the Depends.
depends=$(dpkg-deb -f "$deb" Depends)
for soname in $(strings "$build/teamedit" | grep -E '^lib(SDL2|png)[-.0-9a-z]*\.so\.[0-9]+$' | sort -u); do
  owner=$(dpkg -S "*/$soname" 2>/dev/null | head -1 | cut -d: -f1)
  [ -n "$owner" ] || fail "no installed package holds $soname"
  grep -Eq "(^|[ ,|])$owner( |,|\$)" <<<"$depends" || fail "Depends ($depends) does not name $owner, which holds $soname"
done
dpkg-deb -x "$deb" "$work/root"
check_programs "$work/root/usr" unpacked

if [ "$failures" -ne 0 ]; then
  echo "install test: $failures failures" >&2
  exit 1
fi
echo "install test: all passed"
