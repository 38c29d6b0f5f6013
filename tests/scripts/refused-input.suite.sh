#!/usr/bin/env bash
# Lines a hostile script may send: each is refused with its line number and exit
# status 2, promptly, and nothing is left behind that looks like a finished file.
set -euo pipefail
keyhole=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# refused SCRIPT-TEXT EXPECTED-STDERR [OPTIONS...]
refused() {
  local text=$1 want=$2
  shift 2
  local rc=0
  printf '%s\n' "$text" >"$dir/script"
  timeout 20 "$keyhole" --headless --script "$dir/script" --scene room1 "$@" >"$dir/out" 2>"$dir/err" || rc=$?
  [[ $rc -eq 2 ]] || fail "${text:0:60}: exit $rc, wanted 2 ($(head -c 300 "$dir/err"))"
  [[ $(cat "$dir/err") == "$want" ]] || fail "${text:0:60}: said '$(head -c 300 "$dir/err")', wanted '$want'"
}

refused $'frames 1\nframes 999999999999' "error: line 2: frames N needs N <= 1000000"
refused "frames 1000001" "error: line 1: frames N needs N <= 1000000"
refused "wait 1e300" "error: line 1: wait S needs S <= 16666.668 (1000000 frames)"
# The bound is in frames, so a tiny frame time cannot stretch a short wait.
refused "wait 2" "error: line 1: wait S needs S <= 1 (1000000 frames)" --dt 0.000001

refused "call AudioManager.PlaySE 99999999999999" \
  "error: line 1: AudioManager.PlaySE needs an argument from -2147483648 to 2147483647"
refused "call AudioManager.PlaySE -2147483649" \
  "error: line 1: AudioManager.PlaySE needs an argument from -2147483648 to 2147483647"

# As deep as a scene file may nest, then one deeper, then the 100,000 levels that
# once overflowed the stack while printing the mismatch.
nest() { local s=1; s=$(printf '{"a":%.0s' $(seq "$1"))1$(printf '}%.0s' $(seq "$1")); echo "$s"; }
refused "expect scene $(nest 256)" "error: line 1: expected $(nest 256), got {\"scene\":\"room1\"}"
refused "expect scene $(nest 257)" "error: line 1: expect: the expected value nests deeper than 256 levels"
deep=$(python3 -c 'n=100000; print("{\"a\":"*n + "1" + "}"*n)')
refused "expect scene $deep" "error: line 1: expect: the expected value nests deeper than 256 levels"

# A screenshot the disk does not take is an error, not a path printed.
refused "screenshot /dev/full" "error: line 1: screenshot: cannot write /dev/full: No space left on device"
# Under a file-size limit the write comes up short: refused, and no truncated picture stays.
rc=0
(trap '' XFSZ; ulimit -f 8; exec "$keyhole" --headless --script - --scene title <<<"screenshot $dir/small.png") \
  >"$dir/out" 2>"$dir/err" || rc=$?
[[ $rc -eq 2 ]] || fail "screenshot past the size limit: exit $rc"
grep -q "^error: line 1: screenshot: cannot write $dir/small.png: File too large$" "$dir/err" || fail "said $(cat "$dir/err")"
[[ ! -e $dir/small.png ]] || fail "a truncated picture was left"
# Without the signal ignored beforehand, the driver still reports rather than dies.
rc=0
(ulimit -f 8; exec "$keyhole" --headless --script - --scene title <<<"screenshot $dir/small.png") >"$dir/out" 2>"$dir/err" || rc=$?
[[ $rc -eq 2 ]] || fail "screenshot past the size limit, signal not ignored: exit $rc"
# A NUL byte in the path would write another file than the one named (the path up to it).
rc=0
printf 'screenshot %s/a\0b.png\n' "$dir" >"$dir/script"
"$keyhole" --headless --script "$dir/script" --scene title >"$dir/out" 2>"$dir/err" || rc=$?
[[ $rc -eq 2 ]] || fail "screenshot to a path with a NUL byte: exit $rc"
grep -q "^error: line 1: screenshot: a path with a NUL byte in it$" "$dir/err" || fail "said $(cat "$dir/err")"
[[ ! -e $dir/a ]] || fail "the screenshot went to the path before the NUL byte"
# And a full-size one is still written whole.
"$keyhole" --headless --script - --scene title <<<"screenshot $dir/whole.png" >"$dir/out"
python3 -c 'import sys,zlib
d=open(sys.argv[1],"rb").read(); assert d[:8]==b"\x89PNG\r\n\x1a\n" and d[-8:-4]==b"IEND", "not a whole PNG"' "$dir/whole.png"
echo "all refused as they should be"
