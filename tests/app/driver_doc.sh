#!/usr/bin/env bash
# Runs the first session that the driver's reference shows, as a reader would copy
# it, so that the page keeps up with the game.
# usage: driver_doc.sh KEYHOLE DOC
set -euo pipefail
bin=$(realpath "$1") doc=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# The first code block after the words "A first session".
awk '/A first session/ {found=1} found && /^```/ {n++; next} found && n==1 {print} n>=2 {exit}' "$doc" >"$tmp/first.khs"
[[ -s $tmp/first.khs ]] || fail "no first session in $doc"
command=$(grep -oE '`keyhole --headless --script first\.khs[^`]*`' "$doc" | head -1 | tr -d '`')
[[ -n $command ]] || fail "the page gives no command for the first session"
cd "$tmp"
# The page's command, with this build's program for "keyhole".
read -r -a words <<<"$command"
"$bin" "${words[@]:1}" >"$tmp/out" || { cat "$tmp/out"; fail "the first session failed"; }
file room.png | grep -q "PNG image data" || fail "the first session wrote no screenshot"
echo "the first session of $(basename "$doc") runs: $(wc -l <first.khs) lines"
