#!/usr/bin/env bash
# The options screen's settings panels in a running single-player game, as a
# player meets them: the world screen's side bar opens the options screen,
# its Graphics button the graphics panel, Cancel closes it; Sound opens the
# sound panel and its Character Sounds button the inner panel, where a click
# on the Footsteps box turns it over on screen, and Done closes both. The
# game ends cleanly on a terminate request. QV_TEST_SHOT, when set, names a
# folder that keeps the pictures taken.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60); the settings panels at
# (70, 40) of the layout, clear of the side bar and the portrait column.
SIDEBAR_OPTIONS=(32 303)
GRAPHICS=(400 246)
SOUND=(400 290)
PANEL_CANCEL=(490 465)
PANEL_DONE=(310 465)
CHARACTER_SOUNDS=(570 191)
FOOTSTEPS=(624 190)

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  click_until "Options screen: shown" 1 "the options screen" "${SIDEBAR_OPTIONS[@]}"
  click_until "Options screen: pop-up 6 shown" 1 "the graphics panel" "${GRAPHICS[@]}"
  game_shot_after "Options screen: pop-up 6 shown" graphics.png
  click_until "Options screen: pop-up 7 shown" 1 "the sound panel" "${PANEL_CANCEL[@]}" "${SOUND[@]}"
  click_until "Options screen: pop-up 12 shown" 1 "the character sounds panel" "${CHARACTER_SOUNDS[@]}"
  game_shot_after "Options screen: pop-up 12 shown" before.png
  "$xclick" Quorvel "${FOOTSTEPS[@]}"
  # The box's middle changes colour once the click has turned it over.
  before=$(game_pixel before.png "${FOOTSTEPS[@]}")
  after="$before"
  for _ in $(seq 1 30); do
    sleep 0.5
    game_shot after.png
    after=$(game_pixel after.png "${FOOTSTEPS[@]}")
    [ "$after" != "$before" ] && break
  done
  [ "$after" != "$before" ] || { echo "FAIL: the Footsteps box still shows $before"; game_log; exit 1; }
  # The clicker sends the second once the game has taken the first.
  "$xclick" Quorvel "${PANEL_DONE[@]}"
  "$xclick" Quorvel "${PANEL_DONE[@]}"
  game_stop game.err
  echo "options ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
