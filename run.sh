#!/usr/bin/env bash
# Sets up, builds and starts the game (./run.sh [play] [game options]), or runs every
# test (./run.sh test).
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake g++ make pkg-config libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev
          libbenchmark-dev libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
          fonts-noto-cjk iso-codes famfamfam-flag-png xvfb xauth clang libclang-rt-14-dev python3
          librsvg2-bin desktop-file-utils appstream dpkg-dev file)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "These Debian packages are missing. Run this, then run $0 again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

jobs=$(nproc)
build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs" "${@:2}"
}

# Game options without a command are the game's: ./run.sh --frames 300.
if [[ ${1:-} == -* ]]; then set -- play "$@"; fi
case "${1:-play}" in
  play)
    # Only the game, not the tests and benchmarks.
    build release --target keyhole
    exec ./build/release/app/keyhole "${@:2}"
    ;;
  test)
    build release
    ctest --preset release -j "$jobs"
    # The same tests under the address and undefined-behaviour sanitizers.
    build debug
    ctest --preset debug -j "$jobs"
    ;;
  web)
    # The browser build into build/web/site/; served on 127.0.0.1 unless --build.
    shift
    port=8080 serve=1
    while (($#)); do
      case $1 in
        --build) serve=0 ;;
        --port) port=${2:?--port needs a number}; shift ;;
        *) echo "usage: $0 web [--build] [--port N]" >&2; exit 2 ;;
      esac
      shift
    done
    dpkg-query -W -f='${Status}' emscripten 2>/dev/null | grep -q "install ok installed" || {
      if [[ $(id -u) -ne 0 ]]; then echo "Run: sudo apt-get install -y emscripten python3-fonttools" >&2; exit 1; fi
      apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq emscripten python3-fonttools >/dev/null
    }
    export NODE_PATH=/usr/share/nodejs KEYHOLE_WEB_JOBS=$jobs
    web/deps.sh build/web
    build web
    ((serve)) || { echo "built: build/web/site/"; exit 0; }
    echo "Keyhole: http://127.0.0.1:$port/"
    exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
    ;;
  *)
    echo "usage: $0 [play [game options] | test | web [--build] [--port N]]" >&2
    exit 2
    ;;
esac
