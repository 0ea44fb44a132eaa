#!/usr/bin/env bash
# The markers on the ground of the sample area AR0100: the party starts
# selected, so its members stand on rings of the selected green.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The selected green, as the game draws it at the default brightness.
ring_at() { bmp_near "$1" $(($2 - 24)) $(($3 - 16)) 48 32 "$4" "$5" 0 40; }

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  win="Quorvel area demo"
  cd "$3"
  game_start "$demo" demo.out demo.err AR0100
  game_wait_log "Area demo: showing AR0100" demo.err "the demo did not show its area"
  game_wait_log "Area demo: party " demo.err "no party was formed"
  # The view starts at the area's corner, so area and frame points agree.
  # The keeper stands at 300,220, a member of the room below at 258,455.
  seen=0
  for n in 0 1 2 3 4 5 6 7 8 9; do
    frame=$(printf 'ScrnShot/qvorl%03d.bmp' "$n")
    demo_shot "$frame"
    if [ "$(ring_at "$frame" 300 220 0 250)" -ge 20 ] && [ "$(ring_at "$frame" 258 455 0 250)" -ge 20 ]; then
      seen=1
      break
    fi
    sleep 0.5
  done
  [ "$seen" = 1 ] || { echo "the selected party stands on no green rings in $frame"; cat demo.err; exit 1; }

  game_stop demo.err
  echo "area markers ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
