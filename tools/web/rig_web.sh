# The browser build's stages of ./rig, sourced by it: ./rig web (build and serve), ./rig build web,
# and the browser tests that ./rig test runs.
WEB_PACKAGES=(emscripten binaryen chromium dpkg-dev nodejs npm fonts-dejavu-core tclsh)
WEB_DEPS=build/web-deps
WEB_OUT=build/web

# A deb-src line for the mirror the deb lines already use, so apt-get source finds the libraries.
web_deb_src() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  local uri suite
  uri=$(grep -rhsE '^URIs:' /etc/apt/sources.list.d/*.sources | head -1 | awk '{print $2}')
  suite=$(grep -rhsE '^Suites:' /etc/apt/sources.list.d/*.sources | head -1 | awk '{print $2}')
  if [ -z "$uri" ]; then
    read -r _ uri suite _ < <(grep -hE '^deb ' /etc/apt/sources.list | head -1)
  fi
  echo "rig: adding a deb-src line for $uri $suite" >&2
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$suite" | $sudo tee /etc/apt/sources.list.d/rigpark-src.sources >/dev/null
  $sudo apt-get update -qq || true
}

web_setup() {
  local missing=() p
  for p in "${WEB_PACKAGES[@]}"; do
    # Node may come from elsewhere; what matters is that node and npm run.
    case "$p" in nodejs) command -v node >/dev/null && continue ;; npm) command -v npm >/dev/null && continue ;; esac
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "rig: installing ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq || true
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  [ -f "$WEB_DEPS/prefix/.sqlite" ] || web_deb_src
}

# The libraries once, then the game into build/web/ (or just the targets named).
web_build() {
  web_setup
  export NODE_PATH=/usr/share/nodejs
  tools/web/deps.sh "$WEB_DEPS"
  local dir=build/web-build
  if [ ! -f "$dir/build.ninja" ]; then
    emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIGPARK_WEB_OUT="$PWD/$WEB_OUT" \
      "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch" >/dev/null
  fi
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$dir" -j "$(jobs)" "${targets[@]}"
}

web_serve() {
  local port=${RIG_WEB_PORT:-8080}
  echo "rig: Rig Park is at http://127.0.0.1:$port/ (Ctrl+C stops it)" >&2
  exec node tools/web/serve.js "$WEB_OUT" "$port"
}

# playwright-core and pngjs from the npm registry, into the build folder, once.
web_test_tools() {
  local dir=build/web-test
  [ -d "$dir/node_modules/playwright-core" ] && [ -d "$dir/node_modules/pngjs" ] && return 0
  mkdir -p "$dir"
  (cd "$dir" && npm install --silent --no-audit --no-fund --prefix . playwright-core pngjs >/dev/null)
}

# The browser tests: the page in headless Chromium, against the desktop game's pictures.
web_test() {
  # Only the page: the simulator for Node is for `./rig web measure`.
  web_build rigpark
  web_test_tools
  NODE_PATH="$PWD/build/web-test/node_modules" node tools/web/page_test.js "$WEB_OUT" build/release/rigpark
}

# The browser build's figures: the simulator under Node against the native one, download size,
# time to the first frame, frames per second by quality.
web_measure() {
  setup
  build release rigpark-sim
  web_build
  web_test_tools
  NODE_PATH="$PWD/build/web-test/node_modules" node tools/web/measure.js "$WEB_OUT" build/web-build/rigpark-sim.js \
    build/release/rigpark-sim
}
