#!/usr/bin/env bash
# Installs the build to a temporary prefix, moves the prefix elsewhere and plays the
# title and a room frame from the moved copy, run from a folder outside both trees.
# usage: install.sh BUILD_DIR SOURCE_DIR [--no-build-paths]
set -euo pipefail
build=$(realpath "$1") source=$(realpath "$2")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# An install to ~/.local, as the README suggests, next to a save of an earlier game:
# the save folder ($XDG_DATA_HOME/keyhole, here ~/.local/share/keyhole) is left as it
# was, private and holding only the save, and the content goes elsewhere.
home=$tmp/home saves=$tmp/home/.local/share/keyhole
mkdir -p "$saves" && chmod 700 "$saves" && echo save >"$saves/prefs.sqlite3"
HOME=$home XDG_DATA_HOME='' cmake --install "$build" --prefix "$home/.local" >/dev/null
[[ $(stat -c %a "$saves") == 700 ]] || fail "the install changed the save folder to $(stat -c %a "$saves")"
[[ $(ls -A "$saves") == prefs.sqlite3 && $(cat "$saves/prefs.sqlite3") == save ]] ||
  fail "the install wrote into the save folder: $(ls -A "$saves")"
[[ -d $home/.local/share/games/keyhole/scenes ]] || fail "no content in ~/.local/share/games/keyhole"
# The README's uninstall command removes every file the install put there, and the save
# stays. (The code block after "**Uninstalling.**", with ~ as this home.)
uninstall=$(awk '/^\*\*Uninstalling\.\*\*/ {found=1} found && /^```/ {n++; next} found && n==1 {print} n>=2 {exit}' \
            "$source/README.md")
[[ $uninstall == "rm "* ]] || fail "the README gives no uninstall command"
HOME=$home bash -c "$uninstall"
left=$(find "$home" -type f ! -path "$saves/*")
[[ -z $left ]] || fail "the README's uninstall command leaves: $left"
[[ -f $saves/prefs.sqlite3 ]] || fail "the README's uninstall command removed the save"
rm -rf "$home"

cmake --install "$build" --prefix "$tmp/staged" >/dev/null
mv "$tmp/staged" "$tmp/moved"
prefix=$tmp/moved bin=$tmp/moved/bin/keyhole
cd "$tmp"

for f in bin/keyhole share/games/keyhole/scenes/title.json share/games/keyhole/scenes/room1.json \
         share/games/keyhole/sounds/bgm_loop.wav share/games/keyhole/privacy/privacy.en.html \
         share/games/keyhole/privacy/privacy.ja.html share/doc/keyhole/copyright \
         share/doc/keyhole/changelog.Debian.gz share/man/man6/keyhole.6.gz \
         share/applications/org.keyhole.Keyhole.desktop \
         share/metainfo/org.keyhole.Keyhole.metainfo.xml share/icons/hicolor/scalable/apps/org.keyhole.Keyhole.svg; do
  [[ -s $prefix/$f ]] || fail "$f is not installed"
done
for size in 16 32 48 64 128 256 512; do
  file "$prefix/share/icons/hicolor/${size}x$size/apps/org.keyhole.Keyhole.png" | grep -q "PNG image data, $size x $size," ||
    fail "no $size x $size icon"
done
# The manual page documents every option the program's --help lists.
options=$("$bin" --help | grep -oE -- '--[a-z]+' | sort -u)
page=$(gzip -dc "$prefix/share/man/man6/keyhole.6.gz")
[[ -n $options ]] || fail "--help lists no options"
for opt in $options; do
  grep -qF -- "\\-\\-${opt#--}" <<<"$page" || fail "the manual page does not document $opt"
done
[[ ! -e $prefix/bin/keyhole.content ]] || fail "the build's content marker was installed"
# Sanitizer and debug builds carry source paths of their own; a release build none.
if [[ ${3:-} == --no-build-paths ]]; then
  ! grep -q -F "$source" "$bin" || fail "the binary holds a path of the source tree"
fi
appstreamcli validate-tree --no-net "$prefix" >/dev/null || fail "appstreamcli validate-tree"

# The moved copy plays from its own content, and says which folder that is.
out=$(printf 'frames 5\n' | "$bin" --headless --script - --scene nosuch 2>&1) && fail "a missing scene was accepted"
[[ $out == *"in \"$prefix/share/games/keyhole/scenes\"; the scenes there: ending1, gdpr, room1, splash, title" ]] ||
  fail "missing scene: $out"
for scene in title room1; do
  out=$(printf 'expect scene {"scene":"%s"}\nframes 30\nscreenshot %s\nlog\n' "$scene" "$tmp/$scene.png" |
        "$bin" --headless --script - --scene "$scene")
  [[ $out == *'{"log":[]}' ]] || fail "$scene: $out"
  file "$tmp/$scene.png" | grep -q "PNG image data, 540 x 960," || fail "$scene: no screenshot"
done
# Different frames, drawn from pictures: neither is a blank canvas.
! cmp -s "$tmp/title.png" "$tmp/room1.png" || fail "the title and the room look the same"
(( $(stat -c %s "$tmp/room1.png") > 20000 )) || fail "the room's frame is nearly empty"

# The build's own binary, run from here, finds the source tree's content.
out=$(printf 'frames 1\n' | "$build/app/keyhole" --headless --script - --scene nosuch 2>&1) || true
[[ $out == *"in \"$source/content/scenes\""* ]] || fail "build binary: $out"
echo "installed, moved and played from $prefix"
