#!/usr/bin/env bash
# The sample area AR0100's keeper, the party's member, walks a searched path:
# once the door of its room is open it goes through, round the fence of the
# room below and stops in the square under the fence it was sent to. Frames
# are written on the way and at the end.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  win="Quorvel area demo"
  cd "$3"
  export QV_DEMO_WALK=136,390
  game_start "$demo" demo.out demo.err AR0100
  game_wait_log "Area demo: showing AR0100" demo.err "the demo did not show its area"
  game_wait_log "Area demo: party " demo.err "no party was formed"
  # The door's script may hold the door locked for a while: the click is
  # given again until the member beside it has opened it. Only then does
  # the member ask for its path.
  for _ in $(seq 1 120); do
    grep -q "Area demo: door Door_South open" demo.err && break
    "$xclick" "$win" 310 245
    sleep 0.5
  done
  grep -q "Area demo: door Door_South open" demo.err || { echo "the door never opened"; cat demo.err; exit 1; }

  game_wait_log "Area demo: walk to 136,390" demo.err "the member asked for no path"
  GAME_WAIT=180 game_wait_log "Area demo: walking" demo.err "no path reached the member"
  demo_shot ScrnShot/qvorl000.bmp
  GAME_WAIT=240 game_wait_log "Area demo: arrived at 136,390" demo.err "the member never arrived"
  demo_shot ScrnShot/qvorl001.bmp
  # It came through the door's gap into the lower room on its way.
  awk '/Area demo: member at/ { split($NF, p, ","); if (p[2] > 250) below = 1 } END { exit below ? 0 : 1 }' demo.err ||
    { echo "the member was never seen below the wall"; cat demo.err; exit 1; }
  game_stop demo.err
  echo "area walk ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
