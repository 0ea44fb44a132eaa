#!/usr/bin/env bash
# The shopkeeper Odile as a new player meets her on the sample data as it
# ships: a new game, the walk out of the start room (its door stands open,
# so the party walks out through it and over the yard it finds beyond) and
# a click on the road south into AR0200, a click on
# Odile's figure, at her chest far above her feet, that talks to her, and
# her first answer, which opens her store. After the store's Done, Talk on
# the action bar and a click on her head talk to her again. No click on her
# is taken for a walk. Meanwhile the sick Brannoc, left in the start area,
# loses what his sickness takes and lives, the log naming it his lasting
# poison.
#
# Each step acts until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window.
ROAD_SOUTH=(392 1588)   # AR0100's region "To_AR0200" (area point)
ODILE_CHEST=(504 150)   # AR0200's Odile stands at (440, 180); her chest is 30 pixels higher
ODILE_HEAD_AT=(436 139) # her head (area point)
STORE_DONE=(609 498)    # the store's Done (control 0)
TALK=(129 530)          # the action bar (panel 3 at 64, 510): a fighter's second button

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn AR0100
  game_walk_south "${ROAD_SOUTH[@]}"
  # shellcheck disable=SC2046
  act_until "Session party move: arrived in AR0200 at FromAR0100" 1 "the road south out of the start room" 30 \
    $(game_screen "${ROAD_SOUTH[@]}")
  game_wait_drawn AR0200
  echo "the road south took the party out of the start room into AR0200"

  # The pointer rests on her figure before the click, as a player's does.
  "$xclick" Quorvel --move "${ODILE_CHEST[@]}" || true
  act_until "Dialog QSELL: state 0" 1 "the talk with Odile at a click on her chest" 8 "${ODILE_CHEST[@]}"
  act_until "Store screen: shown for QSHOP" 1 "Odile's store" 3 --keys 1
  echo "a click on Odile's figure talked to her, and her answer opened the store"
  game_shot_after "Store screen: shown for QSHOP" store.png
  drawn=$(grep -c "World screen: a frame of AR0200 is drawn" game.err || true)
  click_until "Store screen: left QSHOP" 1 "leaving the store" "${STORE_DONE[@]}"
  game_wait_drawn AR0200 $((drawn + 1))

  # Talk, armed on the action bar, then a click on her head.
  keys=$(grep -c "Action bar: the talk pointer is on" game.err || true)
  click_until "Action bar: the talk pointer is on" $((keys + 1)) "the armed talk" "${TALK[@]}"
  # The talk glided the view toward Odile: her head is where it now stands
  # on the screen.
  game_glided AR0200
  # shellcheck disable=SC2046
  "$xclick" Quorvel --move $(game_screen "${ODILE_HEAD_AT[@]}") || true
  # shellcheck disable=SC2046
  act_until "Dialog QSELL: state 0" 2 "the talk with Odile at the armed talk's click on her head" 8 \
    $(game_screen "${ODILE_HEAD_AT[@]}")
  echo "with Talk armed, a click on Odile's head talked to her"
  act_until "Dialog QSELL: the conversation ends" 2 "the farewell to Odile" 3 --keys 4
  if grep -q "Area AR0200: the selected members walk to" game.err; then
    echo "FAIL: a click on Odile was taken for a walk:"; grep "Area AR0200: the selected members walk to" game.err; exit 1
  fi

  # Brannoc's sickness takes twenty hit points, a point a second, and ends.
  game_wait_log "Creature Brannoc: hurt from 71 to 70 of 90 hit points" game.err "Brannoc's sickness did not run its course"
  if grep -q "Creature Brannoc: dies\|Creature Brannoc: hurt from 70 " game.err; then
    echo "FAIL: Brannoc's sickness went on:"; grep "Creature Brannoc: " game.err | tail -n 3; exit 1
  fi
  # The sickness is a poison his own file gives him, with no creature that
  # dealt it: each point's line says it was that lasting poison.
  named=$(grep -c "^Creature Brannoc: hurt from [0-9]* to [0-9]* of 90 hit points by a lasting poison$" game.err || true)
  if [ "$named" -ne 20 ] || grep "^Creature Brannoc: hurt from " game.err | grep -qv " by a lasting poison$"; then
    echo "FAIL: Brannoc's sickness is told as something else than his lasting poison ($named of 20 lines):"
    grep "^Creature Brannoc: hurt from " game.err | sort | uniq -c | head -n 5
    exit 1
  fi
  echo "Brannoc lost twenty hit points to his sickness and lives"
  game_stop game.err
  echo "shopkeeper ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
