#!/usr/bin/env bash
# The summoning ground AR0130: the conjurer joins the party and, fifteen seconds
# later, casts its summoning spell on itself. Two creatures of one row of the
# first monster table come up beside it, are drawn there, and stand in the
# creature link table as the conjurer's.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err AR0130
  game_wait_log "Area demo: showing AR0130" demo.err "the demo did not show its ground"
  game_wait_log "Area demo: party " demo.err "no party was formed"
  conjurer=$(grep -o "Area demo: party [0-9]*" demo.err | head -1 | sed 's/.* //')
  game_wait_log "Area demo: the world runs" demo.err "the world did not run"
  # The view starts at the area's corner, so area and frame points agree.
  # The ground before the spell, while the conjurer waits.
  demo_shot ScrnShot/qvorl000.bmp
  if grep -q "appears at" demo.err; then
    game_stop demo.err; echo "FAIL: a creature came before the spell was cast"; grep "Area demo" demo.err; exit 1
  fi
  game_wait_log "Area demo: Conjurer sound CAS_" demo.err "the conjurer did not cast"
  for _ in $(seq 1 900); do
    [ "$(grep -c "appears at" demo.err)" -ge 2 ] && break
    sleep 0.1
  done
  [ "$(grep -c "appears at" demo.err)" -ge 2 ] ||
    { game_stop demo.err; echo "FAIL: the spell did not bring two creatures"; grep "Area demo" demo.err; exit 1; }
  game_wait_log "Area demo: links ${conjurer}>[0-9]* ${conjurer}>[0-9]*" demo.err "the two are not linked to the conjurer"
  demo_shot ScrnShot/qvorl001.bmp
  # QV_TEST_SHOT names a folder that keeps both pictures, for a developer
  # who runs the test by hand.
  if [ -n "${QV_TEST_SHOT:-}" ]; then mkdir -p "$QV_TEST_SHOT" && cp ScrnShot/*.bmp demo.err "$QV_TEST_SHOT/"; fi
  summoned=$(grep "appears at" demo.err | head -2)
  names=$(sed 's/Area demo: \([A-Za-z_]*\) appears.*/\1/' <<< "$summoned" | sort -u)
  [ "$(wc -l <<< "$names")" -eq 1 ] ||
    { game_stop demo.err; echo "FAIL: the two are not of one row: $names"; exit 1; }
  case "$names" in
    Summoned_Rat | Summoned_Bat | Summoned_Wolf) ;;
    *) game_stop demo.err; echo "FAIL: $names is not of the first monster table"; exit 1 ;;
  esac
  links=$(grep -o "Area demo: links .*" demo.err | tail -1)
  while read -r x y id; do
    # Beside the conjurer (420, 420), each linked to it.
    if [ $(( (x - 420) * (x - 420) + (y - 420) * (y - 420) )) -gt $((96 * 96)) ]; then
      game_stop demo.err; echo "FAIL: a creature came up at $x,$y, away from the conjurer"; exit 1
    fi
    grep -q " ${conjurer}>${id}\b" <<< "$links" ||
      { game_stop demo.err; echo "FAIL: creature $id is not linked to the conjurer ($links)"; exit 1; }
    # Its body is drawn over the bare ground just above its feet.
    for n in 0 1; do
      convert "ScrnShot/qvorl00$n.bmp" -crop "24x24+$((x - 12))+$((y - 24))" +repage "square$n.png"
    done
    changed=$(compare -metric AE -fuzz 8% square0.png square1.png null: 2>&1 || true)
    changed=${changed%%.*}
    if [ "${changed:-0}" -lt 60 ]; then
      game_stop demo.err; echo "FAIL: the creature at $x,$y was not drawn ($changed pixels changed)"; exit 1
    fi
  done < <(sed 's/.* appears at \([0-9]*\),\([0-9]*\), id \([0-9]*\)/\1 \2 \3/' <<< "$summoned")
  game_stop demo.err
  echo "area conjuring ok: two of $names linked to $conjurer"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
