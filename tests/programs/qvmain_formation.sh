#!/usr/bin/env bash
# Formation 0 as a player takes it on the sample data as it ships: a new game
# with a party of three (the fighters Tavik and Kedrun and the ranger Maren,
# all selected as the game starts), the right button on the action bar's
# first quick formation opens the list of formations, whose first is
# formation 0; then one click on the doorway of the starting room, far from
# where they stand. The leader searches the way there and the two others
# follow it along the same way: each of the three ends its walk near the
# doorway. A picture of them there is kept when QV_TEST_SHOT names a folder.
# The game then ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window and the
# action bar (panel 3 at 64, 510) has twelve buttons of 42 pixels from x 66;
# a group's fifth button is its first quick formation, and the list of
# formations starts at the first button.
QUICK_FORMATION=(255 530)
FORMATION_0=(87 530)
DOORWAY=(296 240)   # AR0100's doorway between the rooms (area point)
NEAR=128            # pixels: the followers stop a few squares short of it

# walk_end NAME MARK: where the last walk of NAME past the log's line MARK
# ended, "X Y", or nothing.
walk_end() {
  tail -n +$(($2 + 1)) game.err | grep "^Creature $1: walked to" | tail -n 1 |
    sed 's/.* walked to \([0-9]*\),\([0-9]*\),.*/\1 \2/'
}

# near X Y: whether the point lies within NEAR pixels of the doorway.
near() { (( ($1 - DOORWAY[0]) ** 2 + ($2 - DOORWAY[1]) ** 2 <= NEAR ** 2 )); }

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVR2 QVX1 QVZ1
  game_wait_drawn
  for who in Tavik Kedrun Maren; do
    read -r x y < <(grep "Area AR0100: party member [0-9] $who stands at" game.err | tail -n 1 |
      sed 's/.* stands at \([0-9]*\), \([0-9]*\).*/\1 \2/')
    [ -n "${y:-}" ] || { echo "FAIL: $who is not in AR0100"; game_log; exit 1; }
    ! near "$x" "$y" || { echo "FAIL: $who starts near the doorway already ($x, $y)"; exit 1; }
  done
  click_until "Action bar: formation 0 chosen" 1 "the choice of formation 0" \
    --right "${QUICK_FORMATION[@]}" "${FORMATION_0[@]}"
  echo "formation 0 is chosen"
  act_until "Area AR0100: the selected members walk to" 1 "the order to the doorway" 5 \
    $((DOORWAY[0] + 64)) "${DOORWAY[1]}"
  order=$(grep -n "Area AR0100: the selected members walk to" game.err | tail -n 1 | cut -d: -f1)
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  for who in Tavik Kedrun Maren; do
    until end=$(walk_end "$who" "$order") && [ -n "$end" ] && near $end; do
      kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $who came to the doorway"; game_log; exit 1; }
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "FAIL: $who did not come near the doorway within ${GAME_WAIT:-300} s (last walk: ${end:-none})"
        game_shot stuck.png
        game_log
        exit 1
      fi
      sleep 0.2
    done
    echo "$who ended a walk at $end, near the doorway"
  done
  game_shot_after "^Creature Maren: walked to" walked.png
  game_stop game.err
  echo "formation ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
