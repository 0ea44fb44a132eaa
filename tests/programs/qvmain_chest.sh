#!/usr/bin/env bash
# AR0100's locked chest opened as a player opens it under a virtual display:
# a new game whose member carries the chest's key (given it in this test's
# copy of the data); a click on the chest sends the member across the upper
# room, the key opens the lock, and the world screen's container panel shows
# the chest's potion and sword in its first two slots, the third empty.
# Pictures are kept when QV_TEST_SHOT names a folder. The game then ends
# cleanly on a terminate request.
#
# Each step acts until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window; the
# container panel lies below it, from (64, 510).
CHEST=(664 80)          # AR0100's Chest_North at (600, 80)
DONE=(701 533)          # container panel, Done (control 51)
# Regions (WxH+X+Y of the window): the panel's first three slots
# (controls 0, 1 and 2), inside their frames.
SLOTS=(30x30+76+522 30x30+118+522 30x30+160+522)

# differing REGION OTHER PICTURE: how many pixels of REGION of the window
# differ from the same pixels of the region OTHER (of the same size) in a
# picture of the whole display.
differing() {
  local info wx wy w h x y x2 y2
  info=$(xwininfo -name Quorvel)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  IFS='x+' read -r w h x y <<< "$1"
  IFS='x+' read -r _ _ x2 y2 <<< "$2"
  convert "$3" -crop "${w}x${h}+$((wx + x))+$((wy + y))" +repage region.png
  convert "$3" -crop "${w}x${h}+$((wx + x2))+$((wy + y2))" +repage other.png
  compare -metric AE -fuzz 10% region.png other.png null: 2>&1 || true
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn
  # A walk across the room takes a while: the click goes again only after
  # some seconds with no panel.
  act_until "Container panel: opened on container [0-9]*, kind 2, with 2 items" 1 "the chest's panel" 15 "${CHEST[@]}"
  echo "the chest's panel opened"
  if grep -q "It is locked" game.err; then echo "the member found the chest locked"; exit 1; fi
  game_shot_after "Container panel: opened on container" chest.png
  # An item's picture changes a good part of its slot; the empty third
  # slot shows the frame's inside alone.
  potion=$(differing "${SLOTS[0]}" "${SLOTS[2]}" chest.png)
  sword=$(differing "${SLOTS[1]}" "${SLOTS[2]}" chest.png)
  echo "pixels of the chest's slots unlike the empty one: $potion (potion), $sword (sword)"
  [ "$potion" -gt 60 ] || { echo "the potion's slot shows no picture"; exit 1; }
  [ "$sword" -gt 60 ] || { echo "the sword's slot shows no picture"; exit 1; }
  click_until "Container panel: closed" 1 "the panel's Done" "${DONE[@]}"
  game_stop game.err
  echo "chest ok"
  exit 0
fi

# The wolf of AR0100 keeps to its den, no rest encounter comes, and the
# sample fighter QVR2 is made with the chest's key in its backpack.
key_ready() {
  sed -i -e 's/"QWOLFATK"/"WOLFDEN"/' \
    -e 's/"enabled": 1, "dayChance": 5, "nightChance": 20/"enabled": 0, "dayChance": 0, "nightChance": 0/' \
    "$1/areas/AR0100.json"
  grep -q '"WOLFDEN", "WOLFDEN"' "$1/areas/AR0100.json" || { echo "the wolf still hunts"; exit 1; }
  grep -q '"key": "CHESTKEY"' "$1/areas/AR0100.json" || { echo "the chest opens with another key"; exit 1; }
  printf '%s\n' '{"name": 66, "unidentifiedName": 66, "category": 16, "flags": 4, "price": 0, "maxStack": 1,' \
    ' "weight": 0, "icon": "IRING"}' > "$1/items/CHESTKEY.json"
  sed -i -e 's|^\( *\){ "kind": "item", "source": "items/MISC07.json".*$|&\n\1{ "kind": "item", "source": "items/CHESTKEY.json", "target": "override\\\\CHESTKEY.ITM" },|' \
    "$1/manifest.json"
  sed -i -e 's/"items": \[{"slot": 35, "item": "QSWORD", "flags": 1}\]/"items": [{"slot": 18, "item": "CHESTKEY", "flags": 1}, {"slot": 35, "item": "QSWORD", "flags": 1}]/' \
    "$1/creatures/QFIGHTER.json"
  grep -q 'CHESTKEY.ITM' "$1/manifest.json" || { echo "the key is not built"; exit 1; }
  grep -q '"CHESTKEY"' "$1/creatures/QFIGHTER.json" || { echo "the fighter carries no key"; exit 1; }
}

game_setup "$1" "$2" $'Full Screen=0\nResolution=800' key_ready
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
