#!/usr/bin/env bash
# The archery range AR0120: an archer and a bowman of opposing sides see
# each other and shoot. Each arrow leaves its shooter, lands within a step
# (an arrow flies at speed 100) of the one it was shot at, and wounds it.
# Both stay drawn while they shoot and stand ready between shots.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# near X Y TX TY: whether the point lies within 101 pixels of the target.
near() { [ $(( ($1 - $3) * ($1 - $3) + ($2 - $4) * ($2 - $4) )) -le $((101 * 101)) ]; }

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err AR0120
  game_wait_log "Area demo: showing AR0120" demo.err "the demo did not show its range"
  game_wait_log "Area demo: text Archer: Attacks Bowman" demo.err "the archer did not shoot"
  game_wait_log "Area demo: projectile 2 gone at " demo.err "no arrow landed"
  game_wait_log "Area demo: Bowman hit points" demo.err "no arrow wounded the bowman"
  game_wait_log "Area demo: Archer hit points" demo.err "no arrow wounded the archer"
  # Every arrow that landed did so beside the archer (180, 110) or the
  # bowman (400, 100), not short of them or past them.
  landed=0
  while read -r x y; do
    landed=$((landed + 1))
    if ! near "$x" "$y" 180 110 && ! near "$x" "$y" 400 100; then
      game_stop demo.err; echo "FAIL: an arrow landed at $x,$y, away from both"; grep "Area demo" demo.err; exit 1
    fi
  done < <(grep -o "Area demo: projectile 2 gone at [0-9-]*,[0-9-]*" demo.err | sed 's/.* at //; s/,/ /')
  [ "$landed" -gt 0 ] || { game_stop demo.err; echo "FAIL: no arrow counted"; exit 1; }
  # The view starts at the area's corner, so area and frame points agree.
  # The square above the archer's feet, against the bare floor a tile
  # above it, in frames a little apart: the archer facing east once went
  # between its shots.
  for n in 0 1 2 3 4 5; do
    frame="ScrnShot/qvorl00$n.bmp"
    demo_shot "$frame"
    drawn=$(bmp_differing "$frame" 170 86 20 20 170 22 20)
    [ "$drawn" -ge 100 ] ||
      { game_stop demo.err; echo "FAIL: the archer was not drawn in $frame ($drawn pixels differ)"; exit 1; }
    sleep 0.4
  done
  game_stop demo.err
  echo "area archers ok: $landed arrows landed"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
