#!/usr/bin/env bash
# Plays the spell books and a scroll on the sample data under a virtual
# display, as a player would: a new game with the sample cleric QVZ2 in slot
# 0 and the sample mage QVZ3 in slot 1; the cleric memorises a spell in the
# priest book, rests from the book and has every copy ready (or, should the
# start area's chance encounter break the rest off, the new copy still
# waiting); the rest ends on the world screen, and from there in the
# inventory the mage is chosen, its wizard scroll's description opened with
# the right button, and the scroll written into its book. The game is played
# at the easiest level, where writing a scroll never fails. The game then
# ends cleanly on a terminate request. Pictures of the book, its rest
# question and the scroll's description are kept when QV_TEST_SHOT names a
# folder.
#
# Each step clicks until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window; the world
# screen's side bar is at the window's left edge.
PRIEST_BOOK=(32 262)    # world screen side bar, button 6
FIRST_KNOWN=(210 296)   # priest book page, the first known spell (control 27)
REST=(688 474)          # the book's portrait panel, Rest
REST_YES=(305 375)      # rest pop-up 50, its first button
INVENTORY=(32 142)      # world screen side bar, button 3
SECOND_PORTRAIT=(688 159) # inventory portraits, the second member
BACKPACK=(423 95)       # inventory main panel, the first backpack slot (control 30)
USE=(390 475)           # description pop-up 5, the use button (control 9)
MESSAGE_DONE=(305 375)  # message pop-up 7, its button

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVZ2 QVZ3
  game_wait_drawn AR0100
  click_until "Priest book: shown for party slot 0" 1 "the priest book" "${PRIEST_BOOK[@]}"
  echo "the priest book is up"
  click_until "Priest book: a spell memorised at level 1" 1 "the memorisation" "${FIRST_KNOWN[@]}"
  grep -q "Priest book: a spell memorised at level 1, 1 of 2 copies ready" game.err ||
    { echo "FAIL: the new copy is not waiting for the rest"; grep "Priest book" game.err; exit 1; }
  echo "the cleric memorised a spell"
  [ -z "${QV_TEST_SHOT:-}" ] || game_shot_after "Priest book: a spell memorised at level 1" book.png
  # One press at a time: a second Rest would ask again after the rest.
  asked=$(grep -c "Priest book: pop-up 50 shown" game.err || true)
  click_until "Priest book: pop-up 50 shown" $((asked + 1)) "the rest question" "${REST[@]}"
  [ -z "${QV_TEST_SHOT:-}" ] || game_shot_after "Priest book: pop-up 50 shown" rest.png
  click_until "Priest book: rested" 1 "the rest" "${REST_YES[@]}"
  # The start area's chance encounter (one rest in twenty by day) breaks the
  # rest off, its wolves standing by: the player meets them rather than
  # the rest, and the copies stay as they were.
  if grep -q "Rest in AR0100: the party is woken by a rest encounter" game.err; then
    grep -q "Priest book: rested, 1 of 2 copies at level 1 ready" game.err ||
      { echo "FAIL: the broken rest changed the copies"; grep "Priest book" game.err; exit 1; }
    echo "a rest encounter woke the party: the copy still waits for a whole rest"
  else
    grep -q "Priest book: rested, 2 of 2 copies at level 1 ready" game.err ||
      { echo "FAIL: the rest left copies unready"; grep -v "^Loading display\|^Panel layout" game.err; exit 1; }
    echo "after the rest both copies are ready"
  fi
  # The rest ends on the world screen.
  click_until "Inventory screen: shown for party slot 0" 1 "the inventory" "${INVENTORY[@]}"
  click_until "Inventory screen: party slot 1 selected" 1 "the mage's inventory" "${SECOND_PORTRAIT[@]}"
  click_until "Inventory screen: pop-up 5 shown" 1 "the scroll's description" --right "${BACKPACK[@]}"
  [ -z "${QV_TEST_SHOT:-}" ] || game_shot_after "Inventory screen: pop-up 5 shown" description.png
  click_until "Inventory screen: SPWI105 is written into the book" 1 "the scroll's writing" "${USE[@]}"
  echo "the mage wrote the scroll into its book"
  click_until "Inventory screen: pop-up 7 closed" 1 "the result's message" "${MESSAGE_DONE[@]}"
  game_stop game.err
  echo "spell book ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
printf '\n[Game Options]\nDifficulty Level=1\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
