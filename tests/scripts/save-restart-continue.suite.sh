#!/usr/bin/env bash
# A save in one run of the game, read back by a continue in the next run.
set -euo pipefail
keyhole=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
prefs=$dir/prefs.sqlite3

"$keyhole" --headless --scene room1 --prefs "$prefs" --script - <<'EOF_SCRIPT'
setflag 1 1
setflag 78 1
setflag 147 1
setflag 12 1
call Moves.Save
expect prefs {"prefs":{"flag001":1,"flag078":1,"flag147":1,"flag012":1,"flag255":0}}
EOF_SCRIPT

"$keyhole" --headless --scene room1 --prefs "$prefs" --script - <<'EOF_SCRIPT'
# a new run starts with every flag false; the save is read only by a load
expect flags {"flags":{"1":0,"147":0}}
expect prefs {"prefs":{"flag001":1,"flag147":1}}
EOF_SCRIPT

# the save holds exactly the 256 keys, from flag000 to flag255
count=$("$keyhole" --headless --scene room1 --prefs "$prefs" --script - <<<'prefs' | grep -o '"flag[0-9]*"' | wc -l)
[[ $count -eq 256 ]] || { echo "expected 256 keys, found $count"; exit 1; }
