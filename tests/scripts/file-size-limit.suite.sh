#!/usr/bin/env bash
# Under a file-size limit (`ulimit -f`) a write past it fails like a full disk
# instead of killing the game with SIGXFSZ: the store's creation and a save fail
# with their error lines, the game goes on answering, and a screenshot past the
# limit is an error while the one already there stays whole.
set -uo pipefail
keyhole=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() { echo "FAIL: $*"; exit 1; }

# A limit of 0 blocks: no file may grow at all.
out=$( (ulimit -f 0; "$keyhole" --headless --scene room1 --prefs "$dir/prefs.sqlite3" --script - 2>&1) <<'SCRIPT'
setflag 1 1
call Moves.Save
frames 3
scene
SCRIPT
)
status=$?
[[ $status -lt 128 ]] || fail "the game was killed (status $status) saving under a file-size limit: $out"
grep -q '"scene":"room1"' <<<"$out" || fail "the game stopped answering after the failed save: $out"

# A screenshot over an earlier one: the limit leaves the earlier file as it was.
mkdir "$dir/shots"
"$keyhole" --headless --scene room1 --script - >/dev/null <<SCRIPT || fail "cannot take the first screenshot"
screenshot $dir/shots/shot.png
SCRIPT
before=$(cksum <"$dir/shots/shot.png")
out=$( (ulimit -f 1; "$keyhole" --headless --scene room1 --script - 2>&1) <<SCRIPT
screenshot $dir/shots/shot.png
SCRIPT
)
status=$?
[[ $status -lt 128 ]] || fail "the game was killed (status $status) by a screenshot past the limit: $out"
[[ $status -ne 0 ]] || fail "a screenshot past the limit was reported as written: $out"
[[ $(cksum <"$dir/shots/shot.png") == "$before" ]] || fail "the failed screenshot damaged the one already there"
ls "$dir/shots" | grep -qv '^shot.png$' && fail "the failed screenshot left files behind: $(ls "$dir/shots")"
echo "ok"
