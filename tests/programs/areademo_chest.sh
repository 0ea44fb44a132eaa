#!/usr/bin/env bash
# The locked chest of AR0100 as a player meets it: a click on it sends a
# member of the party there, who finds it locked while no one carries its
# key, and says so: the keeper, who leads the party.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_start_in AR0100
  # The view starts at the area's corner: the chest stands at 600,80. The
  # click may come before the demo takes the mouse, so it is repeated while
  # the walk there and the keeper's words do not come.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Area demo: text Keeper: It is locked." demo.err || [ "$SECONDS" -ge "$deadline" ]; do
    "$xclick" "$win" 600 80
    log_within "Area demo: text Keeper: It is locked." 1 10 demo.err || true
  done
  game_wait_log "Area demo: text Keeper: It is locked." demo.err "no one found the chest locked"
  game_stop demo.err
  echo "area locked chest ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
