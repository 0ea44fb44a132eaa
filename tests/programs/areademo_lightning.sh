#!/usr/bin/env bash
# The walled sample area AR0300 as a player sees it: the storm mage of the
# party sees the risen guard across the upper room and casts its spark dart
# (areademo_sparkles.sh) and then its bolt; the bolt of lightning flies past
# the guard on to the wall behind it, rebounds, comes back along its path
# and strikes the guard again, and then its own caster.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_start_in AR0300 ".* .* .* " "the storm mage did not join the party"
  game_wait_log "Area demo: Storm_Mage sound CAS_" demo.err "the storm mage did not cast"
  # The invisible carrier flies to the guard and hands its flight to the
  # bolt, which flies on as the same type.
  game_wait_log "Area demo: projectile 40 at " demo.err "no bolt left the mage"
  game_wait_log "Area demo: projectile 40 turns from " demo.err "the bolt never turned"
  turn=$(grep -m1 "Area demo: projectile 40 turns from " demo.err)
  read -r from to x y <<< "$(echo "$turn" | sed 's/.* turns from \([0-9]*\) to \([0-9]*\) at \([0-9]*\),\([0-9]*\)/\1 \2 \3 \4/')"
  # Sixteen facings: straight back is a turn of eight, at the east wall.
  [ $(((from - to + 16) % 16)) -eq 8 ] || { game_stop demo.err; echo "FAIL: the bolt turned aside ($turn), not back"; exit 1; }
  # A rebound puts the bolt two steps back from the wall square it met:
  # past the guard (at x 520), near the east wall (at x 624).
  [ "$x" -gt 520 ] || { game_stop demo.err; echo "FAIL: the bolt turned at $x,$y, short of the wall behind the guard"; exit 1; }
  # On its way back it strikes the guard again and then the mage who cast it
  # (the game names the spell of each hurt: the guard, struck, comes after
  # the mage with its sword meanwhile).
  after() { grep -A100000 -F -- "$turn" demo.err | grep -q -- "$1"; }
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until after "^Creature Tomb_Guard: hurt from .* by Storm_Mage with QLIGHTB$" &&
    after "^Creature Storm_Mage: hurt from .* by Storm_Mage with QLIGHTB$"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      game_stop demo.err; echo "FAIL: the bolt did not strike the guard and its caster on its way back"; game_log demo.err; exit 1
    fi
    sleep 0.2
  done
  game_wait_log "Area demo: projectile 40 gone at " demo.err "the bolt never ended"
  demo_shot ScrnShot/qvorl000.bmp
  game_stop demo.err
  echo "area lightning ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
