#!/usr/bin/env bash
# The sample area AR0110 as it ships: the ogre mage, a foe, first sends its
# flame jet QJET (type 109) at the nearest of the party (then its orb,
# areademo_ogre_orb.sh): the jet stands from the ogre to the one it was
# aimed at and burns it, and ends on its own. The ogre stands in its own jet
# but is never burnt by it.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_start_in AR0110
  game_wait_log "Area demo: projectile 109 aimed at " demo.err "no jet left the ogre mage"
  target=$(grep -m1 "Area demo: projectile 109 aimed at " demo.err | sed 's/.* aimed at \([^ ]*\) at .*/\1/')
  [ "$target" != "Ogre_Mage" ] || { game_stop demo.err; echo "FAIL: the jet was aimed at its caster"; exit 1; }
  game_wait_log "Area demo: text  *Flame Jet$" demo.err "the jet's name was not shown"
  # The game names the source of each hurt; the jet burns as its own
  # spell, SPWI217.
  game_wait_log "^Creature $target: hurt from .* by Ogre_Mage with SPWI217$" demo.err "the jet did not burn $target"
  demo_shot ScrnShot/qvorl000.bmp
  game_wait_log "Area demo: projectile 109 gone at " demo.err "the jet never ended"
  if grep -q "^Creature Ogre_Mage: hurt from .* with SPWI217$" demo.err; then
    game_stop demo.err; echo "FAIL: the jet burnt its own caster"; grep "Area demo" demo.err; exit 1
  fi
  game_stop demo.err
  echo "area scorcher ok: the jet was aimed at $target"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
