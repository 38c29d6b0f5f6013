#!/usr/bin/env bash
# Start-up of the headless game on a store that holds the game's 256 flags and
# KEYS other keys (3 million by default, as another program or damage could leave
# it): wall time and peak resident memory of `frames 1` on a copy of the store,
# medians of RUNS runs (5), beside the same on an empty store.
# Usage: bench/big_store.sh [BUILD_DIR]   (GAME=path measures another build)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build/release}" && pwd)
game=${GAME:-$build/app/keyhole}
keys=${KEYS:-3000000}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work/big.sqlite3" "$keys" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("PRAGMA journal_mode=WAL")
db.execute("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
db.executemany("INSERT INTO prefs VALUES (?, ?)", (("flag%03d" % i, i % 2) for i in range(256)))
db.executemany("INSERT INTO prefs VALUES (?, ?)", (("other.app.key.%07d" % i, i) for i in range(int(sys.argv[2]))))
db.commit()
db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
EOF
printf 'frames 1\n' >"$work/one.khs"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# "SECONDS KB" of one run on a fresh copy of the store $1 (none: a new store).
one() {
    rm -f "$work"/run.sqlite3*
    [[ -n $1 ]] && cp "$1" "$work/run.sqlite3"
    /usr/bin/time -f "%e %M" -o "$work/time" "$game" --headless --content "$here/content" \
        --prefs "$work/run.sqlite3" --script "$work/one.khs" >/dev/null
    cat "$work/time"
}
for store in "$work/big.sqlite3" ""; do
    : >"$work/runs"
    for ((i = 0; i < runs; i++)); do one "$store" >>"$work/runs"; done
    name=$([[ -n $store ]] && echo "$keys keys" || echo "empty store")
    echo "$name: $(cut -d' ' -f1 "$work/runs" | median) s, peak $(($(cut -d' ' -f2 "$work/runs" | median) / 1024)) MiB"
done
