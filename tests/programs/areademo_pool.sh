#!/usr/bin/env bash
# The pool of AR0300 (its cells 6,4 and 7,4, the area's points 384,256 to
# 512,320) stays water: pictures of the area demo's frames taken over more
# than two seconds of the game's updates show the pool's pixels alike in
# each, and blue, as water is, rather than alternating with the grass.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

POOL=(392 262 112 52)   # inside the two cells, clear of their edges
SPAN=40                 # updates the pictures must cover

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  export QV_DEMO_FRAMES=1
  demo_start_in AR0300
  game_wait_log "World screen: a frame of AR0300 is drawn" demo.err "the demo drew no frame of AR0300"
  # pictured_at N: the update at which the demo's screenshot number N was
  # taken (the frame the demo says it pictured).
  pictured_at() {
    grep "^Area demo: frame [0-9]* at update [0-9]*, pictured$" demo.err | sed -n "$(($1 + 1))s/.* update \([0-9]*\),.*/\1/p"
  }
  keep_shots() { [ -z "${QV_TEST_SHOT:-}" ] || { mkdir -p "$QV_TEST_SHOT" && cp ScrnShot/*.bmp "$QV_TEST_SHOT/"; }; }
  n=0
  first_update=""
  last_update=-1000
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while :; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the pictures did not cover $SPAN updates"; game_log demo.err; exit 1; }
    shot=$(printf 'ScrnShot/qvorl%03d.bmp' "$n")
    demo_shot "$shot"
    game_wait_log "pictured$" demo.err "the demo did not say which frame it pictured"
    until at=$(pictured_at "$n") && [ -n "$at" ]; do sleep 0.1; done
    n=$((n + 1))
    [ -n "$first_update" ] || first_update="$at"
    # Pictures one update apart say little of an alternation: the next is
    # taken once the game has moved on by a few.
    [ $((at - last_update)) -ge 3 ] || continue
    last_update="$at"
    blue=$(bmp_pixels "$shot" "${POOL[@]}" 'b > r + 8 && b >= g')
    [ "$blue" -ge $((POOL[2] * POOL[3] * 9 / 10)) ] ||
      { echo "FAIL: the pool in $shot (update $at) is not water: $blue of $((POOL[2] * POOL[3])) pixels blue"; keep_shots; game_log demo.err; exit 1; }
    if [ -z "${base:-}" ]; then
      base="$shot"
    else
      differ=$(compare -metric AE -extract "${POOL[2]}x${POOL[3]}+${POOL[0]}+${POOL[1]}" "$base" "$shot" null: 2>&1 || true)
      [ "${differ%% *}" = 0 ] ||
        { echo "FAIL: the pool's pixels in $shot (update $at) differ from $base in ${differ%% *} places"; keep_shots; game_log demo.err; exit 1; }
    fi
    [ $((at - first_update)) -lt "$SPAN" ] || break
  done
  keep_shots
  echo "the pool was water in each picture from update $first_update to $last_update"
  game_stop demo.err
  echo "pool ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
