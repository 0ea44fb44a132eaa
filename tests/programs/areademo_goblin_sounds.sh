#!/usr/bin/env bash
# The goblin of AR0110, which does not strike back: the skeleton warrior
# beside it, made the party with the farmer (QV_DEMO_PARTY), is sent against
# it, and the mixer's log (QV_DEMO_SOUNDS, under SDL's "disk" audio output)
# shows the goblin's own sounds: it cries out when hit and dies and falls with
# its animation's sounds on channel 14. The farmer, nearer the ogre mage,
# takes the mage's spells.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  export QV_DEMO_PARTY=Farmer,Skeleton_Warrior
  demo_sounds_start_in AR0110
  # The goblin stands over its feet at 80,300; a click on it before the
  # party has seen it only walks the party there, so the clicks go on until
  # the goblin is hurt.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Creature Goblin_Axe: hurt" demo.err || [ "$SECONDS" -ge "$deadline" ]; do
    "$xclick" "Quorvel area demo" 80 292 || true
    log_within "Creature Goblin_Axe: hurt" 1 5 demo.err && break
  done
  grep -q "Creature Goblin_Axe: hurt" demo.err || { echo "FAIL: the clicks on the goblin never hurt it"; game_log demo.err; exit 1; }
  demo_heard 'MGO1DM' 14 "the goblin never cried out when hit"
  demo_heard 'MGO1DTH' 14 "the goblin's death was not heard"
  demo_heard 'MGO1FAL' 14 "the goblin's fall was not heard"
  screen_shot_kept goblin_down.png
  game_stop demo.err
  grep "^Sound: " demo.err | sort | uniq -c
  [ -s out.raw ] || { echo "FAIL: the disk output holds nothing"; exit 1; }
  echo "goblin sounds ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
