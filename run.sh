#!/usr/bin/env bash
# Sets up, builds and starts the game (./run.sh [play] [game options]), or runs every
# test (./run.sh test).
set -euo pipefail
cd "$(dirname "$0")"

# What building and playing the game needs, and what the tests need on top of it.
play_packages=(cmake g++ make pkg-config libsqlite3-dev nlohmann-json3-dev libsdl2-dev libsdl2-image-dev
               libsdl2-ttf-dev libsdl2-mixer-dev fonts-noto-cjk librsvg2-bin xdg-utils libpng-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev iso-codes xvfb xauth gdb clang
               libclang-rt-14-dev python3 desktop-file-utils appstream dpkg-dev file lintian
               emscripten python3-fonttools chromium python3-websocket)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# Installs what is missing of the packages given (as root), or says how and stops.
require() {
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  ((${#missing[@]})) || return 0
  if [[ $(id -u) -eq 0 ]]; then
    echo "installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "These Debian packages are missing. Run this, then run $0 again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}

jobs=$(nproc)
# build PRESET [configure options] -- [build options]
build() {
  local preset=$1 configure=() ; shift
  while (($#)) && [[ $1 != -- ]]; do configure+=("$1"); shift; done
  shift || true
  cmake --preset "$preset" "${configure[@]}" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" "$@"
}

# Game options without a command are the game's: ./run.sh --frames 300.
if [[ ${1:-} == -* ]]; then set -- play "$@"; fi
case "${1:-play}" in
  play)
    # Only the game: without the test toolchain the tests and benchmarks are left
    # out of the build, which then needs none of it.
    require "${play_packages[@]}"
    with_tests=()
    for p in libgtest-dev libgmock-dev libbenchmark-dev python3; do
      installed "$p" || { with_tests=(-DBUILD_TESTING=OFF -DKEYHOLE_BENCH=OFF); break; }
    done
    build release "${with_tests[@]}" -- --target keyhole
    exec ./build/release/app/keyhole "${@:2}"
    ;;
  test)
    require "${play_packages[@]}" "${test_packages[@]}"
    build release -DBUILD_TESTING=ON -DKEYHOLE_BENCH=ON
    ctest --preset release -j "$jobs"
    # The same tests under the address and undefined-behaviour sanitizers.
    build debug -DBUILD_TESTING=ON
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
