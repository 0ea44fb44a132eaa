#!/usr/bin/env bash
# The walled sample area AR0300 with its fire caster given the sample spell
# that carries the expansion's fireball-kind area (type 38): it sends the
# blast QBLAST at the party, which flies, bursts, and hurts what it reaches
# and not the caster. The shipped data gives the blast to a player, as a
# scroll of Odile's shop, and to no creature; the orb QORB, the other
# expansion spell, is cast in the shipped data by the ogre mage of AR0110
# (areademo_ogre_orb.sh).
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_start_in AR0300 ".* .* .* " "the storm mage did not join the party"
  # The blast flies from the caster to the party, lands and stays as an area
  # whose one pulse sends its carriers (type 79) at whom it reaches.
  game_wait_log "Area demo: projectile 38 at " demo.err "no blast left the fire caster"
  game_wait_log "Area demo: projectile 79 at " demo.err "the blast sent nothing to its targets"
  game_wait_log "Area demo: projectile 79 gone at " demo.err "no carrier of the blast reached its target"
  game_wait_log "Area demo: [^TSF][^ ]* hit points" demo.err "the blast hurt no one of the party"
  game_wait_log "Area demo: projectile 38 gone at " demo.err "the blast's area never ended"
  demo_shot ScrnShot/qvorl000.bmp
  # The caster stood far outside what it sent and is not caught in it (the
  # demo tells everyone's hit points once as it starts).
  if grep -A100000 -m1 -- "Area demo: projectile 38 at " demo.err | grep -q "Area demo: Fire_Caster hit points"; then
    game_stop demo.err; echo "the fire caster was caught in its own spell"; grep "Area demo" demo.err; exit 1
  fi
  game_stop demo.err
  echo "area expansion areas ok"
  exit 0
fi

# The fire caster's spell: the blast in place of its fireball.
expansion_spells() {
  sed -i 's/QFIREBAL/QBLAST/g' "$1/creatures/QCASTER.json" "$1/scripts/QCASTER.src"
  grep -q '"QBLAST"' "$1/scripts/QCASTER.src" || { echo "the caster still casts its fireball"; exit 1; }
}
game_setup "$1" "$2" $'Full Screen=0\nResolution=800' expansion_spells
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
