#!/usr/bin/env bash
# Runs one driver script; options for the game may stand on its first line after
# "#!", with paths taken from the top of the repository. A line "#! restart" ends
# one start of the game and begins the next with the same options, on one store
# kept for the length of the script, as a player who quits and starts again.
set -euo pipefail
keyhole=$1 script=$(realpath "$2")
cd "$(dirname "$script")/../.."
opts=()
first=$(head -n 1 "$script")
if [[ $first == '#!'* && $first != '#! restart' ]]; then read -r -a opts <<<"${first#\#!}"; fi
if ! grep -q '^#! restart$' "$script"; then
  exec "$keyhole" --headless --script "$script" "${opts[@]}"
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
runs=$(($(grep -c '^#! restart$' "$script") + 1))
for ((run = 1; run <= runs; ++run)); do
  # A start sees only its own lines; the others are left blank, so that the line
  # number in an error is the script's own.
  awk -v run="$run" '/^#! restart$/ { ++n; print ""; next } { print (n + 1 == run) ? $0 : "" }' "$script" >"$dir/run.khs"
  "$keyhole" --headless --prefs "$dir/prefs.sqlite3" --script "$dir/run.khs" "${opts[@]}"
done
