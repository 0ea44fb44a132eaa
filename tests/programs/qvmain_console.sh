#!/usr/bin/env bash
# In a new single-player game with the option "Cheats" on, a player presses
# Ctrl+Tab on the world screen: the console line opens in place of the
# action bar. A line with the console word is typed and entered: the world
# screen runs it and the message window shows it. A second line makes an
# item, found in the first member's backpack. Ctrl+Tab closes the line and
# the action bar is back where it was.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

INVENTORY=(32 142)  # world screen side bar, button 3
BACKPACK=(423 95)   # inventory main panel, the first backpack slot (control 30)

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  # The world screen takes the keys once it has drawn the area.
  game_wait_drawn
  game_shot before.png
  keys_until "World screen: the console line opens" 1 "the console line's opening" ctrl+Tab
  # The line stands where the action bar was (panel 6 of the 800 by 600
  # layout, at 64, 510): that part of the window changed.
  info=$(xwininfo -name Quorvel)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  bar="672x40+$((wx + 64))+$((wy + 510))"
  game_shot_after "World screen: the console line opens" open.png
  changed=$(compare -metric AE -extract "$bar" before.png open.png null: 2>&1 || true)
  if [ "${changed%% *}" -lt 500 ]; then
    echo "FAIL: the console line does not show where the action bar was ($changed pixels differ)"
    game_log
    exit 1
  fi
  keys_until "World screen: a console line was entered" 1 "the console line's entry" \
    "text:kestra:addgold(500)" Return
  # A second line makes a potion, which goes to the first member's backpack
  # (empty in the sample fighter's file).
  keys_until "World screen: a console line was entered" 2 "the second console line's entry" \
    'text:kestra:CreateItem("QPOTION")' Return
  keys_until "World screen: the console line closes" 1 "the console line's closing" ctrl+Tab
  game_shot_after "World screen: the console line closes" closed.png
  changed=$(compare -metric AE -extract "$bar" before.png closed.png null: 2>&1 || true)
  if [ "${changed%% *}" -gt 2000 ]; then
    echo "FAIL: the action bar did not come back ($changed pixels differ)"
    game_log
    exit 1
  fi
  click_until "Inventory screen: shown for party slot 0" 1 "the inventory" "${INVENTORY[@]}"
  # The first backpack slot holds an item now: its description opens.
  click_until "Inventory screen: pop-up 5 shown" 1 "the made potion's description" --right "${BACKPACK[@]}"
  game_shot backpack.png
  game_stop game.err
  echo "console ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
printf '\n[Game Options]\nCheats=1\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
