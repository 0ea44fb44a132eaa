#!/usr/bin/env bash
# The area demo shows the sample area AR0700 in a window, and each of its keys
# shows its own effect in the frames it writes: the pointer at the screen's
# right edge scrolls the view right until it moves away; the day is brighter
# than the night; rain and snow darken the scene and draw their drops and
# flakes, bright over it where the clear frame was dark, and under rain the
# pond stays dark water, not a flat bright blue; the fog of war is
# black outside the viewer's ellipse (the corners) and lit in the middle; T
# runs the clock into dusk and G glides the view, and the frames still hold
# the area's tiles after a shake and a lightning strike. An area the data
# folder lacks is named and the demo ends with 1.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  set +e
  timeout "${GAME_WAIT:-300}" "$demo" NOSUCH > nosuch.out 2> nosuch.err
  nosuch_rc=$?
  set -e
  [ "$nosuch_rc" -eq 1 ] || { echo "FAIL: a missing area ended the demo with $nosuch_rc"; cat nosuch.err; exit 1; }
  grep -q "the area NOSUCH cannot be read" nosuch.err || { echo "FAIL: the missing area was not named"; cat nosuch.err; exit 1; }
  game_start "$demo" demo.out demo.err
  game_wait_log "Area demo: showing AR0700" demo.err "the demo did not show its area"
  # shot: writes the next frame (the demo numbers its screenshots from 0)
  # and names it in $frame.
  shot() {
    frame=$(printf 'ScrnShot/qvorl%03d.bmp' "$(find ScrnShot -name '*.bmp' 2>/dev/null | wc -l)")
    demo_shot "$frame"
  }
  # until_frame WHAT CONDITION...: writes frames until CONDITION holds for
  # the last one ($frame), for $GAME_WAIT seconds at most: the weather comes
  # in over some seconds of game time, slower on a loaded machine.
  until_frame() {
    local what="$1" deadline=$((SECONDS + ${GAME_WAIT:-300}))
    shift
    while :; do
      shot
      "$@" && return 0
      [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $what (last frame $frame)"; game_log demo.err; exit 1; }
    done
  }
  shot
  colours=$(bmp_colours "$frame")
  [ "$colours" -gt 8 ] || { echo "FAIL: the first frame holds only $colours colours"; exit 1; }

  # Under rain the pond in the first view keeps the art's dark water:
  # nothing in the frame is the flat bright blue of water drawn as a plain
  # shape. The rain is cleared again before the rest.
  first="$frame"; first_mean=$(bmp_mean "$first")
  rained() { [ "$(bmp_mean "$frame")" -lt "$first_mean" ] && [ "$(bmp_brighter "$frame" "$first" 40)" -ge 100 ]; }
  "$xclick" "Quorvel area demo" --keys R
  until_frame "no rain was drawn over the first frame $first" rained
  # The first drops come before the pond's rain images are drawn: the
  # picture is taken once the storm has grown to strength 8.
  game_wait_log "Weather: rain in AR0700 at strength \([89]\|[1-9][0-9]\)," demo.err "the rain never grew"
  shot
  blue=$(bmp_pixels "$frame" 0 0 800 600 'b >= 100 && b > r + 60 && b > g + 40')
  [ "$blue" -lt 200 ] || { echo "FAIL: under rain $blue pixels of $frame are a flat bright blue"; exit 1; }
  echo "under rain the pond is dark water ($blue bright blue pixels)"
  "$xclick" "Quorvel area demo" --keys C
  dry() { [ "$(bmp_brighter "$frame" "$first" 40)" -lt 20 ]; }
  until_frame "C did not clear the first rain" dry

  # The pointer at the right edge until the view has scrolled, then back in
  # the middle.
  "$xclick" "Quorvel area demo" 799 300
  game_wait_log "Area demo: view at [1-9][0-9]*," demo.err "the view did not scroll right"
  "$xclick" "Quorvel area demo" 400 300

  # Day and night: a game starts by day.
  demo_key D "Area demo: time of day day" 1 "the game did not start by day"
  shot
  day="$frame"; day_mean=$(bmp_mean "$day")
  demo_key N "Area demo: time of day night" 1 "N did not move the clock to night"
  darker_than_day() { [ $(($(bmp_mean "$frame") * 3)) -lt $((day_mean * 2)) ]; }
  until_frame "the night is not darker than the day ($day_mean)" darker_than_day

  # Rain and snow, each against the clear day just before it. Drops and
  # flakes are light grey: bright where the clear ground was dark; the
  # storm's grey makes the rest darker.
  demo_key D "Area demo: time of day day" 2 "D did not bring the day back"
  shot
  clear="$frame"; clear_mean=$(bmp_mean "$clear")
  weather_drawn() {
    [ "$(bmp_mean "$frame")" -lt "$clear_mean" ] && [ "$(bmp_brighter "$frame" "$clear" 40)" -ge 100 ]
  }
  "$xclick" "Quorvel area demo" --keys R
  until_frame "no rain was drawn over the clear frame $clear" weather_drawn
  "$xclick" "Quorvel area demo" --keys C
  # Cleared, the frame has nothing bright the clear day lacks.
  cleared() { [ "$(bmp_brighter "$frame" "$clear" 40)" -lt 20 ]; }
  until_frame "C did not clear the rain" cleared
  shot
  clear="$frame"; clear_mean=$(bmp_mean "$clear")
  "$xclick" "Quorvel area demo" --keys W
  until_frame "no snow was drawn over the clear frame $clear" weather_drawn
  "$xclick" "Quorvel area demo" --keys C
  until_frame "C did not clear the snow" cleared

  # The fog of war: black in the four corners, outside the ellipse the
  # viewer in the middle of the view sees; lit round the middle.
  demo_key F "Area demo: fog on" 1 "F did not show the fog"
  fogged() {
    for corner in "0 0" "784 0" "0 584" "784 584"; do
      # shellcheck disable=SC2086
      [ "$(bmp_mean "$frame" $corner 16 16)" -eq 0 ] || return 1
    done
    [ "$(bmp_mean "$frame" 370 270 60 60)" -ge 20 ]
  }
  until_frame "the fog did not leave only the middle lit" fogged
  demo_key F "Area demo: fog off" 1 "F did not take the fog away"

  # T runs the day into dusk; G glides to the middle, where the view comes
  # to rest again; S shakes and L strikes lightning without harm.
  demo_key T "Area demo: time of day dusk" 1 "T did not run the day into dusk"
  edge=$(grep "Area demo: view at" demo.err | tail -n 1)
  "$xclick" "Quorvel area demo" --keys G S L
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(grep -c "Area demo: view at" demo.err)" -ge 2 ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: G did not glide the view"; game_log demo.err; exit 1; }
    sleep 0.1
  done
  middle=$(grep "Area demo: view at" demo.err | tail -n 1)
  [ "$middle" != "$edge" ] || { echo "FAIL: G left the view where it was: $middle"; game_log demo.err; exit 1; }
  shot
  colours=$(bmp_colours "$frame")
  [ "$colours" -gt 8 ] || { echo "FAIL: $frame holds only $colours colours"; exit 1; }
  game_stop demo.err
  echo "area view ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
