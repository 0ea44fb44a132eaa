#!/usr/bin/env bash
# Plays the inventory on the sample data under a virtual display, as a player
# would: a new game with the sample character file QVR2, the inventory from
# the side bar, the sword dragged from the weapon slot into the backpack and
# back onto the paper doll, the major colour's pop-up opened from its swatch
# and a colour chosen there, then Escape. The game then ends cleanly on a
# terminate request.
#
# Each step clicks until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 inventory sits at (80, 60) in the window; the
# world screen's side bar is at the window's left edge.
INVENTORY=(32 142)      # world screen side bar, button 3
WEAPON=(183 409)        # inventory main panel, the first weapon slot (control 1)
BACKPACK=(423 95)       # inventory main panel, the first backpack slot (control 30)
PROBE=(418 90)          # a point of that slot's icon
DOLL=(272 180)          # inventory main panel, the paper doll (control 50)
MAJOR=(599 325)         # inventory main panel, the major colour's swatch (control 62)
CHOICE=(445 225)        # colour pop-up 3, choice 5

if [ "${1:-}" = "--inner" ]; then
  game="$2"
  xclick="$4"
  cd "$3"
  game_start "$game" game.out game.err
  game_new_party
  click_until "Inventory screen: shown for party slot 0" 1 "the inventory" "${INVENTORY[@]}"
  echo "the inventory is up"
  # The drags write no log line: a point of the backpack slot's icon, up and
  # left of the pointer that the drag leaves there, shows where the sword is.
  # The empty slot is drawn before the first drag.
  game_shot before.png
  empty=$(game_pixel before.png "${PROBE[@]}")
  "$xclick" Quorvel --drag "${WEAPON[@]}" "${BACKPACK[@]}" || true
  moved=""
  for ((i = 0; i < 40; i++)); do
    sleep 0.5
    game_shot moved.png
    moved=$(game_pixel moved.png "${PROBE[@]}")
    [ "$moved" != "$empty" ] && break
  done
  [ "$moved" != "$empty" ] || { echo "the sword did not reach the backpack ($moved)"; cat game.err; exit 1; }
  echo "the sword is in the backpack"
  "$xclick" Quorvel --drag "${BACKPACK[@]}" "${DOLL[@]}" || true
  back=""
  for ((i = 0; i < 40; i++)); do
    sleep 0.5
    game_shot inventory.png
    back=$(game_pixel inventory.png "${PROBE[@]}")
    [ "$back" = "$empty" ] && break
  done
  [ "$back" = "$empty" ] || { echo "the sword did not leave the backpack for the doll ($back)"; cat game.err; exit 1; }
  echo "the sword is worn again"
  click_until "Inventory screen: pop-up 3 shown" 1 "the colour pop-up" "${MAJOR[@]}"
  click_until "Inventory screen: pop-up 3 closed" 1 "the colour choice" "${CHOICE[@]}"
  echo "a colour was chosen"
  "$xclick" Quorvel --keys Escape || true
  game_stop game.err
  echo "inventory ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
