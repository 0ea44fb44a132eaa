#!/usr/bin/env bash
# The walled sample area AR0300 as it ships: its fire caster sends its
# fireball at the party and then the sample spell that carries the
# expansion's fireball-kind area (type 38), the blast QBLAST, which flies,
# bursts, and hurts what it reaches, unless it saves, and not the caster.
# The storm mage and the tomb guard, who strikes back, fight meanwhile in the
# upper room, and their blows draw on the same dice as the saves: whether
# the fighter saves against the blast differs from run to run, and a
# fireball that kills the blast's target is a fight played again. The orb
# QORB, the other expansion spell, is cast by the ogre mage of AR0110
# (areademo_ogre_orb.sh).
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# after_blast PATTERN WHAT: waits until the demo's log says PATTERN after
# the blast left the caster; fails with WHAT when it does not.
after_blast() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -A100000 -m1 -- "Area demo: projectile 38 at " demo.err | grep -q -- "$1"; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$game_pid" 2>/dev/null; then
      echo "FAIL: $2"; grep "Area demo" demo.err; exit 1
    fi
    sleep 0.1
  done
}

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  # The fireball first (areademo_cast.sh), then the blast. The caster starts
  # the blast at the nearest of the party, Garrod (Aldric by his script
  # name), while the fireball still flies: should the fireball kill him, the
  # caster's blast has no target left and the spell is not sent. The player
  # then plays the fight again, the demo started afresh, a few times at most.
  killed="^Creature Aldric: hurt from [0-9]* to \(0\|-[0-9]*\) of .* by Fire_Caster with QFIREBAL$"
  tries=5
  for try in $(seq 1 "$tries"); do
    demo_start_in AR0300 ".* .* .* " "the storm mage did not join the party"
    game_wait_log "Area demo: projectile 104 gone at " demo.err "no fireball came before the blast"
    deadline=$((SECONDS + ${GAME_WAIT:-300}))
    until grep -q "Area demo: projectile 38 at " demo.err || grep -q "$killed" demo.err; do
      [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: no blast left the fire caster (nothing in ${GAME_WAIT:-300} s)"; game_log demo.err; exit 1; }
      sleep 0.1
    done
    grep -q "Area demo: projectile 38 at " demo.err && break
    demo_lost "$try" "$tries" "the fireball killed Garrod, at whom the caster was casting the blast"
  done
  demo_took "$try" "the blast"
  # The blast flies from the caster to the party, lands and stays as an area
  # whose one pulse sends its carriers (type 79) at whom it reaches. A
  # carrier sent at one who stands where the blast landed arrives before the
  # demo's next look, so it is what the carrier brings that tells: the game
  # names the spell of each hurt, and one who saves against it is told so
  # over his head (the fireball's carriers are all gone by then, and the
  # storm mage's spells in the upper room allow no save).
  after_blast "^Creature \(Aldric\|Aldo\|Veska\): hurt from .* by Fire_Caster with QBLAST$\|^Area demo: text \(Garrod\|Brother Aldo\|Quill\): Saved against a spell$" \
    "the blast reached no one of the party"
  game_wait_log "Area demo: projectile 38 gone at " demo.err "the blast's area never ended"
  demo_shot ScrnShot/qvorl000.bmp
  # The caster stood far outside what it sent and is not caught in it (the
  # demo tells everyone's hit points once as it starts).
  if grep -A100000 -m1 -- "Area demo: projectile 38 at " demo.err | grep -q "Area demo: Fire_Caster hit points"; then
    game_stop demo.err; echo "FAIL: the fire caster was caught in its own spell"; grep "Area demo" demo.err; exit 1
  fi
  game_stop demo.err
  echo "area expansion areas ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
