#!/usr/bin/env bash
# Uses items on the sample data under a virtual display, as a player would: a
# new game with the sample ranger QVZ1 (two potions in its first quick item
# slot, a bag in its backpack); in the inventory the ranger drinks a potion
# from the quick slot's description, and the bag's description opens the bag
# as a store. The game then ends cleanly on a terminate request.
#
# Each step clicks until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window; the world
# screen's side bar is at the window's left edge.
INVENTORY=(32 142)      # world screen side bar, button 3
QUICK_ITEM=(183 459)    # inventory main panel, the first quick item slot (control 5)
BACKPACK=(423 95)       # inventory main panel, the first backpack slot (control 30)
USE=(390 475)           # description pop-up 5, the use button (control 9)

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVZ1
  game_shot world.png
  click_until "Inventory screen: shown for party slot 0" 1 "the inventory" "${INVENTORY[@]}"
  game_shot inventory.png
  click_until "Inventory screen: pop-up 5 shown" 1 "the potion's description" --right "${QUICK_ITEM[@]}"
  click_until "used QPOTION from slot 15" 1 "the potion from the inventory" "${USE[@]}"
  grep -q "Party member .* used QPOTION from slot 15, 1 use left" game.err ||
    { echo "FAIL: the potion was not the first of two"; grep "QPOTION" game.err; exit 1; }
  game_shot drunk.png
  echo "a potion was drunk from the inventory"
  click_until "Inventory screen: pop-up 5 shown" 2 "the bag's description" --right "${BACKPACK[@]}"
  click_until "Store screen: shown for QBAG" 1 "the bag's store" "${USE[@]}"
  game_shot bag.png
  echo "the bag opened as a store"
  game_stop game.err
  echo "items ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
