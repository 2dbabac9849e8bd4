#!/usr/bin/env bash
# The page's start-up and its cost at rest in headless chromium, each beside
# its reference in bench/page/ (bench/page_bench.js says what is measured).
#   bench/page.sh            build the page (scripts/web), 5 runs
#   RUNS=3 IDLE=5 bench/page.sh
#   ONLY=rest bench/page.sh  only the page at rest beside its reference
#   ONLY=start bench/page.sh the first frame's rows alone (no rest, no hidden)
#   BARE=1 bench/page.sh     the first frame with no debugging client (bench/page_bare.py)
# Uses the puppeteer-core that tests/web/run.sh installs (build-web/test-node/).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
. "$top/scripts/deps.sh"
# shellcheck disable=SC2086
need_packages $run_packages $web_packages $web_test_packages
need_npm
web=${WEB_BUILD_DIR:-$top/build-web}
export WEB_BUILD_DIR=$web
"$top/scripts/web" >/dev/null

# The first frame without the debugging protocol (bench/page_bare.py).
if [ -n "${BARE:-}" ]; then
  exec python3 "$top/bench/page_bare.py" --site="$web/site" --ref="$top/bench/page" \
    --chromium="$(command -v chromium)" --runs="${RUNS:-5}"
fi

node_dir=$web/test-node
need_test_node "$node_dir"

work=$(mktemp -d)
server=
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/served"
ln -s "$web/site" "$work/served/site"
ln -s "$top/bench/page" "$work/served/ref"
serve_folder "$work/served" "$work/http.log" || exit 1
NODE_PATH=$node_dir/node_modules node "$top/bench/page_bench.js" --url="http://127.0.0.1:$port/" \
  --chromium="$(command -v chromium)" --runs="${RUNS:-5}" --idle="${IDLE:-10}" --only="${ONLY:-}"
