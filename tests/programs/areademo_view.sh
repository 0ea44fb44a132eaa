#!/usr/bin/env bash
# The area demo shows the sample area AR0700 in a window: the pointer at the
# screen's right edge scrolls the view right until it moves away, the view
# glides, shakes, turns to night with rain and lightning, and the frames it
# writes hold the area's tiles (many colours, not a blank screen). An area
# the data folder lacks is named and the demo ends with 1.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  set +e
  timeout 60 "$demo" NOSUCH > nosuch.out 2> nosuch.err
  nosuch_rc=$?
  set -e
  [ "$nosuch_rc" -eq 1 ] || { echo "a missing area ended the demo with $nosuch_rc"; cat nosuch.err; exit 1; }
  grep -q "the area NOSUCH cannot be read" nosuch.err || { echo "the missing area was not named"; cat nosuch.err; exit 1; }
  game_start "$demo" demo.out demo.err
  game_wait_log "Area demo: showing AR0700" demo.err "the demo did not show its area"
  # The demo may not have taken the keyboard yet: the key is sent again until
  # the frame is written.
  shot() { demo_shot "$@"; }
  shot ScrnShot/qvorl000.bmp
  # The pointer at the right edge, then back in the middle.
  "$xclick" "Quorvel area demo" 799 300
  sleep 1
  "$xclick" "Quorvel area demo" 400 300
  game_wait_log "Area demo: view at [1-9][0-9]*," demo.err "the view did not scroll right"
  "$xclick" "Quorvel area demo" --keys G S N R L T W C D F
  shot ScrnShot/qvorl001.bmp
  game_stop demo.err
  for f in ScrnShot/qvorl000.bmp ScrnShot/qvorl001.bmp; do
    colours=$(bmp_colours "$f")
    [ "$colours" -gt 8 ] || { echo "$f holds only $colours colours"; exit 1; }
  done
  echo "area view ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
