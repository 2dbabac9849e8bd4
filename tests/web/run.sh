#!/usr/bin/env bash
# The browser test: builds the page (scripts/web), makes what the native
# headless editor gives for the same keys (Team.cfg and screenshots), serves
# the page on 127.0.0.1 and drives Debian's chromium headless through
# puppeteer-core (tests/web/browser_test.js, then tests/web/phone_test.js
# with the browser emulating a phone, then app_test.js: the page as an app,
# with the native tour and teamcfg for its references).
#   tests/web/run.sh [NATIVE_BUILD]     (default: build/, built when needed)
# Needs chromium, nodejs and npm besides the page's own packages (installed
# as root when missing).  npm installs puppeteer-core, pinned by
# tests/web/package-lock.json, into build-web/test-node/; no browser is
# downloaded.  WEB_TEST_TIMEOUT (seconds, default 30) bounds each step;
# WEB_SHARE_SHOT=FILE.png keeps a screenshot of a link's preview there.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
. "$top/scripts/deps.sh"
# shellcheck disable=SC2086
need_packages $run_packages $web_packages $web_test_packages
need_npm
native=${1:-$top/build}
case $native in /*) ;; *) native=$PWD/$native ;; esac
web=${WEB_BUILD_DIR:-$top/build-web}
export WEB_BUILD_DIR=$web

# The native editor and the page.
if [ ! -f "$native/build.ninja" ] && [ ! -f "$native/Makefile" ]; then
  cmake -S "$top" -B "$native" -G Ninja -DTEAMEDIT_TESTS=OFF >/dev/null
fi
cmake --build "$native" --target teamedit tour teamcfg archive >/dev/null
"$top/scripts/web" >/dev/null

# puppeteer-core, into the build folder.
node_dir=$web/test-node
need_test_node "$node_dir"

work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# What the native editor shows and saves.  Each state is taken in all 16
# phases of its colour cycle (which moves on every pass of the editor), one
# pass apart: the "x" between them is a key the editor ignores.
teamedit=$native/teamedit
phases() {
  local i
  for i in $(seq -w 0 15); do printf '{Shot:%s/%s-%s.png}x' "$work" "$1" "$i"; done
}
in_folder() {  # FOLDER TEAM.CFG-OR-EMPTY teamedit-args...
  local dir=$work/$1 cfg=$2
  shift 2
  mkdir -p "$dir"
  cp "$native/action.mnu" "$dir/"
  if [ -n "$cfg" ]; then cp "$cfg" "$dir/Team.cfg"; fi
  (cd "$dir" && "$teamedit" --video=headless "$@" >/dev/null)
}
# A first visit: the built-in teams saved unseen, then the editor on them.
in_folder builtin "" --keys='{F2}{Esc}' xy
cp "$work/builtin/Team.cfg" "$work/builtin.cfg"
in_folder first "$work/builtin.cfg" --keys="$(phases first)"
# Enter, Right, F2: the first rating of England raised and saved.
in_folder edited "$work/builtin.cfg" --keys="{Enter}{Right}{F2}$(phases edited)"
cp "$work/edited/Team.cfg" "$work/edited.cfg"
# After a reload: the saved teams.
in_folder reload "$work/edited.cfg" --keys="$(phases reload)"
# A Team.cfg from the user's disk whose first team is renamed, and one of the wrong size.
{ printf 'Testland'; head -c 32 /dev/zero; tail -c +41 "$work/builtin.cfg"; } >"$work/upload.cfg"
in_folder upload "$work/upload.cfg" --keys="$(phases upload)"
head -c 100 "$work/builtin.cfg" >"$work/short.cfg"
# A name typed with a German keyboard's umlauts and saved.
in_folder umlauts "$work/upload.cfg" --keys='{Enter}{Up}Ößü{Enter}{F2}'
cp "$work/umlauts/Team.cfg" "$work/umlauts.cfg"
# The phone (phone_test.js): Portugal's speed raised by keys, then clicks on
# Deutschland's flag, its speed's sixth block, the name field, a name typed,
# a click at its start and "XTag", a click on Speichern; and the screen of the flag's click made by keys.
in_folder phone "$work/builtin.cfg" --keys='{Right}{Enter}{Right}{Click:237,49}{Click:213,100}{Click:150,178}Müßig{Click:37,178}XTag{Click:80,20}'
cp "$work/phone/Team.cfg" "$work/phone.cfg"
in_folder phone-flag "$work/builtin.cfg" --keys="{Right}{Enter}{Right}{Enter}{Right}{Right}{Right}{Enter}$(phases phone-flag)"
in_folder phone-saved "$work/phone.cfg" --keys="$(phases phone-saved)"

# For the page as an app: the preview of a link as teamcfg shows the file;
# edited.cfg once more edited; the tour's welcome box, its menu, and the
# menu after the editor has run as its child and saved.
"$native/teamcfg" show "$work/edited.cfg" >"$work/edited.show"
in_folder twice "$work/edited.cfg" --keys='{Enter}{Right}{F2}'
cp "$work/twice/Team.cfg" "$work/twice.cfg"
tour_in_folder() {  # FOLDER TEAM.CFG tour-args...
  local dir=$work/$1 cfg=$2
  shift 2
  mkdir -p "$dir"
  cp "$native/action.mnu" "$cfg" "$dir/"
  mv "$dir/$(basename "$cfg")" "$dir/Team.cfg"
  (cd "$dir" && "$native/tour" --video=headless "$@" >/dev/null)
}
tour_in_folder tour "$work/builtin.cfg" --keys="{Shot:$work/tour-welcome-00.png} $(phases tour-menu){Esc}"
tour_in_folder tourback "$work/builtin.cfg" --keys=" m{Enter}{Right}{F2}{Esc}$(phases tour-back){Esc}"
cmp -s "$work/tourback/Team.cfg" "$work/edited.cfg"

# A next build of the page, for the update of the offline copy: one file
# changed, and a service worker of its own.
cp -r "$web/site" "$work/site-next"
printf '\n// the next build\n' >>"$work/site-next/bundle.js"
sed -i "s/^const BUILD = '.*';/const BUILD = 'next';/" "$work/site-next/sw.js"
# Later than the build by more than the second of an HTTP date, so that the
# server's answer to "changed since?" is yes even for a build just made.
touch -d "@$(($(date +%s) + 60))" "$work/site-next/bundle.js" "$work/site-next/sw.js"
ln -s "$web/site" "$work/served"

# The page, served as the README serves it (from a link that app_test.js
# turns to the next build).
serve_folder "$work/served" "$work/http.log" || exit 1

status=0
for test in browser_test.js phone_test.js app_test.js; do
  NODE_PATH=$node_dir/node_modules node "$top/tests/web/$test" \
    --url="http://127.0.0.1:$port/" --refs="$work" --chromium="$(command -v chromium)" \
    --served="$work/served" --next="$work/site-next" ${WEB_SHARE_SHOT:+--shot="$WEB_SHARE_SHOT"} || status=1
done
exit $status
