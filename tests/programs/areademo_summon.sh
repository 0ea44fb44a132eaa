#!/usr/bin/env bash
# The sample party member Brannoc in AR0100, as a player sees him: M brings
# an imp beside him that goes again when its ten seconds are over; B gives
# him a wyvern's body for ten seconds, after which he is himself again.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_start_in AR0100
  # The view starts at the area's corner, so area and frame points agree.
  # Brannoc stands at 340,440; the imp comes up on the square above and to
  # the left of him, over 300,390; the wyvern's body covers the square 64
  # above his feet (336,376), above his own head. Every floor tile is the
  # same picture, and the floor two tiles to the right of each of those
  # squares, in the same light, stays bare throughout: the same spot there
  # is the square's bare floor.
  n=0
  shot() {
    frame=$(printf 'ScrnShot/qvorl%03d.bmp' "$n")
    n=$((n + 1))
    demo_shot "$frame"
  }
  # until_drawn X Y at-least|at-most COUNT WHAT: frames until the square at X,Y
  # differs from the bare floor in at least (or at most) COUNT pixels.
  until_drawn() {
    local x=$1 y=$2 how=$3 count=$4 what=$5 got
    for _ in $(seq 1 80); do
      shot
      got=$(bmp_differing "$frame" "$x" "$y" 16 16 $((x + 128)) "$y" 20)
      if [ "$how" = at-least ] && [ "$got" -ge "$count" ]; then return 0; fi
      if [ "$how" = at-most ] && [ "$got" -le "$count" ]; then return 0; fi
      sleep 0.5
    done
    game_stop demo.err
    echo "FAIL: $what (last $frame: $got pixels differ)"; game_log demo.err; exit 1
  }
  until_drawn 300 390 at-most 8 "the square where the imp comes is not bare at first"
  until_drawn 336 376 at-most 8 "the square above Brannoc is not bare at first"
  demo_key M "Area demo: summoning QIMP beside Brannoc" 1 "M summoned nothing"
  until_drawn 300 390 at-least 100 "no imp was drawn beside Brannoc"
  game_wait_log "Area demo: imps 1" demo.err "the imp drawn is not in the area"
  # The imp and the wyvern may walk off: whether they have gone is the log's.
  game_wait_log "Area demo: imps 0" demo.err "the imp did not go when its time was over"
  demo_key B "Area demo: Brannoc takes the shape QSHAPE" 1 "B gave Brannoc no shape"
  game_wait_log "Area demo: Brannoc animation 0x1000" demo.err "Brannoc did not take the wyvern's animation"
  # The body is looked for above where he stands as it comes, should he
  # stand elsewhere than where the area put him.
  at=$(grep -m1 "Area demo: Brannoc animation 0x1000 at " demo.err | sed 's/.* at \([0-9]*\),\([0-9]*\),.*/\1 \2/')
  read -r bx by <<< "$at"
  until_drawn $((bx - 4)) $((by - 64)) at-least 100 "Brannoc was not drawn in the wyvern's body ($at)"
  # His own animation is logged once when M first looks at him, and again
  # when he comes back.
  for _ in $(seq 1 600); do
    [ "$(grep -c "Area demo: Brannoc animation 0x6000" demo.err)" -ge 2 ] && break
    sleep 0.1
  done
  [ "$(grep -c "Area demo: Brannoc animation 0x6000" demo.err)" -ge 2 ] ||
    { game_stop demo.err; echo "FAIL: Brannoc did not come back to his own body"; game_log demo.err; exit 1; }
  game_stop demo.err
  echo "area summoning and shape ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
