#!/usr/bin/env bash
# The world screen's panels round the area demo's view (800 by 600): the
# side bar, the portraits, the clock, the action bar and the message window
# are drawn, and a click on the clock pauses the game with its notice and a
# second one resumes it.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_panels_start_in AR0100

  demo_shot ScrnShot/qvorl000.bmp
  # The panels hold the interface's colours besides the area's.
  [ "$(bmp_colours ScrnShot/qvorl000.bmp)" -gt 8 ] || { echo "FAIL: a frame of too few colours"; exit 1; }

  # The clock button of panel 27 (at 0,510 in this layout).
  demo_retry "Area demo: paused, notice" "the clock did not pause the game" "$xclick" "$win" 32 550
  demo_retry "Area demo: running, notice" "the clock did not resume the game" "$xclick" "$win" 32 550
  game_stop demo.err
  echo "area panels ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
