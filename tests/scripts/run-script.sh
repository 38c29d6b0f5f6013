#!/usr/bin/env bash
# Runs one driver script; options for the game may stand on its first line after
# "#!", with paths taken from the top of the repository.
set -euo pipefail
keyhole=$1 script=$(realpath "$2")
cd "$(dirname "$script")/../.."
opts=()
first=$(head -n 1 "$script")
if [[ $first == '#!'* ]]; then read -r -a opts <<<"${first#\#!}"; fi
exec "$keyhole" --headless --script "$script" "${opts[@]}"
