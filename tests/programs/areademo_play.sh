#!/usr/bin/env bash
# The sample area AR0100 played on the world screen: its creatures that are
# not foes are the party. The pointer takes the door's shape over it and a
# drag draws its rectangle. The door stands open at first: a click on it has
# the party member beside it close it, the door's own script then locks and
# unlocks it, and a click on the closed door opens it again. Scrolled down to
# the lower edge, the pointer takes the travel region's shape over the road
# south.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_start_in AR0100

  # The open door takes the pointer over its drawn posts (the left one at
  # 260-268, 212-236), not the doorway between them.
  demo_retry "Area demo: pointer 30" "no door pointer over the open door" "$xclick" "$win" --move 264 224
  demo_retry "Area demo: drag 100,300 to " "the drag drew no rectangle" "$xclick" "$win" --drag 100 300 250 400
  # The keeper alone is selected (a drag round him), so the others do not
  # walk up to the door and stand in its way.
  demo_retry "Area demo: drag 284,190 to " "the drag round the keeper drew no rectangle" "$xclick" "$win" --drag 284 190 318 230

  # click_until LINE WHAT X Y: clicks once and gives the order up to ten
  # seconds to show LINE in the log, at most eight times. The member walks to
  # the door first and a click restarts its order; and a click that lands on
  # the doorway once the door is open sends the member to stand in it, where
  # it keeps the door from closing: so no click is repeated while the last
  # one may still be carried out.
  click_until() {
    local line="$1" what="$2" before
    for _ in $(seq 1 8); do
      before=$(wc -l < demo.err)
      "$xclick" "$win" "$3" "$4"
      for _ in $(seq 1 20); do
        tail -n +"$((before + 1))" demo.err | grep -c -- "$line" > /dev/null && return 0
        sleep 0.5
      done
    done
    echo "FAIL: $what"; game_log demo.err; exit 1
  }
  click_until "Area demo: door Door_South closed" "the open door never closed" 264 224
  # The door's script locks and unlocks it every few seconds.
  game_wait_log "Area demo: door Door_South closed, unlocked" demo.err "the door's script never unlocked it"
  game_wait_log "Area demo: door Door_South closed, locked" demo.err "the door's script never locked it"
  # The pointer leaves the door, where the click left it, and comes back
  # to it where it is drawn closed: the bar across its cells (218 to 230).
  point_at() { "$xclick" "$win" --move 200 150 && "$xclick" "$win" --move "$1" "$2"; }
  demo_retry "Area demo: pointer 30" "no door pointer over the closed door" point_at 310 224
  # While the script holds the door locked, the party member cannot open it.
  click_until "Area demo: door Door_South open" "the door never opened" 310 224
  grep -q "Area demo: order 3 142" demo.err || { echo "FAIL: the click gave the party no door order"; game_log demo.err; exit 1; }
  # The travel region of the road south lies on the area's lower edge, below
  # the first view: the pointer at the window's foot scrolls down to it, and
  # over the region it takes the travel shape.
  views=$(grep -c "Area demo: view at" demo.err || true)
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  "$xclick" "$win" --move 400 599
  until [ "$(grep -c "Area demo: view at" demo.err || true)" -gt "$views" ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the view did not scroll down"; game_log demo.err; exit 1; }
    sleep 0.2
  done
  "$xclick" "$win" --move 400 250
  read -r vx vy <<< "$(grep "Area demo: view at" demo.err | tail -n 1 | sed -n 's/.* at \([0-9]*\),\([0-9]*\)$/\1 \2/p')"
  [ "${vy:-0}" -gt 0 ] || { echo "FAIL: the view stayed at the top: $vx,$vy"; game_log demo.err; exit 1; }
  demo_retry "Area demo: pointer 28" "no travel pointer" "$xclick" "$win" --move $((320 - vx)) $((1590 - vy))
  game_stop demo.err
  echo "area play ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
