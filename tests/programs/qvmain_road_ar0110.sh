#!/usr/bin/env bash
# The road into AR0110 as a player takes it, under a virtual display: a new
# game of three (the sample fighter, priest and mage) walks down AR0100's
# road south into the travel region "To_AR0200", and in AR0200 the player
# scrolls the view east and clicks the region "To_AR0110" on the area's
# east edge (answering the warden there, who hails the party as it comes
# near): the party arrives at AR0110's entrance from AR0200. A quick
# save there tells where each member stands: every one of the three stands
# clear of the region that leads back (its box 792..832 by 60..180), more
# than a member's width from it, so that none is carried back by a step.
# Then the party leaves again by that region and arrives in AR0200 at its
# entrance from AR0110. Pictures of both arrivals are kept when
# QV_TEST_SHOT names a folder; the game then ends cleanly on a terminate
# request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

ROAD_SOUTH=(392 1588)   # AR0100's region "To_AR0200" (area point, on the lower edge)
EAST_EDGE=(812 120)     # the region "To_AR0110" of AR0200 and "To_AR0200" of AR0110 (area point)
REGION_LEFT=792         # the west side of those regions
CLEARANCE=24            # what a member stands off the region at least

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVR2 QVR3 QVR4
  game_wait_drawn AR0100
  game_walk_south "${ROAD_SOUTH[@]}"
  # shellcheck disable=SC2046
  act_until "Session party move: arrived in AR0200 at FromAR0100" 1 "the crossing into AR0200" 40 \
    $(game_screen "${ROAD_SOUTH[@]}")
  game_wait_drawn AR0200
  echo "the party came into AR0200 by the road"

  # east_click AREA ARRIVAL WHAT: the view of AREA scrolled to its east edge
  # (the pointer at the window's right edge until the view stops), then
  # clicks on the east region until the log holds ARRIVAL. The warden by
  # AR0200's way east hails the party as it comes near: the player answers
  # him (his first reply ends the talk), and once the view's glide toward
  # him has come to rest clicks the region again.
  east_click() {
    local stops hails ends deadline=$((SECONDS + 2 * ${GAME_WAIT:-300}))
    stops=$(grep -c "Area $1: the view scrolls no further" game.err || true)
    act_until "Area $1: the view scrolls no further" $((stops + 1)) "the scroll to the east edge of $1" 20 --move 799 250
    "$xclick" Quorvel --move 400 250 || true
    view_stopped game.err "$1" || { echo "FAIL: no view position for $1 in the log"; game_log; exit 1; }
    until grep -q -- "$2" game.err; do
      kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $3"; game_log; exit 1; }
      [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $3 did not happen"; game_shot stuck.png; game_log; exit 1; }
      hails=$(grep -c "Dialog QWARDEN: state 0" game.err || true)
      ends=$(grep -c "Dialog QWARDEN: the conversation ends" game.err || true)
      if [ "$hails" -gt "$ends" ]; then
        echo "the warden hailed the party; the player answers him"
        "$xclick" Quorvel --keys 1 || true
        log_within "Dialog QWARDEN: the conversation ends" $((ends + 1)) 5 || true
        game_glided "$1"
        continue
      fi
      # shellcheck disable=SC2046
      "$xclick" Quorvel $(game_screen "${EAST_EDGE[@]}") || true
      for _ in $(seq 1 160); do
        grep -q -- "$2" game.err && break
        [ "$(grep -c "Dialog QWARDEN: state 0" game.err || true)" -eq "$hails" ] || break
        sleep 0.25
      done
    done
  }
  east_click AR0200 "Session party move: arrived in AR0110 at FromAR0200" "the crossing into AR0110"
  game_wait_drawn AR0110
  game_shot_after "Session party move: arrived in AR0110" ar0110.png
  echo "the party came into AR0110 by the road"

  mark=$(log_lines)
  keys_until "Quick save: saved" 1 "the quick save in AR0110" q
  stands=$(tail -n +$((mark + 1)) game.err | grep "^Party saved: member [0-9]* .* at [0-9]*, [0-9]* in AR0110" |
    sed -n 's/^Party saved: member \([0-9]*\) \([^,]*\),.* at \([0-9]*\), \([0-9]*\) in AR0110.*/\1 \2 \3 \4/p')
  echo "$stands" | sed 's/^/arrived: /'
  [ "$(grep -c . <<< "$stands")" -eq 3 ] || { echo "FAIL: not all three members arrived in AR0110"; game_log; exit 1; }
  while read -r slot name x y; do
    [ "$x" -lt $((REGION_LEFT - CLEARANCE)) ] ||
      { echo "FAIL: member $slot $name arrived at $x, $y, on or beside the way back (from x $REGION_LEFT)"; game_log; exit 1; }
  done <<< "$stands"

  east_click AR0110 "Session party move: arrived in AR0200 at FromAR0110" "the way back from AR0110"
  game_shot_after "Session party move: arrived in AR0200 at FromAR0110" back.png
  echo "the party left AR0110 again"
  game_stop game.err
  echo "road into AR0110 ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
