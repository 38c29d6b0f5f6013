#!/usr/bin/env bash
# A recording made in the window, under a display of 1280 x 768: its header names
# the size the window was fitted to (not the option's default), and a recording that
# cannot be written is said at once while the game runs on. Run under an X server (support/in_xvfb.sh).
set -uo pipefail
keyhole=$1
dir=$(mktemp -d)
game=
trap '[[ -n $game ]] && kill "$game" 2>/dev/null; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export SDL_AUDIODRIVER=dummy

"$keyhole" --record "$dir/fitted.khs" --frames 3 --prefs "$dir/p.sqlite3" 2>"$dir/err" ||
    fail "the recorded session failed: $(cat "$dir/err")"
head -1 "$dir/fitted.khs" | grep -q -- '--size 388x691$' ||
    fail "the header does not name the fitted 388x691 window: $(head -1 "$dir/fitted.khs")"
"$keyhole" --record "$dir/asked.khs" --size 300x533 --frames 3 --prefs "$dir/p.sqlite3" 2>"$dir/err" ||
    fail "the recorded session failed: $(cat "$dir/err")"
head -1 "$dir/asked.khs" | grep -q -- '--size 300x533$' || fail "the header lost --size: $(head -1 "$dir/asked.khs")"

# No file may grow: the first write fails. The line comes while the game still runs.
# Its standard error is a pipe to a writer without the limit.
(ulimit -f 0; exec "$keyhole" --record "$dir/full.khs" --prefs "$dir/p.sqlite3") 2> >(cat >"$dir/err") &
game=$!
for _ in $(seq 100); do
    grep -q 'recording: cannot write' "$dir/err" && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game" 2>/dev/null || fail "the game ended when the recording failed: $(cat "$dir/err")"
grep -q "^recording: cannot write $dir/full.khs (File too large); the recording stops here, the game goes on$" "$dir/err" ||
    fail "no line at once for the failed recording: $(cat "$dir/err")"
kill -TERM "$game"
wait "$game"
status=$?
game=
[[ $status -eq 1 ]] || fail "a session whose recording failed ended with $status"
for _ in $(seq 20); do grep -q 'is incomplete: the write failed' "$dir/err" && break; sleep 0.1; done
grep -q 'is incomplete: the write failed' "$dir/err" || fail "nothing said at exit: $(cat "$dir/err")"
echo ok
