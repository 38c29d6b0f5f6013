#!/usr/bin/env bash
# Runs the floor program and the game's window on the room scene in one Xvfb,
# one after the other, three times each; prints one JSON line per run.
set -euo pipefail
build=${1:-build/release}
frames=${FRAMES:-600}
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
  for run in 1 2 3; do
    "$0/bench/floor_window" "$1"
    for mode in still redraw tour; do "$0/bench/room_window_bench" "$mode" "$1"; done
  done' "$build" "$frames"
