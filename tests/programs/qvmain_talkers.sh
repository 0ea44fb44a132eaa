#!/usr/bin/env bash
# The start area's neutral folk answer the talk pointer they show, on the
# sample data as it ships: in a new game the player leads the member out of
# the start room into the yard, which it has not seen yet, and clicks Sir
# Corvin, then Brannoc, then the watchdog, each once the member has come
# near enough to see them; each click walks the member to them and opens
# their talk, whose last answer ends it. The talk's panel shows no stray
# piece of frame. Pictures are kept when QV_TEST_SHOT
# names a folder. The game ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# Area points: where each stands, and a point of the body to click.
CORVIN=(260 460 256 435)     # Sir Corvin's feet, his body
BRANNOC=(340 440 338 418)    # Brannoc's
WATCHDOG=(600 450 600 440)   # the watchdog's
# At 800 x 600 the world screen's continue panel (GUIW08 panel 9), in the window.
CONTINUE_PANEL="100x36+626+470"

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn
  member=$QVR2_SCRIPT_NAME
  game_walk_south "${CORVIN[0]}" "${CORVIN[1]}" "$member"
  for talker in "QCORVIN:${CORVIN[*]}" "QBRANNOC:${BRANNOC[*]}" "QWATCH:${WATCHDOG[*]}"; do
    dialog=${talker%%:*}
    read -r fx fy bx by <<< "${talker#*:}"
    game_walk_near AR0100 "$fx" "$fy" "$member"
    # shellcheck disable=SC2046
    act_until "Dialog $dialog: state 0" 1 "the talk $dialog" 8 $(game_screen "$bx" "$by")
    game_shot_after "Dialog $dialog: state 0" "$dialog.png"
    # The continue button's panel, its button hidden while the talk offers
    # answers, shows the dialog panel's plain ground: no piece of a frame
    # line beside the scroll bar.
    stray=$(game_near "$dialog.png" "$CONTINUE_PANEL" "rgb(200,170,90)")
    [ "$stray" -eq 0 ] || { echo "FAIL: $stray pixels of a frame line in the continue panel over the talk $dialog"; exit 1; }
    act_until "Dialog $dialog: the conversation ends" 1 "the end of the talk $dialog" 3 --keys 2
    echo "the talk $dialog was held and ended"
  done
  game_stop game.err
  echo "talkers ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
