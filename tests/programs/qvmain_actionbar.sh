#!/usr/bin/env bash
# The action bar in play: a new game with the sample ranger QVZ1 (two potions
# in its first quick item slot). The bar of the selected ranger holds the
# potion in its ninth button: a click there drinks the first of the two.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The 800 by 600 action bar (panel 3 at 64, 510): twelve buttons of 42
# pixels from x 66; a ranger's ninth is its first quick item.
POTION=(423 530)

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVZ1
  # The world screen takes the mouse once it has drawn the area.
  game_wait_drawn
  game_shot before.png
  act_until "used QPOTION from slot 15" 1 "the potion from the action bar" 5 "${POTION[@]}"
  grep -q "Party member .* used QPOTION from slot 15, 1 use left" game.err ||
    { echo "FAIL: the potion was not the first of two"; grep "QPOTION" game.err; exit 1; }
  game_shot_after "used QPOTION from slot 15" after.png
  game_stop game.err
  echo "action bar ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
