#!/usr/bin/env bash
# The start area's neutral folk answer the talk pointer they show, on the
# sample data as it ships: in a new game the player clicks Sir Corvin, then
# Brannoc, then the watchdog; each click walks the member to them and opens
# their talk, whose last answer ends it. Pictures are kept when
# QV_TEST_SHOT names a folder. The game ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window, at the
# area's corner.
CORVIN=(320 435)        # Corvin's body, his feet at (260, 460) of the area
BRANNOC=(402 418)       # Brannoc's body, his feet at (340, 440)
WATCHDOG=(664 440)      # the watchdog, at (600, 450)

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn
  for talker in "QCORVIN:${CORVIN[*]}" "QBRANNOC:${BRANNOC[*]}" "QWATCH:${WATCHDOG[*]}"; do
    dialog=${talker%%:*}
    # shellcheck disable=SC2086
    act_until "Dialog $dialog: state 0" 1 "the talk $dialog" 8 ${talker#*:}
    game_shot_after "Dialog $dialog: state 0" "$dialog.png"
    act_until "Dialog $dialog: the conversation ends" 1 "the end of the talk $dialog" 3 --keys 2
    echo "the talk $dialog was held and ended"
  done
  game_stop game.err
  echo "talkers ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
