#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) and runs each for a bounded time, seeded with the shipped scenes and
# the test fixtures.
#
#   tools/fuzz.sh [--seconds N] [TARGET...]     default: 20 s each, every target
#
# Targets: scene_loader, png_picture, svg_picture.
# A picture that takes longer than KEYHOLE_FUZZ_PICTURE_MS (2000 by default) to
# decode stops its fuzzer like a crash: the checks before decoding must bound the
# work, not only the size.
# Crashes are written to build/fuzz/crashes/TARGET/; each one found goes into
# tests/fuzz/regressions/TARGET/ (or the table of tests/engine/HostileSceneTest.cpp),
# which the unit tests replay.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
targets=()
while (($#)); do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    -h|--help) awk 'NR > 1 && /^#/ { print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
((${#targets[@]})) || targets=(scene_loader png_picture svg_picture)

cxx=$(command -v clang++-14 || command -v clang++ || true)
[[ -n $cxx ]] || { echo "fuzz.sh: clang is not installed (apt-get install clang libclang-rt-14-dev)" >&2; exit 1; }

build=build/fuzz
# Warnings are the g++ builds' business; clang finds other ones in code it only fuzzes.
cmake -S . -B "$build" -DKEYHOLE_WERROR=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
  -DKEYHOLE_FUZZ=ON -DBUILD_TESTING=OFF -DKEYHOLE_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target "${targets[@]/#/fuzz_}" >"$build/build.log" 2>&1 ||
  { tail -n 40 "$build/build.log"; exit 1; }

status=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target crashes=$build/crashes/$target
  mkdir -p "$corpus" "$crashes"
  case $target in
    scene_loader)
      seeds=(content/scenes tests/fixtures/*/scenes)
      dict=tests/fuzz/SceneLoader.dict ;;
    png_picture|svg_picture)
      # Every picture of the content, PNG and SVG alike: each target meets the other's kind too.
      seeds=(content/pictures)
      dict= ;;
    *) echo "fuzz.sh: unknown target $target" >&2; exit 2 ;;
  esac
  # Leaks are left to the soak and the sanitizer tests: the engine keeps its error
  # log for the life of the run on purpose.
  log=$build/$target.log
  if ! ASAN_OPTIONS=detect_leaks=0 "$build/tests/fuzz/fuzz_$target" "$corpus" "${seeds[@]}" \
      ${dict:+-dict="$dict"} -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1; then
    echo "fuzz $target: FAILED, see $log and $crashes/"
    tail -n 40 "$log"
    status=1
    continue
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
  echo "fuzz $target: $runs inputs in ${seconds}s, no crash ($cov; corpus $(ls "$corpus" | wc -l) files)"
done
exit $status
