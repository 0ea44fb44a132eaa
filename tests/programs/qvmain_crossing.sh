#!/usr/bin/env bash
# Plays the party's road south on the sample data under a virtual display,
# as a player would: a new game in AR0100, a click on the travel region
# "To_AR0200" (the game saves itself first and the party arrives at AR0200's
# entrance), a talk with Tamsin whose first answer has her join the party,
# and a talk with Odile whose first answer is taken. Pictures of the arrival
# and of the party of two are kept when QV_TEST_SHOT names a folder. The
# game then ends cleanly on a terminate request.
#
# Each step acts until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window; AR0200's
# 640 x 512 fit it whole, AR0100's road south is reached by scrolling.
ROAD_SOUTH=(392 1588)   # AR0100's region "To_AR0200" (area point, on the lower edge)
TAMSIN=(264 196)        # AR0200's Tamsin at (200, 200)
ODILE=(504 176)         # AR0200's Odile at (440, 180)

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn AR0100
  game_walk_south "${ROAD_SOUTH[@]}"
  echo "view at $SCROLLED_X $SCROLLED_Y"
  # shellcheck disable=SC2046
  act_until "Session party move: arrived in AR0200 at FromAR0100" 1 "the crossing" 40 $(game_screen "${ROAD_SOUTH[@]}")
  grep "Session party move" game.err | head -3
  grep -q "Saving the game into .\\\\mpsave\\\\000000000-Auto-Save" game.err ||
    { echo "FAIL: the party crossed without the auto-save"; game_log; exit 1; }
  echo "the party crossed into AR0200 after the auto-save"
  game_shot_after "Session party move: arrived in AR0200" arrival.png
  act_until "Dialog QJOIN: state 0" 1 "the talk with Tamsin" 8 "${TAMSIN[@]}"
  act_until "Party: Tamsin joins in slot 1" 1 "Tamsin's joining" 3 --keys 1
  echo "Tamsin joined the party"
  game_wait_log "Dialog QJOIN: the conversation ends" game.err "the talk with Tamsin did not end"
  act_until "Dialog QSELL: state 0" 1 "the talk with Odile" 8 "${ODILE[@]}"
  act_until "Dialog QSELL: the conversation ends" 1 "the answer to Odile" 3 --keys 1
  echo "Odile was answered"
  game_shot_after "Dialog QSELL: the conversation ends" party.png
  game_stop game.err
  echo "crossing ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
