#!/usr/bin/env bash
# The start area left alone, on the sample data as it ships: a new game, one
# walk into the upper room of AR0100, and no other input for five minutes
# of play. Nobody dies: not the keeper at the gate, not the member, not
# anyone else of the area. The clock is the game's own: the world's time,
# which the log tells every 900 ticks (a minute of play), so the sixth line
# after the walk comes at least five minutes of play after it.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

GROUND=(464 150)     # open floor of AR0100's upper room, (400, 150)
TURN="^World time: day "

member=$QVR2_SCRIPT_NAME

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn AR0100
  mark=$(log_lines)
  act_until "Area AR0100: the selected members walk to" 1 "the walk into the upper room" 5 "${GROUND[@]}"
  game_walked "$member" "$mark" "the walk into the upper room"
  walked=$(log_lines)
  # Six minutes of the clock, waited on in the log; a death ends the wait
  # at once.
  deadline=$((SECONDS + 7 * 60))
  until [ "$(tail -n +$((walked + 1)) game.err | grep -c -- "$TURN" || true)" -ge 6 ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended while the party stood idle"; game_log; exit 1; }
    if grep -q "^Creature [A-Za-z_ ]*: dies at" game.err; then
      echo "FAIL: a creature died while the party stood idle:"
      grep "^Creature [A-Za-z_ ]*: \(dies at\|hurt from\)" game.err
      game_shot dead.png
      exit 1
    fi
    [ "$SECONDS" -lt "$deadline" ] ||
      { echo "FAIL: five minutes of play did not pass within 7 minutes"; game_shot stuck.png; game_log; exit 1; }
    sleep 1
  done
  game_shot idle.png
  game_stop game.err
  dead=$(grep "^Creature [A-Za-z_ ]*: dies at" game.err || true)
  [ -z "$dead" ] || { echo "FAIL: a creature died while the party stood idle: $dead"; exit 1; }
  hurt=$(grep -c "^Creature [A-Za-z_ ]*: hurt from" game.err || true)
  echo "idle start ok: six turns of the clock after the walk, nobody died ($hurt hurts)"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
