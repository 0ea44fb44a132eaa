#!/usr/bin/env bash
# A game saved at night loads at night, on the sample data as it ships,
# played as a player plays it: a new game, which starts at 7:00, and the
# journey of sixteen hours over the world map to AR0700, an area with a day
# and a night, where the party arrives at 23:00 (should the road's chance
# encounter end the journey early, the quick save made at the start is
# loaded and the party sets out again); a quick save there and a quick load. The loaded area, once it comes up out of black, shows the
# night's light it was saved in, not the day's. Pictures are kept when
# QV_TEST_SHOT names a folder. The game ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window.
SOUTH_EDGE=(100 1597)   # AR0100's south edge (its last row of search squares), west of the road south (area point)
AR0700=(536 276)        # the world map's AR0700 at (420, 200), the map scrolled down 20
VIEW="672x510+64+0"     # the area's view in the window (WxH+X+Y)

# brightness FILE: the mean of the view's pixels in the picture FILE, 0 to 1000.
brightness() {
  local info wx wy w h x y
  info=$(xwininfo -name Quorvel)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  IFS='x+' read -r w h x y <<< "$VIEW"
  convert "$1" -crop "${w}x${h}+$((wx + x))+$((wy + y))" +repage -colorspace gray -format "%[fx:int(mean * 1000)]" info:
}

# settled_shot FILE LEAST: a picture of the display into FILE once the view
# shows the area (a screen fading in from black is looked at again until
# its brightness is at least LEAST) and two pictures taken one after the
# other agree; $shown is then its brightness.
settled_shot() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) last=-100
  while :; do
    game_shot "$1"
    shown=$(brightness "$1")
    if [ "$shown" -ge "$2" ] && [ "$((shown - last))" -le 2 ] && [ "$((last - shown))" -le 2 ]; then return 0; fi
    last=$shown
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the view did not settle for $1 ($shown)"; game_log; exit 1; }
    sleep 0.5
  done
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn
  # The road to AR0700 may meet its chance encounter, which ends the
  # journey in AR1000: the player then loads the quick save made before
  # setting out and sets out again.
  keys_until "Quick save: saved" 1 "the quick save at the start" q
  for journey in 1 2 3 4 5 6; do
    shown=$(grep -c "World map: showing AR0100 in travel mode" game.err || true)
    arrived=$(grep -c "World map: arrived in " game.err || true)
    game_walk_south "${SOUTH_EDGE[@]}"
    # shellcheck disable=SC2046
    act_until "World map: showing AR0100 in travel mode" $((shown + 1)) "the world map" 30 $(game_screen "${SOUTH_EDGE[@]}")
    act_until "World map: arrived in " $((arrived + 1)) "the arrival" 5 "${AR0700[@]}"
    grep "World map: arrived in " game.err | tail -1 | grep -q "World map: arrived in AR0700 " && break
    [ "$journey" -lt 6 ] || { echo "FAIL: six journeys in a row met an encounter"; game_log; exit 1; }
    echo "journey $journey met the road's encounter: $(grep "World map: arrived in " game.err | tail -1)"
    game_wait_frame "World map: arrived in "
    loaded=$(grep -c "Quick load: loaded" game.err || true)
    keys_until "Quick load: loaded" $((loaded + 1)) "the quick load of the start" l
    game_wait_frame_past "$(grep -n "Quick load: loaded" game.err | tail -1 | cut -d: -f1)" game.err "a frame of the start"
  done
  game_wait_frame "World map: arrived in AR0700"
  saved=$(grep -c "Quick save: saved" game.err || true)
  keys_until "Quick save: saved" $((saved + 1)) "the quick save" q
  settled_shot night.png 20
  night=$shown
  # The view by day measures about 235 here; the night's blue light and
  # tiles bring it below half of that.
  [ "$night" -lt 120 ] || { echo "FAIL: the view at 23:00 is not dark ($night)"; game_log; exit 1; }
  loaded=$(grep -c "Quick load: loaded" game.err || true)
  keys_until "Quick load: loaded" $((loaded + 1)) "the quick load" l
  game_wait_frame_past "$(grep -n "Quick load: loaded" game.err | tail -1 | cut -d: -f1)" game.err "a frame of the loaded game"
  settled_shot loaded.png 20
  loaded=$shown
  echo "the view's brightness: saved at night $night, loaded $loaded"
  [ "$((loaded - night))" -le $((night / 5)) ] && [ "$((night - loaded))" -le $((night / 5)) ] ||
    { echo "FAIL: the loaded game's light is not the saved night's"; exit 1; }
  game_stop game.err
  echo "night load ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
