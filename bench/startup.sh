#!/usr/bin/env bash
# The game against the floor (bench/floor/Floor.cpp: a bare SDL2 program that opens
# the same window, draws the room's first view and one line of text with the same
# font and presents), both in one Xvfb run, medians of RUNS runs each:
#   first frame      wall time of `--frames 1`, start of the process to its end
#   still screen     CPU per second of the whole process (all its threads, from
#                    /proc/PID/task/*/schedstat) over STILL_SECONDS of a still room,
#                    from 2 s after the start, against the floor presenting every
#                    frame; with the music playing on SDL's dummy device, and with
#                    no sound device (the loop alone)
#   animating frame  CPU per presented frame after the first, the game's window on a
#                    scene that moves every frame (room_window_bench redraw) against
#                    the floor redrawing and presenting every frame
#   peak memory      maximum resident set of 600 room frames against the floor's
#   headless         room frames a second of the driver's `frames 1000000`, less
#                    its start-up (`frames 0`)
#   tap to sound     bench/TapLatency.cpp: a one-shot from its call to the device
# Usage: bench/startup.sh [BUILD_DIR]   (RUNS=5, STILL_SECONDS=5 by default)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/release}" && pwd)
if [[ -z "${KEYHOLE_IN_XVFB:-}" ]]; then
    KEYHOLE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$build"
fi
export SDL_AUDIODRIVER=dummy
runs=${RUNS:-5}
still=${STILL_SECONDS:-5}
# GAME and ROOM_BENCH measure another build of the game against the same floor.
game=${GAME:-$build/app/keyhole}
roombench=${ROOM_BENCH:-$build/bench/room_window_bench}
floor=$build/bench/floor
picture=$here/content/pictures/room/views/v001.svg
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefs=$work/prefs.sqlite3
# The floor's window size, not the one fitted to the display.
room=(--scene room1 --prefs "$prefs" --size 540x960)

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Wall milliseconds of one run of the command.
wall_ms() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000))e-3 | awk '{ printf "%.1f\n", $1 }'
}
# "CPU_SECONDS PEAK_KIB" of one run of the command.
cpu_peak() {
    /usr/bin/time -f "%U %S %M" -o "$work/time" "$@" >/dev/null 2>&1
    awk '{ printf "%.4f %d\n", $1 + $2, $3 }' "$work/time"
}
# CPU milliseconds per second of the command's threads over STILL_SECONDS, from 2 s in.
still_cpu() {
    "$@" >/dev/null 2>&1 &
    local pid=$! a b
    sleep 2
    a=$(cat /proc/$pid/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }')
    sleep "$still"
    b=$(cat /proc/$pid/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }')
    wait "$pid"
    awk -v a="$a" -v b="$b" -v s="$still" 'BEGIN { printf "%.3f\n", (b - a) / 1e6 / s }'
}
# A field of the JSON line the floor and room_window_bench print.
field() { sed -n "s/.*\"$1\":\([0-9.]*\).*/\1/p"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# A typical start has a save to open.
"$game" "${room[@]}" --frames 1 >/dev/null 2>&1

for ((i = 0; i < runs; ++i)); do
    wall_ms "$floor" --picture "$picture" >>"$work/floor_first"
    wall_ms "$game" "${room[@]}" --frames 1 >>"$work/game_first"
    "$floor" --picture "$picture" --mode redraw --frames 600 | field cpu_ms_per_frame >>"$work/floor_redraw"
    "$roombench" redraw 600 2>/dev/null | field cpu_ms_per_frame >>"$work/game_redraw"
    read -r cpu peak < <(cpu_peak "$floor" --picture "$picture" --mode still --frames 600)
    echo "$peak" >>"$work/floor_peak"
    frames=$((60 * (still + 3)))
    still_cpu "$game" "${room[@]}" --frames "$frames" >>"$work/game_still"
    SDL_AUDIODRIVER=none still_cpu "$game" "${room[@]}" --frames "$frames" >>"$work/game_still_silent"
    still_cpu "$floor" --picture "$picture" --mode still --frames "$frames" >>"$work/floor_still"
    read -r cpu peak600 < <(cpu_peak "$game" "${room[@]}" --frames 600)
    echo "$peak600" >>"$work/game_peak"
    printf 'frames 0\n' >"$work/none.khs"
    printf 'frames 1000000\n' >"$work/million.khs"
    empty=$(wall_ms "$game" --headless --script "$work/none.khs" --scene room1)
    full=$(wall_ms "$game" --headless --script "$work/million.khs" --scene room1)
    awk -v a="$full" -v b="$empty" 'BEGIN { printf "%.0f\n", 1e6 / ((a - b) / 1000) }' >>"$work/headless"
done

floor_first=$(median <"$work/floor_first")
game_first=$(median <"$work/game_first")
floor_frame=$(median <"$work/floor_redraw")
game_frame=$(median <"$work/game_redraw")
floor_per_s=$(awk -v f="$floor_frame" 'BEGIN { printf "%.2f", f * 60 }')
game_still=$(median <"$work/game_still")
game_silent=$(median <"$work/game_still_silent")
floor_still=$(median <"$work/floor_still")
floor_peak=$(median <"$work/floor_peak" | awk '{ printf "%.1f", $1 / 1024 }')
game_peak=$(median <"$work/game_peak" | awk '{ printf "%.1f", $1 / 1024 }')
headless=$(median <"$work/headless")

echo "medians of $runs runs; $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| What | Floor | Game | Game / floor |"
echo "|---|---|---|---|"
echo "| first frame, wall time of \`--frames 1\` | $floor_first ms | $game_first ms | $(ratio "$game_first" "$floor_first") × |"
echo "| still screen, CPU per second, music playing | $floor_per_s ms (presenting 60 a second) | $game_still ms | $(ratio "$game_still" "$floor_per_s") × |"
echo "| still screen, CPU per second, no sound device | $floor_per_s ms | $game_silent ms | $(ratio "$game_silent" "$floor_per_s") × |"
echo "| still screen, CPU per second, the floor polling 60 a second | $floor_still ms | | |"
echo "| animating frame, CPU per frame | $floor_frame ms | $game_frame ms | $(ratio "$game_frame" "$floor_frame") × |"
echo "| peak memory, 600 room frames | $floor_peak MiB | $game_peak MiB | +$(awk -v a="$game_peak" -v b="$floor_peak" 'BEGIN { printf "%.1f", a - b }') MiB |"
echo "| headless room frames a second | | $headless | |"
# The price of the sound's buffer: a tap's one-shot, from the call to the device.
latency=${TAP_LATENCY:-$build/bench/tap_latency}
if [[ -x "$latency" ]]; then
    echo
    echo "tap-to-sound latency (bench/TapLatency.cpp): $("$latency" 40)"
fi
