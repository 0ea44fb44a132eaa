#!/usr/bin/env bash
# AR0100's locked chest opened as a player opens it under a virtual display,
# on the sample data as it ships: in a new game the player leads the member
# out of the start room into the south room, which it has not seen yet, to
# talk with Sir Corvin there, whose third answer asks him about the chest;
# his answer's reply has him give the member the chest's key. The view
# scrolled back up, a click on the chest sends the member up into the upper
# room, past the wolf, which keeps to its den, the key opens the lock, and
# the world screen's container panel shows the chest's potion and sword in
# its first two slots, the third empty.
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
# Area points.
CHEST=(600 80)          # AR0100's Chest_North
CORVIN=(260 460 256 435)   # Sir Corvin's feet, his body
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
  game_wait_drawn AR0100
  member=$QVR2_SCRIPT_NAME
  game_walk_south "${CORVIN[0]}" "${CORVIN[1]}" "$member"
  game_walk_near AR0100 "${CORVIN[0]}" "${CORVIN[1]}" "$member"
  # shellcheck disable=SC2046
  act_until "Dialog QCORVIN: state 0" 1 "the talk with Corvin" 8 $(game_screen "${CORVIN[2]}" "${CORVIN[3]}")
  act_until "Dialog QCORVIN: state 1" 1 "Corvin's answer about the chest" 3 --keys 3
  act_until "Dialog QCORVIN: the conversation ends" 1 "the thanks for the key" 3 --keys 1
  echo "Corvin answered about the chest"
  # A walk across the room takes a while: the click goes again only after
  # some seconds with no panel.
  game_scroll AR0100 north
  # shellcheck disable=SC2046
  act_until "Container panel: opened on container [0-9]*, kind 2, with 2 items" 1 "the chest's panel" 15 \
    $(game_screen "${CHEST[@]}")
  echo "the chest's panel opened"
  if grep -q "It is locked" game.err; then echo "FAIL: the member found the chest locked"; exit 1; fi
  game_shot_after "Container panel: opened on container" chest.png
  # An item's picture changes a good part of its slot; the empty third
  # slot shows the frame's inside alone.
  potion=$(differing "${SLOTS[0]}" "${SLOTS[2]}" chest.png)
  sword=$(differing "${SLOTS[1]}" "${SLOTS[2]}" chest.png)
  echo "pixels of the chest's slots unlike the empty one: $potion (potion), $sword (sword)"
  [ "$potion" -gt 60 ] || { echo "FAIL: the potion's slot shows no picture"; exit 1; }
  [ "$sword" -gt 60 ] || { echo "FAIL: the sword's slot shows no picture"; exit 1; }
  click_until "Container panel: closed" 1 "the panel's Done" "${DONE[@]}"
  game_stop game.err
  echo "chest ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
