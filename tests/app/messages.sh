#!/usr/bin/env bash
# What the game says at start when a scene, the content, a language or the window's
# size is not what it expects: each once, naming what to do. (Without HOME the
# saves' place is the unit test's: here it would write to the account's home.)
# usage: messages.sh KEYHOLE
set -uo pipefail
keyhole=$(realpath "$1")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
failed=0
# expect WANT_RC STDERR_PATTERN -- command...: stderr must be exactly one line matching.
expect() {
  local rc=$1 pattern=$2; shift 3
  local err got
  err=$("$@" 2>&1 >/dev/null </dev/null); got=$?
  if [[ $got != "$rc" || $(wc -l <<<"$err") != 1 || ! $err =~ $pattern ]]; then
    echo "FAILED: $*: exit $got (want $rc), said: $err" >&2
    failed=1
  fi
}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
scenes='ending1, gdpr, room1, splash, title'
expect 2 "^keyhole: no scene \"nosuch\" in \"/.*/content/scenes\"; the scenes there: $scenes\$" -- \
  "$keyhole" --headless --script - --scene nosuch
expect 2 "^keyhole: no scene \"nosuch\" in \"/.*/content/scenes\"; the scenes there: $scenes\$" -- \
  "$keyhole" --frames 1 --prefs "$tmp/p" --scene nosuch
expect 2 '^keyhole: --content /nonexistent: there is no folder "/nonexistent"$' -- \
  "$keyhole" --headless --script - --content /nonexistent
mkdir empty
expect 2 "^keyhole: --content empty: \"$tmp/empty\" holds no scenes folder" -- \
  "$keyhole" --headless --script - --content empty
expect 0 '^keyhole: the game has no texts in "xx" .*; it shows them in English$' -- \
  "$keyhole" --frames 3 --prefs "$tmp/p" --lang xx
expect 0 '^keyhole: a 200x300 window is smaller than 270x480, below which' -- \
  "$keyhole" --frames 3 --prefs "$tmp/p" --size 200x300
exit $failed
