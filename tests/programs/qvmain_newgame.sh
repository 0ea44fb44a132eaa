#!/usr/bin/env bash
# Plays the road from the connection screen into a new single-player game on
# the sample data under a virtual display: New Game and the new-game pop-up's
# Done host the game and bring up the party screen; a party slot's character
# pop-up starts character creation for that slot, whose Cancel comes back to
# the party screen. The game then ends cleanly on a terminate request.
#
# Each step clicks until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layout sits at (80, 60) in the window.
CREATION_CANCEL=(430 498)  # creation screen, Cancel

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_open_party
  echo "the new game is at the party screen"
  grep -q "the session could not be hosted" game.err && { echo "FAIL: hosting failed first"; game_log; exit 1; }
  game_open_creation
  echo "the slot's creation started"
  click_until "Single-player party screen: shown" 2 "the return to the party screen" "${CREATION_CANCEL[@]}"
  echo "cancel came back to the party screen"
  game_stop game.err
  echo "new game ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
