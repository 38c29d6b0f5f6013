#!/usr/bin/env bash
# Takes the screenshots in docs/screenshots with the headless driver:
#   tools/room/screenshots.sh [path/to/keyhole]
set -euo pipefail
cd "$(dirname "$0")/../.."
keyhole=${1:-build/release/app/keyhole}
out=docs/screenshots
mkdir -p "$out"
shot() {  # shot SCENE [OPTIONS...] <<< script
    "$keyhole" --headless --scene "$@" --script - >/dev/null
}
shot splash <<<"frames 2
screenshot $out/splash.png"
shot splash <<<"wait 2.2
screenshot $out/consent.png"
shot title <<<"wait 1.2
screenshot $out/title.png"
shot title --lang ja_JP.UTF-8 <<<"wait 1.2
screenshot $out/title_ja.png"
shot room1 <<<"frames 2
screenshot $out/room_story.png
tap StoryClose
tap HowtoClose
wait 3.5
screenshot $out/room_north.png
call Moves.STAGE002
screenshot $out/room_east.png
call Moves.STAGE008
screenshot $out/room_south.png
call Moves.Item10get1lumo
call Moves.Item3get1lumo
call Moves.Item3get2lumo
call ItemWaku.ITEM_CLOSE
wait 2
tap Slot10
tap LookButton
screenshot $out/room_closeup.png
call ItemWaku.ITEM_CLOSE
call Moves.STAGE034
tap Box1Digit1
tap Box1Digit2
tap Box1Digit2
screenshot $out/room_box.png
tap MenuButton
wait 1.2
tap SaveButton
screenshot $out/room_menu.png"
shot room1 --lang ko_KR.UTF-8 <<<"frames 2
tap StoryClose
wait 1.2
screenshot $out/room_howto_ko.png"
shot room1 <<<"tap StoryClose
tap HowtoClose
wait 3.5
call Moves.STAGE050
tap v050_handle
screenshot $out/room_caption.png
call Moves.Item6get1lumo
frames 1
screenshot $out/room_taken.png
wait 2
call ItemWaku.ITEM_CLOSE
tap MenuButton
wait 1.2
tap MenuHint
wait 1.2
tap HintMore
tap HintMore
screenshot $out/room_hint.png"
shot room1 --lang ja_JP.UTF-8 <<<"tap StoryClose
tap HowtoClose
wait 3.5
call MovesWindow.HINTOpen
wait 1.2
tap HintMore
screenshot $out/room_hint_ja.png"
shot ending1 <<<"wait 6.5
screenshot $out/ending.png"
ls "$out"
