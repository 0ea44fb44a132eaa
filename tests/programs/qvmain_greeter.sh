#!/usr/bin/env bash
# A creature scripted to talk starts its conversation itself, as the sample
# data ships it: the warden of AR0200's east road hails the party's first
# member once it comes near the way east, where he stands, and the dialog
# window opens with his words without a click on him. The player, with the
# option "Cheats" on, takes the party into AR0200 at the console line's
# MoveToArea (at the area's corner, far from him) and walks the member along
# the upper room towards the way east, short of his figure.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window; the view of
# AR0200 stays at the area's corner.
EAST_ROAD=(704 110)   # AR0200's upper room at (640, 110), west of the warden at (700, 100)

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn AR0100
  game_console 'kestra:MoveToArea("AR0200")'
  game_wait_drawn AR0200
  if grep -q "Dialog QWARDEN: state 0" game.err; then
    echo "FAIL: the warden hailed the member before it came near"; game_log; exit 1
  fi
  act_until "Dialog QWARDEN: state 0" 1 "the warden's hail as the member came near" 20 "${EAST_ROAD[@]}"
  game_shot_after "Dialog QWARDEN: state 0" greeted.png
  if grep -q "Action bar: the talk pointer is on" game.err; then
    echo "FAIL: the talk was the player's, not the warden's"; game_log; exit 1
  fi
  game_stop game.err
  echo "greeter ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_cheats_on
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
