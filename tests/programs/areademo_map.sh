#!/usr/bin/env bash
# The area map as a player opens it from the side bar of the area demo's
# world screen (800 by 600): the map page with the area's map picture, drawn
# whole at the map's scale, and the green rectangle of the world screen's
# view is drawn.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_panels_start_in AR0700
  demo_shot ScrnShot/qvorl000.bmp
  # The side bar's area map button (panel 25, control 1, at 17,48 and 30 wide).
  green=0
  # The button again while the map did not show (the demo may not have
  # taken the mouse yet); pictures of frames drawn after it until one holds
  # the view rectangle.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if ! grep -q "Area map: showing" demo.err; then
      "$xclick" "$win" 32 63
      log_within "Area map: showing" 1 5 demo.err || continue
    fi
    game_wait_frame "Area map: showing" demo.err
    import -window root map.bmp 2>/dev/null || true
    # BMP rows hold blue, green, red: the view rectangle is 00 ff 00.
    if [ -s map.bmp ]; then
      green=$(convert map.bmp -depth 8 rgb:- | od -An -v -tx1 -w3 | grep -c '^ 00 ff 00$' || true)
      [ "$green" -gt 20 ] && break
    fi
    sleep 0.5
  done
  [ "$green" -gt 20 ] || { echo "FAIL: no view rectangle on the area map ($green green pixels)"; game_log demo.err; exit 1; }
  # The picture is drawn whole and unscaled, the area at the map's scale of
  # one map pixel for eight area pixels: AR0700, 24 by 18 tiles of 64
  # pixels, has a picture of 192 by 144, its ground (its palette's first
  # colour) 176 by 127 inside the walls round the marsh (8 map pixels at
  # the sides and the bottom, 9 at the top).
  ground=$(convert map.bmp -fill black +opaque "rgb(50,90,45)" -fill white -opaque "rgb(50,90,45)" -trim -format '%wx%h' info:)
  [ "$ground" = 176x127 ] || { echo "FAIL: the area map's ground is $ground, not 176x127"; game_log demo.err; exit 1; }
  game_stop demo.err
  echo "area map ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
