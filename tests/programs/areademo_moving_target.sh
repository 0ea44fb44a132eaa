#!/usr/bin/env bash
# An arrow at a walking target, as a player sees it on the archery range
# AR0120: the bowman, of the party the area demo forms from the range's
# friendly creatures, is led to and fro along the range, a click on the
# ground at one end of his beat and then at the other, while the archer
# shoots at him all the while. Each arrow reaches him on the move: it
# lands within a step (an arrow flies at speed 100, and he walks on
# meanwhile) of where he stands as it lands, arrows land while he stands
# away from where he stood at their shots, and he is shot at from more than
# one place of his beat.
# His hit points fall.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# near X Y TX TY: whether the point lies within reach of the target: an
# arrow flies 100 pixels a tick and ends within one flight of him, and the
# walking bowman may take a step of up to a search cell (16 pixels) in that
# tick.
near() { [ $(( ($1 - $3) * ($1 - $3) + ($2 - $4) * ($2 - $4) )) -le $(((101 + 16) * (101 + 16))) ]; }

# The bowman is sent to and fro along the archer's line of fire, between
# points west and east of his place (400, 100), too far apart for him to
# reach either before he is sent the other way: a click on the bowman
# himself would choose him rather than send him. The view fills the window
# from the area's corner, so a click there is on the point itself.
BEAT=(250 100 550 100)

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err AR0120
  game_wait_log "Area demo: showing AR0120" demo.err "the demo did not show its range"
  game_wait_log "Area demo: party " demo.err "no party was formed"
  game_wait_log "Area demo: text Archer: Attacks Bowman" demo.err "the archer did not shoot"
  # Arrows until three have landed, one of them while the bowman stands
  # away from his place at its shot, and one has wounded him; or the usual
  # wait. An arrow that hurts him stops his walk, and he shoots back when
  # he is not told where to go, so the player clicks again after each
  # arrow, and each second, each time towards the other end; each click a
  # pixel off the last, as the game takes a second click on the same point
  # for the first.
  moved=0 end=0 off=0 news="projectile 2 aimed at Bowman\|^Creature Bowman: hurt"
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$game_pid" 2>/dev/null; do
    seen=$(grep -c "$news" demo.err || true)
    off=$((1 - off))
    "$xclick" "Quorvel area demo" "${BEAT[end]}" $((BEAT[end + 1] + off)) || true
    end=$((2 - end))
    log_within "$news" $((seen + 1)) 1 demo.err || true
    moved=$(awk '/Area demo: projectile 2 aimed at Bowman at / { split($NF, a, ","); ax = a[1]; ay = a[2] }
      /Area demo: projectile 2 target Bowman at / { split($NF, b, ","); d = (b[1] - ax) ^ 2 + (b[2] - ay) ^ 2
        if (ax != "" && d >= 1) n++ }
      END { print n + 0 }' demo.err)
    [ "$moved" -ge 1 ] && grep -q "Area demo: Bowman hit points" demo.err &&
      [ "$(grep -c "Area demo: projectile 2 target Bowman at " demo.err)" -ge 3 ] && break
  done
  demo_shot ScrnShot/qvorl000.bmp
  game_stop demo.err
  grep "Area demo: projectile 2 \|Area demo: Bowman" demo.err | head -60
  [ "$moved" -ge 1 ] || { echo "FAIL: no arrow landed while the bowman had walked away from his place at the shot"; exit 1; }
  # Each arrow at the bowman lands beside him where he stands as it lands.
  landed=0
  while read -r x y tx ty; do
    landed=$((landed + 1))
    near "$x" "$y" "$tx" "$ty" || { echo "FAIL: an arrow landed at $x,$y with the bowman at $tx,$ty"; exit 1; }
  done < <(grep -A1 "Area demo: projectile 2 gone at " demo.err |
    awk '/ gone at / { split($NF, a, ",") } / target Bowman at / { split($NF, b, ","); print a[1], a[2], b[1], b[2] }')
  [ "$landed" -ge 1 ] || { echo "FAIL: no arrow at the bowman landed"; exit 1; }
  grep -q "Area demo: Bowman hit points" demo.err || { echo "FAIL: no arrow wounded the walking bowman"; exit 1; }
  # He walked: his positions at the shots differ.
  places=$(grep -o "Area demo: projectile 2 aimed at Bowman at [0-9-]*,[0-9-]*" demo.err | sort -u | wc -l)
  [ "$places" -ge 2 ] || { echo "FAIL: the bowman stood in one place at every shot"; exit 1; }
  echo "area moving target ok: $landed arrows landed beside the walking bowman, $moved after he had moved"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
