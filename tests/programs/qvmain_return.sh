#!/usr/bin/env bash
# The dead stay dead, and the wolves of the start area stay there, on the
# sample data as it ships, played as a player plays it: a new game of the
# ready-made fighters Tavik and Kedrun, which starts at seven; the pack
# leader, which keeps to its den in the upper room's east corner until it
# is struck, clicked on its drawn body and fought until it falls (a fight
# the dice take from the player, a member fallen, is fought again from the
# quick save before it: lib/game.sh, game_fight); the road south through
# the door and the travel region into AR0200, where the party waits two
# minutes of play and AR0200 makes none; the road back, a click on the
# body that walks the member there rather than attacking it; a quick save
# and a quick load, and the same click again. Pictures of AR0200 and of
# the body after the load are kept when QV_TEST_SHOT names a folder.
#
# Each step acts until the game's log shows that it was taken.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window, on AR0100's
# upper rooms; its road south is reached by scrolling.
VIEW_X=64
GROUND=(464 150)     # open floor of AR0100's upper room, (400, 150)
DOOR=(312 224)       # AR0100's Door_South, its drawn bar (area point)
ROAD_SOUTH=(392 1588)  # AR0100's region "To_AR0200" (area point, on the lower edge)
ROAD_NORTH=(384 12)  # AR0200's region "To_AR0100" at (320, 12)
PORTRAIT=(754 26)    # world screen, the first portrait
PILE_DONE=(701 533)  # the container panel's Done

member=$QVR2_SCRIPT_NAME

# lines_past MARK TEXT: how many lines past the log's line MARK hold TEXT.
lines_past() { tail -n +$(($1 + 1)) game.err | grep -c -- "$2" || true; }

KEEPER_AT_X=300      # the keeper at the gate, (300, 220)
KEEPER_AT_Y=220
KEEPER_HALF=38        # his figure with its axe: that far either side of his feet
KEEPER_HEIGHT=78      # and that high above them
DEN=(560 226)         # where the pack leader stands in its den
WOLF_MIDDLE=14       # the wolf's drawn body, that many pixels above its feet

# wolf_at: where the wolf stands in this try of the fight, as "X Y": where
# its last walk ended, or its den before it has walked.
wolf_at() {
  local at
  at=$({ fight_log | grep "^Creature Wolf_Alpha: walked to" || true; } | tail -1 | sed -n 's/.* to \([0-9]*\),\([0-9]*\),.*/\1 \2/p')
  echo "${at:-${DEN[*]}}"
}

# attack_wolf: a try of the fight (game_fight): a click on the wolf's drawn
# body, with the pointer passed over it first, sends the party against it;
# the click goes again, where the wolf stands then, while no attack order
# follows it. The members fight it until it falls, or a member does.
attack_wolf() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) wx wy orders deaths
  deaths=$(grep -c "^Creature Wolf_Alpha: dies at" game.err || true)
  until fight_has "^Creature Wolf_Alpha: dies at"; do
    fight_lost && return
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended in the fight"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the wolf was not killed within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    ! grep -q "^Dialog QTALK: state 0" game.err || { echo "FAIL: a click meant for the wolf found the keeper"; game_shot stuck.png; game_log; exit 1; }
    read -r wx wy <<< "$(wolf_at)"
    orders=$(grep -c "^Area AR0100: the selected members attack Wolf_Alpha$" game.err || true)
    "$xclick" Quorvel --move $((wx + VIEW_X)) $((wy - WOLF_MIDDLE)) || true
    "$xclick" Quorvel $((wx + VIEW_X)) $((wy - WOLF_MIDDLE)) || true
    if log_within "^Area AR0100: the selected members attack Wolf_Alpha$" $((orders + 1)) 3; then
      log_within "^Creature Wolf_Alpha: dies at" $((deaths + 1)) 60 || true
    fi
  done
  echo "the wolf fell: $(fight_log | grep -c "^Creature Wolf_Alpha: hurt from") hurts, $(fight_log | grep -c "^Creature \($member\|Kedrun\): hurt from") bites that struck"
}

# cross_south COUNT: led over the yard to the lower edge (game_walk_south),
# the members walk to the road south until the party has arrived in AR0200 COUNT times. The door between the rooms locks and
# unlocks itself: when the walk ends short of the road, the member is sent
# to the door, which opens while it is unlocked (and says nothing in the
# log, so the next try follows after a few seconds).
cross_south() {
  local count="$1" deadline=$((SECONDS + ${GAME_WAIT:-300})) walks
  until [ "$(grep -c "Session party move: arrived in AR0200" game.err || true)" -ge "$count" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended on the road south"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the party did not reach AR0200 within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    game_walk_south "${ROAD_SOUTH[@]}" "$member"
    walks=$(grep -c "^Creature $member: walked to" game.err || true)
    # shellcheck disable=SC2046
    "$xclick" Quorvel $(game_screen "${ROAD_SOUTH[@]}") || true
    log_within "^Creature $member: walked to" $((walks + 1)) 30 || true
    # The last of the members may come some seconds after the first.
    log_within "Session party move: arrived in AR0200" "$count" 20 && break
    game_scroll AR0100 north
    walks=$(grep -c "^Creature $member: walked to" game.err || true)
    # shellcheck disable=SC2046
    "$xclick" Quorvel $(game_screen "${DOOR[@]}") || true
    log_within "^Creature $member: walked to" $((walks + 1)) 5 || true
  done
}

# body_point: a point of the wolf's body, as "X Y", that the keeper's
# figure does not cover: a wolf that fell just above his feet lies behind
# him, and a click there talks to him. The middle of the body when it is
# clear of him, else its upper part, then its ends.
body_point() {
  local dx_dy dx dy x y
  for dx_dy in "0 -6" "0 -28" "22 -6" "-22 -6"; do
    read -r dx dy <<< "$dx_dy"
    x=$((fell_x + dx)) y=$((fell_y + dy))
    if [ "$x" -lt $((KEEPER_AT_X - KEEPER_HALF)) ] || [ "$x" -ge $((KEEPER_AT_X + KEEPER_HALF)) ] ||
       [ "$y" -lt $((KEEPER_AT_Y - KEEPER_HEIGHT)) ] || [ "$y" -ge $((KEEPER_AT_Y + 10)) ]; then
      echo "$x $y"
      return
    fi
  done
  echo "$fell_x $((fell_y - 6))"
}

# click_body WHAT: a click on the wolf's body, where it fell, with the
# pointer passed over it first, takes the member there: the body is nothing
# to attack (the ring it dropped lies under it, so the click may be taken
# for the pile), and no wolf is hurt after it.
click_body() {
  local mark at
  # The body lies by the gate, at the top of the area: the view goes there.
  game_scroll AR0100 north
  at=$(body_point)
  mark=$(log_lines)
  # shellcheck disable=SC2046,SC2086
  "$xclick" Quorvel --move $(game_screen $at) || true
  # shellcheck disable=SC2046,SC2086
  "$xclick" Quorvel $(game_screen $at) || true
  # The member walks there, or, standing beside it already (the party comes
  # back from AR0200 by the den), opens the ring's pile at once: its panel
  # is closed again.
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(lines_past "$mark" "^Creature $member: walked to")" -gt 0 ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the walk to the body $1"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the walk to the body $1 did not end within ${GAME_WAIT:-300} s"; game_log; exit 1; }
    if [ "$(lines_past "$mark" "^Container panel: opened on container")" -gt 0 ]; then
      click_until "Container panel: closed" "$(($(grep -c "Container panel: closed" game.err || true) + 1))" \
        "the pile's Done" "${PILE_DONE[@]}"
      break
    fi
    sleep 0.1
  done
  [ "$(lines_past "$mark" "^Creature Wolf[_A-Za-z]*: hurt from")" -eq 0 ] ||
    { echo "FAIL: a wolf was hurt after the click on the body $1:"; tail -n +$((mark + 1)) game.err | grep "^Creature Wolf"; exit 1; }
  [ "$(lines_past "$mark" "the selected members attack")" -eq 0 ] ||
    { echo "FAIL: the click on the body $1 ordered an attack:"; tail -n +$((mark + 1)) game.err | grep "the selected members attack"; exit 1; }
  echo "the body $1 is nothing to attack: $(tail -n +$((mark + 1)) game.err | grep -m1 "^Creature $member: walked to\|^Container panel: opened")"
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVR2 QVX1
  game_wait_drawn AR0100

  # The pack leader falls by its den.
  mark=$(log_lines)
  act_until "Area AR0100: the selected members walk to" 1 "the walk into the upper room" 5 "${GROUND[@]}"
  game_walked "$member" "$mark" "the walk into the upper room"
  game_fight "the fight with the wolf" attack_wolf "$member" Kedrun
  read -r fell_x fell_y < <(fight_log | sed -n 's/^Creature Wolf_Alpha: dies at \([0-9]*\),\([0-9]*\) .*/\1 \2/p' | head -1)
  echo "the wolf fell at $fell_x,$fell_y"

  # South into AR0200. AR0100 stays loaded; spawn settings run once a
  # minute of game time, so AR0200's would have run within one minute of
  # its arrival: after the clock's second line it has had its own.
  cross_south 1
  arrived=$(grep -n "Session party move: arrived in AR0200" game.err | tail -1 | cut -d: -f1)
  game_wait_drawn AR0200
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(lines_past "$arrived" "^World time: day ")" -ge 2 ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended in AR0200"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] ||
      { echo "FAIL: two minutes of play did not pass in AR0200 within ${GAME_WAIT:-300} s"; game_log; exit 1; }
    sleep 0.5
  done
  spawned=$(tail -n +$((arrived + 1)) game.err | grep "^Spawn.* in AR0200\|^Spawn point .* in AR0100" || true)
  [ -z "$spawned" ] || { echo "FAIL: creatures were spawned for AR0200's visit:"; echo "$spawned"; game_log; exit 1; }
  game_shot_after "^World time: day " ar0200.png
  echo "AR0200 made no wolf: $(tail -n +$((arrived + 1)) game.err | grep "^World time: day " | tail -1)"

  # Back north: the wolf lies where it fell.
  mark=$(log_lines)
  act_until "Session party move: arrived in AR0100 at FromAR0200" 1 "the road back to AR0100" 10 "${ROAD_NORTH[@]}"
  game_wait_drawn AR0100 "$(($(grep -c "World screen: a frame of AR0100 is drawn" game.err || true) + 1))"
  [ "$(lines_past "$mark" "^Creature Wolf_Alpha: ")" -eq 0 ] ||
    { echo "FAIL: the dead wolf did something after the return:"; tail -n +$((mark + 1)) game.err | grep "^Creature Wolf_Alpha"; exit 1; }
  click_body "after the road south and back"

  # A quick save and a quick load, the member standing off the body: it
  # still lies there.
  mark=$(log_lines)
  walks=$(grep -c "Area AR0100: the selected members walk to" game.err || true)
  act_until "Area AR0100: the selected members walk to" $((walks + 1)) "the step off the body" 5 "${GROUND[@]}"
  game_walked "$member" "$mark" "the step off the body"
  saves=$(grep -c "Quick save: saved" game.err || true)
  keys_until "Quick save: saved" $((saves + 1)) "the quick save" q
  drawn=$(grep -c "World screen: a frame of AR0100 is drawn" game.err || true)
  loads=$(grep -c "Quick load: loaded" game.err || true)
  keys_until "Quick load: loaded" $((loads + 1)) "the quick load" l
  game_wait_drawn AR0100 $((drawn + 1))
  # The member is chosen by the portrait, as a player makes sure of it.
  "$xclick" Quorvel "${PORTRAIT[@]}" || true
  click_body "after a quick save and a quick load"
  game_shot_after "Area AR0100: the selected members walk to" body-after-load.png
  game_stop game.err
  echo "return ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
