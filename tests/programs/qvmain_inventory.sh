#!/usr/bin/env bash
# Plays the inventory on the sample data under a virtual display, as a player
# would: a new game with the sample character file QVX1 (Kedrun, in a body
# that wears helmets), whose player, the option "Cheats" on, makes the sample
# helmet at the console line; the inventory from the side bar, where the
# helmet, dragged from the backpack onto the paper doll, is worn, and the
# doll shows the body, the sword and the recoloured helmet picture; the sword dragged from the weapon slot into the backpack, which
# takes it off the doll, and back onto the paper doll, which puts it on
# again; the major colour's pop-up opened from its swatch and a colour chosen
# there, then Escape. The game then ends cleanly on a terminate request.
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
DOLL=(272 180)          # inventory main panel, the paper doll (control 50)
MAJOR=(599 325)         # inventory main panel, the major colour's swatch (control 62)
CHOICE=(445 225)        # colour pop-up 3, choice 5
WORN="the paper doll wears CHMF1INV WPLS1INV WPLH1INV -"
UNARMED="the paper doll wears CHMF1INV - WPLH1INV -"

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVX1
  game_wait_drawn
  game_console 'kestra:CreateItem("QHELM")'
  click_until "Inventory screen: shown for party slot 0" 1 "the inventory" "${INVENTORY[@]}"
  echo "the inventory is up"
  drag_until "slot 6 exchanged, nothing now held" 1 "the helmet's move onto the doll" "${BACKPACK[@]}" "${DOLL[@]}"
  game_wait_log "$WORN" game.err "the doll did not show the body, sword and helmet"
  game_shot worn.png
  # The helmet is drawn from its cell: a picture of it would be a box over
  # the doll.
  ! grep -q "the helmet picture PpDollHe recoloured" game.err || { echo "FAIL: the helmet came from a picture"; exit 1; }
  echo "the doll wears the sword and the helmet"
  drag_until "slot 18 exchanged, nothing now held" 1 "the sword's move into the backpack" "${WEAPON[@]}" "${BACKPACK[@]}"
  game_wait_log "$UNARMED" game.err "the doll still shows the sword in the backpack"
  game_shot moved.png
  echo "the sword is in the backpack and off the doll"
  drag_until "slot 35 exchanged, nothing now held" 1 "the sword's move onto the doll" "${BACKPACK[@]}" "${DOLL[@]}"
  [ "$(grep -c -- "$WORN" game.err)" -ge 2 ] || { echo "FAIL: the doll did not show the sword again"; game_log; exit 1; }
  game_shot inventory.png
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
game_cheats_on
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
