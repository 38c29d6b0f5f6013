#!/usr/bin/env bash
# Saves the disk refuses: a read-only folder holding an earlier save, and a folder
# where the store file should be. The earlier save is still loaded (continue works),
# the save is reported as failed, the game goes on, and nothing is left behind.
set -euo pipefail
keyhole=$1
content=$(cd "$(dirname "$0")/../../content" && pwd)
dir=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
chmod 755 "$dir"

fail() { echo "FAIL: $*"; exit 1; }

# Root ignores permission bits, so the read-only run goes as nobody when it can.
# Nobody may not be able to read the build or the content where this clone lives (a
# home folder only its owner reads): that run uses copies of both in the temp folder.
as_player=()
player_keyhole=$keyhole
player_content=$content
if [[ $(id -u) -eq 0 ]]; then
  if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    mkdir "$dir/game"
    cp "$keyhole" "$dir/game/keyhole"
    cp -R "$content" "$dir/game/content"
    chmod -R a+rX "$dir/game"
    player_keyhole=$dir/game/keyhole
    player_content=$dir/game/content
    "${as_player[@]}" "$player_keyhole" --version >/dev/null 2>&1 ||
      fail "nobody cannot run the copy of the game in $dir/game"
  else
    echo "skipping the read-only folder: running as root and cannot become another user"
    skip_ro=1
  fi
fi

# Both kinds of save: the room controller's, then the menu's save button, which
# after a failed save plays no sound and shows no saved notice.
save_button='
call Moves.Save
tap MenuButton
sounds
tap SaveButton
expect sounds {"sounds":[]}
expect obj seikou {"active":false}'

# After a save that fails, the game must still answer: a view change and its query.
still_running='
frames 30
call Moves.STAGE002
expect obj PanelRooms {"x":-2500}
scene'

if [[ -z ${skip_ro:-} ]]; then
  mkdir "$dir/ro"
  prefs=$dir/ro/prefs.sqlite3
  "$keyhole" --headless --scene room1 --prefs "$prefs" --script - <<'EOF'
setflag 1 1
setflag 147 1
call Moves.Save
expect log {"log":[]}
EOF
  chmod 555 "$dir/ro"
  chmod 444 "$prefs"
  [[ ${#as_player[@]} -eq 0 ]] || chown -R 65534:65534 "$dir/ro"
  # Continue from the title loads the earlier save: a store that cannot be written
  # can still be read.
  out=$("${as_player[@]}" "$player_keyhole" --headless --content "$player_content" --scene title --prefs "$prefs" \
    --script - <<EOF
log
call MovesTitle.LoadScene
wait 3
expect scene {"scene":"room1"}
expect flags {"flags":{"1":1,"147":1,"2":0}}
setflag 2 1
$save_button
log
$still_running
EOF
  ) || fail "read-only folder: the script failed: $out"
  grep -q "$prefs cannot be written (" <<<"$out" || fail "read-only folder: no line saying saves will fail: $out"
  [[ $(grep -o "save to $prefs failed" <<<"$out" | wc -l) -eq 2 ]] || fail "read-only folder: not two failed saves in: $out"
  grep -q '"scene":"room1"' <<<"$out" || fail "read-only folder: the game stopped: $out"
  [[ $(ls -A "$dir/ro") == prefs.sqlite3 ]] || fail "read-only folder: files appeared: $(ls -A "$dir/ro")"
  chmod 755 "$dir/ro"
  chmod 644 "$prefs"
  "$keyhole" --headless --scene room1 --prefs "$prefs" --script - <<'EOF'
expect prefs {"prefs":{"flag001":1,"flag147":1,"flag002":0}}
expect log {"log":[]}
EOF
fi

# A folder in the store's place is left as it is.
mkdir "$dir/store-is-a-folder"
out=$("$keyhole" --headless --scene room1 --prefs "$dir/store-is-a-folder" --script - <<EOF
setflag 2 1
$save_button
log
$still_running
EOF
)
[[ $(grep -o "save to $dir/store-is-a-folder failed" <<<"$out" | wc -l) -eq 2 ]] || fail "folder as store: not two failed saves in: $out"
grep -q '"scene":"room1"' <<<"$out" || fail "folder as store: the game stopped: $out"
[[ -d $dir/store-is-a-folder && -z $(ls -A "$dir/store-is-a-folder") ]] || fail "folder as store: the folder changed"
[[ -z $(find "$dir" -maxdepth 1 -name 'store-is-a-folder?*') ]] || fail "folder as store: files appeared beside it"
echo ok
