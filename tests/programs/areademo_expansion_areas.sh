#!/usr/bin/env bash
# The walled sample area AR0300 with its two casters given the sample
# spells that carry the expansion's area projectiles: the fire caster sends
# the blast QBLAST (a fireball-kind area, type 38) at the party and the
# storm mage sends the orb QORB (a burst orb, type 314) at the risen guard.
# Each flies, bursts, and hurts what it reaches and no one else.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err AR0300
  game_wait_log "Area demo: showing AR0300" demo.err "the demo did not show its area"
  game_wait_log "Area demo: party .* .* .* " demo.err "the storm mage did not join the party"
  # The blast flies from the caster to the party, lands and stays as an area
  # whose one pulse sends its carriers (type 79) at whom it reaches.
  game_wait_log "Area demo: projectile 38 at " demo.err "no blast left the fire caster"
  game_wait_log "Area demo: projectile 79 at " demo.err "the blast sent nothing to its targets"
  game_wait_log "Area demo: projectile 79 gone at " demo.err "no carrier of the blast reached its target"
  game_wait_log "Area demo: [^TSF][^ ]* hit points" demo.err "the blast hurt no one of the party"
  game_wait_log "Area demo: projectile 38 gone at " demo.err "the blast's area never ended"
  # The orb flies to the guard and bursts there: the guard is hurt.
  game_wait_log "Area demo: projectile 314 at " demo.err "no orb left the storm mage"
  game_wait_log "Area demo: projectile 314 gone at " demo.err "the orb never burst"
  game_wait_log "Area demo: Tomb_Guard hit points" demo.err "the orb's burst did not hurt the guard"
  demo_shot ScrnShot/qvorl000.bmp
  # The casters stood far outside what they sent and are not caught in it
  # (the demo tells everyone's hit points once as it starts).
  for who in Fire_Caster Storm_Mage; do
    if grep -A100000 -m1 -- "Area demo: projectile 38 at " demo.err | grep -q "Area demo: $who hit points"; then
      game_stop demo.err; echo "$who was caught in its own spell"; grep "Area demo" demo.err; exit 1
    fi
  done
  game_stop demo.err
  echo "area expansion areas ok"
  exit 0
fi

# The casters' spells: the blast for the fire caster, the orb for the mage.
expansion_spells() {
  sed -i 's/QFIREBAL/QBLAST/g' "$1/creatures/QCASTER.json" "$1/scripts/QCASTER.src"
  sed -i 's/QLIGHTB/QORB/g' "$1/creatures/QSTORM.json" "$1/scripts/QSTORM.src"
  grep -q '"QBLAST"' "$1/scripts/QCASTER.src" || { echo "the caster still casts its fireball"; exit 1; }
  grep -q '"QORB"' "$1/scripts/QSTORM.src" || { echo "the mage still casts its bolt"; exit 1; }
}
game_setup "$1" "$2" $'Full Screen=0\nResolution=800' expansion_spells
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
