#!/usr/bin/env bash
# A farmer seen as a player sees one. In AR0140 he stands among the party
# the area demo forms from the area's creatures, and walks when the party is
# ordered to the middle of the view. In a second game there he takes a blow
# (the demo's H, on the first party member where Corvin is not) and stands
# on, hurt; then a crushing one (X) ends him and he falls in his death
# sequence. Pictures are written while he stands, walks, is struck and lies
# dead; QV_TEST_SHOT names a folder that keeps them.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# shot NAME: a picture of the demo's frame into $frame (the game numbers them
# in turn), kept under NAME in QV_TEST_SHOT's folder too.
shots=0
shot() {
  frame=$(printf 'ScrnShot/qvorl%03d.bmp' "$shots")
  shots=$((shots + 1))
  demo_shot "$frame"
  if [ -n "${QV_TEST_SHOT:-}" ]; then mkdir -p "$QV_TEST_SHOT" && cp "$frame" "$QV_TEST_SHOT/$1.bmp"; fi
}

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  # show_area AREA: the demo shows AREA with its party, and its clock runs.
  show_area() {
    game_start "$demo" demo.out demo.err "$1"
    game_wait_log "Area demo: showing $1" demo.err "the demo did not show its area"
    game_wait_log "Area demo: party " demo.err "no party was formed"
    game_wait_log "Area demo: the world runs" demo.err "the area's clock never started"
  }
  # until_bare NAME CHECK: pictures NAME until CHECK finds the spot bare
  # floor, for as long as a step of the game may take.
  until_bare() {
    local deadline=$((SECONDS + ${GAME_WAIT:-300}))
    until shot "$1"; [ "$("$2")" -lt 12 ]; do
      [ "$SECONDS" -lt "$deadline" ] || return 1
      sleep 0.2
    done
  }
  show_area AR0140
  shot standing
  # Where his body stands (his feet at 400, 400; low enough that it shows
  # him bent under a blow too), beside floor two tiles to the west, the
  # picture shows him; he walks north to the middle of the view, and once
  # he has left the spot it is bare floor, while he is still on his way.
  start() { bmp_differing "$frame" 390 360 20 16 262 360 20; }
  [ "$(start)" -ge 60 ] || { echo "FAIL: the farmer is not at 400,400 in $frame"; exit 1; }
  demo_key O "Area demo: queue " 1 "O gave the party no order"
  until_bare walking start || { echo "FAIL: the farmer never left 400,400 in $frame"; exit 1; }
  game_stop demo.err
  # The next game numbers its pictures from the first again.
  mv demo.err walk.err
  rm -rf ScrnShot
  shots=0
  show_area AR0140
  # The blow leaves him on his feet at his place. Both blows come at once:
  # the quartermaster, a few seconds after the party is formed, starts a
  # talk, which holds the game.
  demo_key H "Area demo: Farmer takes a blow" 1 "H dealt the farmer no blow"
  game_wait_log "Area demo: Farmer hit points " demo.err "the blow did not hurt the farmer"
  shot struck
  [ "$(start)" -ge 60 ] || { echo "FAIL: the struck farmer is not at 400,400 in $frame"; exit 1; }
  demo_key X "Area demo: Farmer takes a crushing blow" 1 "X dealt the farmer no blow"
  game_wait_log "Area demo: Farmer dies" demo.err "the farmer did not die"
  game_wait_log "Area demo: Farmer falls in its death sequence" demo.err "the farmer did not fall in its death sequence"
  until_bare fallen start || { echo "FAIL: the dead farmer still stands at 400,400 in $frame"; exit 1; }
  game_stop demo.err
  if [ -n "${QV_TEST_SHOT:-}" ]; then cp walk.err demo.err "$QV_TEST_SHOT/"; fi
  grep "Area demo: Farmer \|Area demo: order" demo.err | head -30
  echo "area townsfolk ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
