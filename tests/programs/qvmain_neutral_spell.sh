#!/usr/bin/env bash
# A spell aimed at a neutral creature, cast as a player casts it on the
# sample data as it ships: a new game with the sample mage QVZ3 (Orrin, with
# a spark and a warding jolt memorised) alone. He walks to the doorway of the
# starting room, from where the lower room comes into sight with its
# townsfolk; from the action bar's Cast Spell he takes the first spell of
# the list, the spark, and aims it with a click on Sir Corvin, the neutral
# knight who stands there. The spark leaves him at Corvin, and Corvin, whom
# nothing else harms, is hurt by the spark's own amount (one to four at
# Orrin's level); he is still standing. The game then ends cleanly on a
# terminate request. Pictures of the aim and of the landing are kept when
# QV_TEST_SHOT names a folder.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window and the
# action bar (panel 3 at 64, 510) has twelve buttons of 42 pixels from x 66.
DOORWAY=(360 240)     # AR0100's doorway between the rooms, about (296, 240)
CAST=(339 530)        # action bar, a mage's seventh button: Cast Spell
FIRST_SPELL=(87 530)  # action bar, the spell list's first entry
CORVIN=(320 435)      # Corvin's body, his feet at (260, 460) of the area

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVZ3
  game_wait_drawn
  act_until "Area AR0100: the selected members walk to" 1 "the walk to the doorway" 5 "${DOORWAY[@]}"
  order=$(grep -n "Area AR0100: the selected members walk to" game.err | tail -n 1 | cut -d: -f1)
  game_walked Orrin "$order" "the walk to the doorway"
  echo "Orrin stands in the doorway"
  # The list, the spark, then its target: each round opens the list again,
  # since a click lost on a loaded machine leaves the spell unchosen.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  list="Action bar: the spell list holds 2 WZSPARK SPWI101"
  until grep -q "^Creature Orrin: casts " game.err; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the spark"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: Orrin cast nothing within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    lists=$(grep -c -- "$list" game.err || true)
    "$xclick" Quorvel "${CAST[@]}" || true
    log_within "$list" $((lists + 1)) 10 || continue
    "$xclick" Quorvel "${FIRST_SPELL[@]}" || true
    [ -z "${QV_TEST_SHOT:-}" ] || game_shot aim.png
    "$xclick" Quorvel "${CORVIN[@]}" || true
    log_within "^Creature Orrin: casts " 1 20 || true
  done
  grep -q "^Creature Orrin: casts WZSPARK at Corvin$" game.err ||
    { echo "FAIL: the spell went elsewhere: $(grep "^Creature Orrin: casts" game.err)"; exit 1; }
  echo "$(grep -m1 "^Creature Orrin: casts" game.err)"
  # Corvin is hurt after the cast, once, by the spark's amount.
  cast=$(grep -n -m1 "^Creature Orrin: casts" game.err | cut -d: -f1)
  until tail -n +"$cast" game.err | grep -c "^Creature Corvin: hurt from " > /dev/null; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the spark landed"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the spark never hurt Corvin"; game_shot stuck.png; game_log; exit 1; }
    sleep 0.1
  done
  if head -n "$cast" game.err | grep -q "^Creature Corvin: hurt from "; then
    echo "FAIL: Corvin was hurt before the cast"; game_log; exit 1
  fi
  hurt=$(tail -n +"$cast" game.err | grep -m1 "^Creature Corvin: hurt from ")
  echo "$hurt"
  read -r before after < <(sed 's/.*hurt from \(-\{0,1\}[0-9]*\) to \(-\{0,1\}[0-9]*\) of .*/\1 \2/' <<< "$hurt")
  [ $((before - after)) -ge 1 ] && [ $((before - after)) -le 4 ] && [ "$after" -gt 0 ] ||
    { echo "FAIL: the spark took $((before - after)) of Corvin's $before hit points"; exit 1; }
  game_shot_after "^Creature Corvin: hurt from " landed.png
  game_stop game.err
  echo "neutral spell ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
