#!/usr/bin/env bash
# Builds the browser site for the web.* tests (the libraries are cached, so after
# the first time only our code compiles); skips (77) where emscripten or chromium
# is not installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
for p in emscripten chromium python3-websocket python3-fonttools; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    echo "skipped: the Debian package $p is not installed"
    exit 77
  fi
done
export NODE_PATH=/usr/share/nodejs KEYHOLE_WEB_JOBS=${KEYHOLE_WEB_JOBS:-4}
web/deps.sh build/web
cmake --preset web >/dev/null
cmake --build --preset web -j "$KEYHOLE_WEB_JOBS"
