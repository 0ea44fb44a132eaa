#!/usr/bin/env bash
# The walled sample area AR0300 as a player sees it: the fire caster, a foe,
# sees the party across the room, chants, glows and casts; its fireball flies
# to the nearest of them, lands and bursts, and the party burns.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  demo_start_in AR0300
  # The chant (a male human's, of the fire school), the glow's sound and the
  # release sound, in that order.
  game_wait_log "Area demo: Fire_Caster sound CHA_MM05" demo.err "the caster did not chant"
  game_wait_log "Area demo: Fire_Caster sound PRE_M03" demo.err "the caster's glow made no sound"
  game_wait_log "Area demo: Fire_Caster sound CAS_M03" demo.err "the spell was not released"
  # The fireball flies from the caster's side of the room and lands at the
  # party's; the carriers it sends are type 79.
  game_wait_log "Area demo: projectile 104 at " demo.err "no fireball left the caster"
  game_wait_log "Area demo: projectile 104 gone at " demo.err "the fireball never landed"
  game_wait_log "Area demo: projectile 79 at " demo.err "the fireball sent nothing to its targets"
  land=$(grep -m1 "Area demo: projectile 104 gone at " demo.err | sed 's/.* at //')
  x=${land%,*}
  [ "$x" -ge 380 ] || { game_stop demo.err; echo "FAIL: the fireball landed at $land, not by the party"; exit 1; }
  # The carriers reach the party: they burn, and the weaker fall.
  game_wait_log "Area demo: projectile 79 gone at " demo.err "no carrier reached its target"
  # Someone of the party in the lower room: not the guard or the storm mage,
  # whom the mage's bolt strikes upstairs.
  game_wait_log "Area demo: [^TS].* dies" demo.err "no one of the party fell to the fire"
  # The caster stood far outside the burst and is not caught in it.
  if grep -A1000 "Area demo: projectile 104 gone at " demo.err | grep -q "Area demo: Fire_Caster hit points"; then
    game_stop demo.err; echo "FAIL: the caster was caught in its own fireball"; exit 1
  fi
  demo_shot ScrnShot/qvorl000.bmp
  # A body that burns lies where it fell: fire throws no chunks (the
  # screenshot took the demo through further passes that would show them).
  if grep -q "Area demo: chunk at " demo.err; then
    game_stop demo.err; echo "FAIL: a fire death threw chunks"; grep "Area demo: chunk at " demo.err; exit 1
  fi
  game_stop demo.err
  echo "area fireball ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
