# Sourced by the other scripts: makes sure the Debian packages they need are
# there. As root, missing packages are installed; otherwise they are named.
run_packages="cmake ninja-build g++ pkg-config libpng-dev libsdl2-dev"
build_packages="$run_packages libsdl2-image-dev libgtest-dev libgmock-dev libbenchmark-dev"
window_test_packages="xvfb xauth xdotool x11-apps libx11-dev"
web_packages="emscripten"
# tests/install/run.sh: the man pages, the package and its checks.
install_test_packages="scdoc man-db lintian desktop-file-utils dpkg-dev file"
# nodejs brings npm with it where it comes from NodeSource, and Debian's npm
# package would replace that nodejs: need_npm asks for npm only when it is missing.
web_test_packages="chromium nodejs"

need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing ${missing[*]}" >&2
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing Debian packages; install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

need_npm() {
  command -v npm >/dev/null 2>&1 || need_packages npm
}

# need_test_node DIR: the browser tests' puppeteer-core (tests/web/package-lock.json)
# installed in DIR/node_modules, again only when the lock file has changed.
need_test_node() {
  local dir=$1
  mkdir -p "$dir"
  if ! cmp -s "$top/tests/web/package-lock.json" "$dir/package-lock.json" ||
     [ ! -d "$dir/node_modules/puppeteer-core" ]; then
    cp "$top/tests/web/package.json" "$top/tests/web/package-lock.json" "$dir/"
    (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
}

# serve_folder DIR LOG: a web server on 127.0.0.1 for DIR, in the background;
# sets $server (its process) and $port (port 0 takes a free one, which the
# server names on its first line). False, with its log on stderr, when it did
# not start.
serve_folder() {
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$1" >"$2" 2>&1 &
  server=$!
  port=
  local _
  for _ in $(seq 100); do
    port=$(sed -n 's/^Serving HTTP on [0-9.]* port \([0-9]*\).*/\1/p' "$2")
    [ -n "$port" ] && return 0
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  echo "the web server did not start:" >&2
  cat "$2" >&2
  return 1
}
