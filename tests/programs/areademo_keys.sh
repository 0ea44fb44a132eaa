#!/usr/bin/env bash
# The area demo's keys each show their own effect: on AR0100 (whose walking
# table blocks codes that do not block sight) F shows the fog of war, black
# round the viewer's ellipse and lit in its middle, without stopping the
# program; D and N move the
# world clock to day and night, and the clock keeps the light they chose.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err AR0100
  game_wait_log "Area demo: showing AR0100" demo.err "the demo did not show its area"
  shot() { demo_shot "$@"; }
  # A game starts by day.
  demo_key D "Area demo: time of day day" 1 "the game did not start by day"
  # The fog goes on over the running world: the area's own explored squares,
  # read while it comes up, would otherwise come back over the view.
  game_wait_log "Area demo: the world runs" demo.err "the demo's world never ran"
  demo_key F "Area demo: fog on" 1 "F did not show the fog"
  shot ScrnShot/qvorl000.bmp
  demo_key N "Area demo: time of day night" 1 "N did not move the clock to night"
  demo_key D "Area demo: time of day day" 2 "D did not bring the day back"
  game_stop demo.err
  # The frame's corners that nobody sees are black (all but black, 3, 1, 3,
  # where the view shows no area): the upper two, outside the viewer's
  # ellipse. The party stands in the lower half and sees the lower corners,
  # the right one at the edge of the watchdog's sight, where its exact place
  # decides. The viewer stands in the middle of the view, which is lit.
  for corner in "0 0" "784 0"; do
    # shellcheck disable=SC2086
    mean=$(bmp_mean ScrnShot/qvorl000.bmp $corner 16 16)
    [ "$mean" -le 4 ] || { echo "FAIL: the fog left the corner at $corner lit ($mean)"; exit 1; }
  done
  mean=$(bmp_mean ScrnShot/qvorl000.bmp 370 270 60 60)
  [ "$mean" -ge 20 ] || { echo "FAIL: the fog darkened the viewer's own place ($mean)"; exit 1; }
  colours=$(bmp_colours ScrnShot/qvorl000.bmp)
  [ "$colours" -gt 8 ] || { echo "FAIL: the fogged frame holds only $colours colours"; exit 1; }
  echo "area demo keys ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
