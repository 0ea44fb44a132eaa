#!/usr/bin/env bash
# The footsteps of a walk in AR0100 come at the pace of the walker's
# animation, one in so many of its walking ticks, and not one for every
# search cell it crosses: the keeper, the party's member, walks through the
# door of its room and round the fence below to the square it was sent to,
# the mixer logging each sound it starts (QV_DEMO_SOUNDS); the keeper's
# ground is dirt all the way. Its animation steps once in five ticks and
# crosses a cell in two or three: a walk of N cells sounds well under N
# footsteps, and some.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  export QV_DEMO_WALK=136,390
  demo_sounds_start_in AR0100
  door_open() { grep "Area demo: door Door_South" demo.err | tail -n 1 | grep -q " open,"; }
  # open_door: clicks the door until it stands open; its script locks it
  # for a while, over and over, and a click on the open door would close
  # it again, so each click gets a few seconds.
  open_door() {
    for _ in $(seq 1 40); do
      door_open && return 0
      "$xclick" "$win" 310 224
      for _ in $(seq 1 50); do door_open && return 0; sleep 0.1; done
    done
    echo "FAIL: the door never opened"; game_log demo.err; exit 1
  }
  open_door
  game_wait_log "Area demo: walking" demo.err "no path reached the keeper"
  deadline=$((SECONDS + 240))
  until grep -q "Area demo: arrived at 136,390" demo.err; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the keeper never arrived"; game_log demo.err; exit 1; }
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the demo ended before the keeper arrived"; game_log demo.err; exit 1; }
    door_open || open_door
    sleep 0.5
  done
  game_stop demo.err
  # The demo counts the cells the keeper entered walking; the footsteps are
  # those of the walk, from its first path to its arrival (a party member's
  # channel is 18, a stranger's 19; nothing else walks in the room
  # meanwhile).
  walk=$(awk '/Area demo: walking/ { on = 1 } on { print } /Area demo: arrived at/ { exit }' demo.err)
  cells=$(grep -o "Area demo: arrived at 136,390 after [0-9]* cells" <<< "$walk" | grep -o "[0-9]* cells" | cut -d' ' -f1 || true)
  steps=$(grep -c "^Sound: FS_[A-Z0-9]* on channel 1[89]$" <<< "$walk" || true)
  echo "the keeper crossed $cells cells and sounded $steps footsteps"
  [ "${cells:-0}" -ge 8 ] || { echo "FAIL: the walk was too short to count: ${cells:-no} cells"; exit 1; }
  [ "$steps" -gt 0 ] || { echo "FAIL: the walk was silent"; exit 1; }
  # A step for every cell would give at least as many steps as cells; the
  # animation's pace gives about one for every two or three.
  [ $((5 * steps)) -le $((4 * cells)) ] ||
    { echo "FAIL: $steps footsteps over $cells cells: a step for every cell crossed"; grep "^Sound: \|member at" <<< "$walk"; exit 1; }
  echo "footsteps ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
