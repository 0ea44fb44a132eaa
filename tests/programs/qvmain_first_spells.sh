#!/usr/bin/env bash
# The first-level spells that fly, cast as a player casts them on the sample
# data as it ships: a new game with the sample mage QVZ4 (Ysolde, with the
# warding jolt, the fire dart and the acid spatter memorised) alone. She
# walks to the doorway of the starting room, from where the lower room comes
# into sight with Sir Corvin, the neutral knight. From the action bar's Cast
# Spell she takes each of the three in turn and aims it with a click on
# Corvin: each spell glows about her as she casts it, leaves her at Corvin
# and lands on him, who is hurt by it. Pictures of
# each spell's glow, its missile in flight and its landing are kept when
# QV_TEST_SHOT names a folder. The game then ends cleanly on a terminate
# request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window and the
# action bar (panel 3 at 64, 510) has twelve buttons of 42 pixels from x 66.
DOORWAY=(360 240)     # AR0100's doorway between the rooms, about (296, 240)
CAST=(339 530)        # action bar, a mage's seventh button: Cast Spell
FIRST_SPELL=87        # action bar, the x of the spell list's first entry
SPELL_Y=530
CORVIN=(320 435)      # Corvin's body, his feet at (260, 460) of the area
SPELLS=(SPWI101 SPWI111 SPWI103)  # the warding jolt, the fire dart, the acid spatter

# cast SPELL: Ysolde casts SPELL, taken from the Cast Spell list, at Corvin,
# and Corvin is hurt by it; pictures of the glow, the flight and the landing.
cast() {
  local spell="$1" lists list entry casts hurts deadline shots=0
  casts=$(grep -c "^Creature Ysolde: casts " game.err || true)
  hurts=$(grep -c "^Creature Corvin: hurt from .* with $spell$" game.err || true)
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  # Each round opens the list again, since a click lost on a loaded machine
  # leaves the spell unchosen.
  until [ "$(grep -c "^Creature Ysolde: casts " game.err || true)" -gt "$casts" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $spell"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] ||
      { echo "FAIL: Ysolde cast no $spell within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    lists=$(grep -c "Action bar: the spell list holds " game.err || true)
    "$xclick" Quorvel "${CAST[@]}" || true
    log_within "Action bar: the spell list holds " $((lists + 1)) 10 || continue
    list=$(grep "Action bar: the spell list holds " game.err | tail -n 1 | sed 's/.*holds [0-9]* //')
    entry=$(tr ' ' '\n' <<< "$list" | grep -n -x "$spell" | cut -d: -f1 || true)
    [ -n "$entry" ] || { echo "FAIL: the spell list holds $list, without $spell"; game_log; exit 1; }
    "$xclick" Quorvel $((FIRST_SPELL + 42 * (entry - 1))) "$SPELL_Y" || true
    "$xclick" Quorvel "${CORVIN[@]}" || true
    log_within "^Creature Ysolde: casts " $((casts + 1)) 20 || true
  done
  grep "^Creature Ysolde: casts " game.err | tail -n 1 | grep -q "^Creature Ysolde: casts $spell at Corvin$" ||
    { echo "FAIL: the cast went elsewhere: $(grep "^Creature Ysolde: casts" game.err | tail -n 1)"; exit 1; }
  echo "Ysolde casts $spell at Corvin"
  # The glow stands about her as the cast is released; the missile leaves
  # her in the frames after: pictures until it lands, six at most.
  until [ "$(grep -c "^Creature Corvin: hurt from .* with $spell$" game.err || true)" -gt "$hurts" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $spell landed"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $spell never hurt Corvin"; game_shot stuck.png; game_log; exit 1; }
    if [ -n "${QV_TEST_SHOT:-}" ] && [ "$shots" -lt 6 ]; then
      shots=$((shots + 1))
      game_shot "$spell-flight$shots.png"
    else
      sleep 0.05
    fi
  done
  echo "$(grep "^Creature Corvin: hurt from .* with $spell$" game.err | tail -n 1)"
  [ -z "${QV_TEST_SHOT:-}" ] || game_shot "$spell-landing.png"
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVZ4
  game_wait_drawn
  act_until "Area AR0100: the selected members walk to" 1 "the walk to the doorway" 5 "${DOORWAY[@]}"
  order=$(grep -n "Area AR0100: the selected members walk to" game.err | tail -n 1 | cut -d: -f1)
  game_walked Ysolde "$order" "the walk to the doorway"
  echo "Ysolde stands in the doorway"
  for spell in "${SPELLS[@]}"; do cast "$spell"; done
  game_stop game.err
  echo "first spells ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
