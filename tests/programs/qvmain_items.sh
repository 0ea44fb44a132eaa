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
NEW_GAME=(400 278)      # connection screen, main panel button 2
KIND_DONE=(490 365)     # new-game pop-up 24, Done
SLOT_ONE=(440 125)      # party screen, character button of slot 0
CREATE=(290 275)        # character pop-up 3, Create
IMPORT=(160 498)        # creation screen, Import
THIRD_FILE=(260 158)    # import pop-up 20, the third line of its list (QVZ1)
IMPORT_DONE=(464 478)   # import pop-up 20, Done
APPEARANCE=(180 372)    # creation screen, Appearance
NAME=(180 413)          # creation screen, Name
POPUP_DONE=(464 479)    # the colour, voice and name pop-ups, Done
ACCEPT=(620 498)        # creation screen, Accept
PARTY_DONE=(634 375)    # party screen, Done
INVENTORY=(32 142)      # world screen side bar, button 3
QUICK_ITEM=(183 459)    # inventory main panel, the first quick item slot (control 5)
BACKPACK=(423 95)       # inventory main panel, the first backpack slot (control 30)
USE=(390 375)           # description pop-up 5, the use button (control 9)

if [ "${1:-}" = "--inner" ]; then
  game="$2"
  xclick="$4"
  cd "$3"
  game_start "$game" game.out game.err
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  # One press at a time: on a slow machine a second New Game could reach the
  # party screen, where its place is a slot's button.
  click_until "Connection screen: pop-up 24 shown" 1 "the new-game pop-up" "${NEW_GAME[@]}"
  click_until "Single-player party screen: shown" 1 "the party screen" "${KIND_DONE[@]}"
  click_until "party screen: the character pop-up of slot 0" 1 "the pop-up of slot 0" "${SLOT_ONE[@]}"
  click_until "Character creation: started for slot 0" 1 "the creation of slot 0" "${CREATE[@]}"
  click_until "Character creation: imported QVZ1" 1 "the import of QVZ1" "${IMPORT[@]}" "${THIRD_FILE[@]}" \
    "${IMPORT_DONE[@]}"
  click_until "Single-player party screen: shown" 2 "the accept of QVZ1" "${APPEARANCE[@]}" \
    "${POPUP_DONE[@]}" "${POPUP_DONE[@]}" "${NAME[@]}" "${POPUP_DONE[@]}" "${ACCEPT[@]}"
  click_until "Single-player party screen: the game has started" 1 "the game start" "${PARTY_DONE[@]}"
  game_shot world.png
  click_until "Inventory screen: shown for party slot 0" 1 "the inventory" "${INVENTORY[@]}"
  game_shot inventory.png
  click_until "Inventory screen: pop-up 5 shown" 1 "the potion's description" --right "${QUICK_ITEM[@]}"
  click_until "used QPOTION from slot 15" 1 "the potion from the inventory" "${USE[@]}"
  grep -q "Party member .* used QPOTION from slot 15, 1 use left" game.err ||
    { echo "the potion was not the first of two"; grep "QPOTION" game.err; exit 1; }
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
