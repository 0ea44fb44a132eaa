#!/usr/bin/env bash
# The sample area AR0100's keeper, the party's member, walks a searched path:
# once the door of its room is open it goes through, round the fence of the
# room below and stops in the square under the fence it was sent to. Frames
# are written on the way and at the end.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  export QV_DEMO_WALK=136,390
  demo_start_in AR0100
  door_open() { grep "Area demo: door Door_South" demo.err | tail -n 1 | grep -q " open,"; }
  below_wall() {
    awk '/Area demo: member at/ { split($NF, p, ","); if (p[2] > 250) below = 1 } END { exit below ? 0 : 1 }' demo.err
  }
  # open_door: clicks the door until it stands open. The door's script holds
  # it locked for a while, over and over, and a click on the open door would
  # close it again: each click gets a few seconds to open it before the next.
  open_door() {
    for _ in $(seq 1 40); do
      door_open && return 0
      "$xclick" "$win" 310 224
      for _ in $(seq 1 50); do door_open && return 0; sleep 0.1; done
    done
    echo "FAIL: the door never opened"; game_log demo.err; exit 1
  }
  # Only once the member beside the door has opened it does it ask for its
  # path.
  open_door
  game_wait_log "Area demo: walk to 136,390" demo.err "the member asked for no path"
  game_wait_log "Area demo: walking" demo.err "no path reached the member"
  demo_shot ScrnShot/qvorl000.bmp
  # A member still above the wall when the door has shut again opens it
  # again, and asks for its path once more.
  deadline=$((SECONDS + 240))
  until grep -q "Area demo: arrived at 136,390" demo.err; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the member never arrived"; game_log demo.err; exit 1; }
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the demo ended before the member arrived"; game_log demo.err; exit 1; }
    below_wall || door_open || open_door
    sleep 0.5
  done
  demo_shot ScrnShot/qvorl001.bmp
  # It came through the door's gap into the lower room on its way.
  below_wall ||
    { echo "FAIL: the member was never seen below the wall"; game_log demo.err; exit 1; }
  game_stop demo.err
  echo "area walk ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
