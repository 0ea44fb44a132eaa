#!/usr/bin/env bash
# The creatures of the sample area AR0100 are drawn once the party stands
# among them: the keeper, at 300,220 within sight of the party's member, shows
# where the bare floor of the doorway would be.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  demo_start_in AR0100
  # The view starts at the area's corner, so area and frame points agree.
  # The keeper's body stands over its feet; the floor of the room above the
  # wall, one tile higher and one to the left, is bare and in the same light.
  # The doorway's floor is the room's cobbles, and every tile of a kind is
  # the same picture, so the same spot of another tile shows the same
  # pixels.
  # A creature is drawn only once the party has seen it, which takes a few
  # ticks after the party forms: frames are written until one shows it.
  drawn=0
  for n in 0 1 2 3 4 5 6 7 8 9; do
    frame=$(printf 'ScrnShot/qvorl%03d.bmp' "$n")
    demo_shot "$frame"
    if [ "$(bmp_differing "$frame" 292 196 16 20 228 132 20)" -ge 160 ]; then drawn=1; break; fi
    sleep 0.5
  done
  game_stop demo.err
  [ "$drawn" = 1 ] || { echo "FAIL: the keeper was not drawn at 300,220 in $frame"; game_log demo.err; exit 1; }
  # The floor taken as bare is bare: it differs nowhere from the same spot
  # of the tile beside it.
  [ "$(bmp_differing "$frame" 164 132 16 20 228 132 20)" -lt 16 ] ||
    { echo "FAIL: the floor above the wall is not bare in $frame"; exit 1; }
  echo "area creatures ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
