#!/usr/bin/env bash
# The walled sample area AR0300 with the storm mage's bolt spell made a
# flame jet: the mage sees the risen guard and casts, the jet stands from
# the mage to the guard and burns it, and ends on its own.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err AR0300
  game_wait_log "Area demo: showing AR0300" demo.err "the demo did not show its area"
  game_wait_log "Area demo: Storm_Mage sound CAS_" demo.err "the storm mage did not cast"
  game_wait_log "Area demo: projectile 109 at " demo.err "no jet left the mage"
  game_wait_log "Area demo: Tomb_Guard hit points" demo.err "the jet did not burn the guard"
  demo_shot ScrnShot/qvorl000.bmp
  game_wait_log "Area demo: projectile 109 gone at " demo.err "the jet never ended"
  # The mage stands in its own jet but is never burnt by it.
  if grep -A100000 -m1 -- "Area demo: projectile 109 at " demo.err | grep -q "Area demo: Storm_Mage hit points"; then
    game_stop demo.err; echo "the jet burnt its own caster"; grep "Area demo" demo.err; exit 1
  fi
  game_stop demo.err
  echo "area scorcher ok"
  exit 0
fi

scorcher_spell() { sed -i 's/"projectile": 40,/"projectile": 109,/' "$1/spells/QLIGHTB.json"; }
game_setup "$1" "$2" $'Full Screen=0\nResolution=800' scorcher_spell
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
