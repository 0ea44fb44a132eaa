#!/usr/bin/env bash
# A goblin in the wolf's place: the party goes against it in the open ground
# of AR0100 (its scripts are taken away, so it does not strike back), and
# the mixer's log (QV_DEMO_SOUNDS, under SDL's "disk" audio output) shows
# the goblin's own sounds: it cries out when hit and dies and falls with its
# animation's sounds on channel 14, and nothing of the wolf's is heard.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

goblin_in_the_open() {
  sed -i 's/"scripts": \["WOLFDEN", "QWOLFATK", /"scripts": ["", "", /;
    s/"name": "Wolf_Alpha", "at": \[560, 226\], "destination": \[560, 226\], "facing": 6, "file": "QALPHA"/"name": "Wolf_Alpha", "at": [450, 400], "destination": [450, 400], "facing": 6, "file": "QGOBLIN"/' \
    "$1/areas/AR0100.json"
  grep -q '"at": \[450, 400\], "destination": \[450, 400\], "facing": 6, "file": "QGOBLIN"' "$1/areas/AR0100.json" &&
    ! grep -q 'QWOLFATK' "$1/areas/AR0100.json" || { echo "the goblin was not put into the open"; exit 1; }
}

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_sounds_start_in AR0100
  # The goblin, smaller than the wolf, stands over its feet at 450,400; a
  # click on it before the party has seen it only walks the party there, so
  # the clicks go on until the goblin is hurt.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Creature Wolf_Alpha: hurt" demo.err || [ "$SECONDS" -ge "$deadline" ]; do
    "$xclick" "Quorvel area demo" 450 392 || true
    log_within "Creature Wolf_Alpha: hurt" 1 5 demo.err && break
  done
  grep -q "Creature Wolf_Alpha: hurt" demo.err || { echo "the clicks on the goblin never hurt it"; game_log demo.err; exit 1; }
  demo_heard 'MGO1DM' 14 "the goblin never cried out when hit"
  demo_heard 'MGO1DTH' 14 "the goblin's death was not heard"
  demo_heard 'MGO1FAL' 14 "the goblin's fall was not heard"
  game_stop demo.err
  grep "^Sound: " demo.err | sort | uniq -c
  wolf=$(grep -o "^Sound: MBER[A-Z0-9]* on channel 14$" demo.err || true)
  [ -z "$wolf" ] || { echo "the wolf's sounds were heard: $wolf"; exit 1; }
  [ -s out.raw ] || { echo "the disk output holds nothing"; exit 1; }
  echo "goblin sounds ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800' goblin_in_the_open
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
