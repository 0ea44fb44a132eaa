#!/usr/bin/env bash
# The sample area AR0110 as it ships: the ogre mage, a foe, sees the farmer
# beside it and, after its flame jet (areademo_scorcher.sh), casts the orb
# QORB from its own book at him: the spell's name
# is shown, the orb (type 314) flies to him and bursts there, and
# the farmer is hurt by the burst or by the payload it brings him. The ogre
# stood outside the burst and is not.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err AR0110
  game_wait_log "Area demo: showing AR0110" demo.err "the demo did not show its area"
  game_wait_log "Area demo: party " demo.err "no party was formed"
  game_wait_log "Area demo: projectile 314 aimed at Farmer at " demo.err "the ogre mage sent no orb at the farmer"
  game_wait_log "Area demo: text  *Storm Orb$" demo.err "the orb's name was not shown"
  game_wait_log "Area demo: projectile 314 gone at " demo.err "the orb never burst"
  # The game names the source of each hurt: the jet burns as SPWI217, the
  # orb's burst as SPWI422 and its payload as QORB. The dice decide whether
  # the farmer lives through the jet and the burst, and a save refuses him
  # the burst; the payload hurts him whenever he still stands for it.
  game_wait_log "^Creature Farmer: hurt from .* by Ogre_Mage with \(SPWI422\|QORB\)$" demo.err "the orb did not hurt the farmer"
  if ! grep -q "^Creature Farmer: hurt from .* to \(0\|-[0-9]*\) of .* with SPWI422$" demo.err; then
    game_wait_log "^Creature Farmer: hurt from .* by Ogre_Mage with QORB$" demo.err "the orb's payload did not hurt the farmer"
  fi
  # The demo tells a creature's hit points when they change: a line of the
  # ogre's after the orb left would be the ogre caught in its own burst.
  if grep -A100000 -m1 -- "Area demo: projectile 314 at " demo.err | grep -q "Area demo: Ogre_Mage hit points"; then
    game_stop demo.err; echo "FAIL: the ogre mage was caught in its own orb"; grep "Area demo" demo.err; exit 1
  fi
  demo_shot ScrnShot/qvorl000.bmp
  game_stop demo.err
  echo "area ogre orb ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
