#!/usr/bin/env bash
# The walled sample area AR0300 as a player sees it: the fire caster, a foe,
# sees the party across the room, chants, glows and casts; its fireball flies
# to the nearest of them, lands and bursts, and the party burns: each member
# in the lower room is burnt or saves against the spell, as the dice decide,
# and whoever the fire (the fireball's, or that of the blast sent after it)
# leaves without hit points falls, and lies where it fell.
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
  # The carriers reach the party in the lower room, Garrod, Brother Aldo and
  # Quill (Aldric, Aldo and Veska by their script names): each of them
  # burns (the hurt names the spell), or saves against it and is spared,
  # before the caster sends its next spell (the storm mage's spells
  # upstairs allow no save).
  game_wait_log "Area demo: projectile 79 gone at " demo.err "no carrier reached its target"
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  for member in Aldric:Garrod Aldo:"Brother Aldo" Veska:Quill; do
    burnt="^Creature ${member%%:*}: hurt from .* by Fire_Caster with QFIREBAL$"
    saved="^Area demo: text ${member#*:}: Saved against a spell$"
    until grep -q "$burnt" demo.err ||
      sed -n '/Area demo: projectile 104 gone at /,/Area demo: projectile 38 at /p' demo.err | grep -c "$saved" > /dev/null; do
      if [ "$SECONDS" -ge "$deadline" ] || grep -q "Area demo: projectile 38 at " demo.err; then
        game_stop demo.err; echo "FAIL: the fireball neither burnt ${member#*:} nor did he save against it"; grep "Area demo\|^Creature" demo.err; exit 1
      fi
      sleep 0.1
    done
  done
  # Whoever the fire left without hit points falls: the fireball's, and
  # that of the blast the caster sends next (areademo_expansion_areas.sh),
  # once it has ended. The caster starts the blast at the nearest of them,
  # Garrod (Aldric), as the fireball leaves: a fireball that kills him
  # leaves the blast no target, and none is sent.
  spent="^Creature \([A-Za-z_]*\): hurt from [0-9-]* to \(-[0-9]*\|0\) of .* by Fire_Caster with"
  if ! grep -q "^Creature Aldric: hurt from [0-9-]* to \(-[0-9]*\|0\) of .* by Fire_Caster with QFIREBAL$" demo.err; then
    game_wait_log "Area demo: projectile 38 gone at " demo.err "the caster's blast after the fireball never ended"
  fi
  while read -r name; do
    game_wait_log "^Creature $name: dies at" demo.err "$name, burnt to no hit points, did not fall"
  done < <(sed -n "s/$spent \\(QFIREBAL\\|QBLAST\\)\$/\\1/p" demo.err)
  echo "the fireball's outcome: $(grep "with QFIREBAL$\|Saved against a spell$" demo.err | head -3 | tr '\n' ';')"
  # The caster stood far outside the burst and is not caught in it.
  if grep -A1000 "Area demo: projectile 104 gone at " demo.err | grep -q "Area demo: Fire_Caster hit points"; then
    game_stop demo.err; echo "FAIL: the caster was caught in its own fireball"; exit 1
  fi
  demo_shot ScrnShot/qvorl000.bmp
  # A body that burns lies where it fell: fire throws no chunks (the
  # screenshot took the demo through further passes that would show them),
  # whether the fire took one of the party or, the dice sparing them all,
  # none.
  if grep -q "Area demo: chunk at " demo.err; then
    game_stop demo.err; echo "FAIL: a fire death threw chunks"; grep "Area demo: chunk at " demo.err; exit 1
  fi
  game_stop demo.err
  echo "area fireball ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
