#!/usr/bin/env bash
# A farmer seen as a player sees one. In AR0140 he stands among the party
# the area demo forms from the area's creatures, and walks when the party is
# ordered to the middle of the view. In a copy of the sample data AR0100's
# wolf wears his figure (his animation and colours) and stands without its
# scripts in the open ground of the party's room: sent against it, the
# party's blades strike it and it falls in its death sequence. Pictures are
# written while he stands, walks, is struck and lies dead; QV_TEST_SHOT
# names a folder that keeps them.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

dressed_as_farmer() {
  local wolf
  demo_wolf_in_open "$1"
  wolf=$(sed -n 's/.*"name": "Wolf_Alpha".*"file": "\([A-Z0-9_]*\)".*/\1/p' "$1/areas/AR0100.json")
  [ -n "$wolf" ] && [ -f "$1/creatures/$wolf.json" ] || { echo "the wolf's file is not named in AR0100"; exit 1; }
  python3 - "$1/creatures/QFARMER.json" "$1/creatures/$wolf.json" <<'PY'
import json, sys
farmer = json.load(open(sys.argv[1]))
wolf = json.load(open(sys.argv[2]))
wolf["animation"] = farmer["animation"]
wolf["colors"] = farmer["colors"]
json.dump(wolf, open(sys.argv[2], "w"))
PY
}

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
  # Where his chest stands (his feet at 400, 400), beside floor two tiles to
  # the west, the picture shows him; he walks north to the middle of the
  # view, and once he has left the spot it is bare floor, while he is still
  # on his way.
  start() { bmp_differing "$frame" 390 352 20 16 262 352 20; }
  [ "$(start)" -ge 60 ] || { echo "the farmer is not at 400,400 in $frame"; exit 1; }
  demo_key O "Area demo: queue " 1 "O gave the party no order"
  until_bare walking start || { echo "the farmer never left 400,400 in $frame"; exit 1; }
  game_stop demo.err
  # The next game numbers its pictures from the first again.
  mv demo.err walk.err
  rm -rf ScrnShot
  shots=0
  show_area AR0100
  # Without the panels the view fills the window from the area's corner, so
  # the farmer's feet (450, 400) are there; a creature is picked by the
  # ground round its feet, and the click goes there. A click before the
  # party has seen him sends it walking there instead: the click goes again
  # until a blow strikes him.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Area demo: Wolf hit sound " demo.err; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "no blow struck the farmer"; game_log demo.err; exit 1; }
    "$xclick" "Quorvel area demo" 450 398 || true
    log_within "Area demo: Wolf hit sound " 1 10 demo.err && break
  done
  shot struck
  # Where his chest stands, beside floor a tile to the east (the tiles' lines
  # fall alike in both), the picture shows him; once he lies on the ground it
  # is bare floor again. The log names him by the wolf's name he keeps.
  chest() { bmp_differing "$frame" 440 352 20 16 504 352 20; }
  [ "$(chest)" -ge 60 ] || { echo "the struck farmer's chest is not at 450,360 in $frame"; exit 1; }
  game_wait_log "Area demo: Wolf dies" demo.err "the farmer did not die"
  game_wait_log "Area demo: Wolf falls in its death sequence" demo.err "the farmer did not fall in its death sequence"
  until_bare fallen chest || { echo "the dead farmer still stands at 450,360 in $frame"; exit 1; }
  game_stop demo.err
  if [ -n "${QV_TEST_SHOT:-}" ]; then cp walk.err demo.err "$QV_TEST_SHOT/"; fi
  grep "Area demo: Wolf \|Area demo: order" demo.err | head -30
  echo "area townsfolk ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800' dressed_as_farmer
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
