#!/usr/bin/env bash
# The gold on the floor of AR0100's upper room as a player finds it under a
# virtual display: a new game whose member starts beside the pile; a click
# on the pile sends the member there and opens the world screen's container
# panel on it with its one item below the area's view; a click on the
# panel's first slot takes the gold into the purse, and Done closes the
# panel; the member walks off and the emptied pile is no longer drawn.
# Pictures are kept when QV_TEST_SHOT names a folder. The game then
# ends cleanly on a terminate request.
#
# Each step acts until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window and reaches
# y 510; the container panel lies below it, from (64, 510).
PILE=(164 50)           # AR0100's ground pile at (100, 50), 25 gold
SLOT=(91 537)           # container panel, the pile's first slot (control 0)
DONE=(701 533)          # container panel, Done (control 51)
AWAY=(164 120)          # the floor south of the pile, area point (100, 120)
# The pile's place (WxH+X+Y of the window): the heap of coins lies there.
PILE_PLACE=24x22+154+44

# coins REGION PICTURE: the number of pixels in REGION of the window, in a
# picture of the whole display, of the coins' pale gold, which the floor's
# green and grey stones never reach.
coins() {
  local info wx wy w h x y
  info=$(xwininfo -name Quorvel)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  IFS='x+' read -r w h x y <<< "$1"
  convert "$2" -crop "${w}x${h}+$((wx + x))+$((wy + y))" +repage -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 && $3 + 0 >= 170 && $4 + 0 >= 150 && $5 + 0 >= 100 { n++ } END { print n + 0 }'
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn
  game_shot start.png
  act_until "Container panel: opened on container [0-9]*, kind [0-9]*, with 1 items" 1 "the pile's panel" 8 "${PILE[@]}"
  echo "the pile's panel opened"
  game_shot_after "Container panel: opened on container" pile.png
  # The slot is the panel's, not the area's: the gold goes to the purse and
  # the member stays where it stands.
  click_until "Container panel: 25 gold into the purse" 1 "the gold taken from its slot" "${SLOT[@]}"
  echo "the gold was taken"
  game_shot_after "Container panel: 25 gold into the purse" taken.png
  click_until "Container panel: closed" 1 "the panel's Done" "${DONE[@]}"
  echo "the panel closed"
  game_shot_after "Container panel: closed" closed.png
  walks=$(grep -c "Area AR0100: the selected members walk to" game.err || true)
  act_until "Area AR0100: the selected members walk to" $((walks + 1)) "the walk away from the pile" 5 "${AWAY[@]}"
  order=$(grep -n "Area AR0100: the selected members walk to" game.err | tail -n 1 | cut -d: -f1)
  game_walked "$QVR2_SCRIPT_NAME" "$order" "the walk away from the pile"
  game_shot_after "^Creature $QVR2_SCRIPT_NAME: walked to" away.png
  # The emptied pile stays in the area but draws nothing: once the member
  # has walked off, its place shows bare floor, no coin left on it.
  full=$(coins "$PILE_PLACE" start.png)
  emptied=$(coins "$PILE_PLACE" away.png)
  echo "pixels of the coins' gold at the pile's place: $full with the gold, $emptied emptied"
  [ "$full" -ge 40 ] || { echo "FAIL: the pile's coins were not seen before"; exit 1; }
  [ "$emptied" -le $((full / 10)) ] || { echo "FAIL: the emptied pile is still drawn"; exit 1; }
  game_stop game.err
  echo "container ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
