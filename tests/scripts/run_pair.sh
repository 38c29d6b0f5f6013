#!/usr/bin/env bash
# Runs two driver scripts one after the other on the same preference file, as two
# starts of the app. Usage: run_pair.sh KEYHOLE FIRST SECOND [options...]
set -euo pipefail
keyhole=$1 first=$2 second=$3
shift 3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$keyhole" --headless --prefs "$dir/prefs.sqlite3" --script "$first" "$@"
"$keyhole" --headless --prefs "$dir/prefs.sqlite3" --script "$second" "$@"
