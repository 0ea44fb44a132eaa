#!/usr/bin/env bash
# A spell missile that trails sparkles, as a player sees it in the walled
# sample area AR0300 as it ships: the storm mage of the party sees the risen
# guard across the upper room and first sends its spark dart QSPARK (type
# 53, a travel missile trailing sparkles of colour 3) at it; sparkles come
# up behind the dart all along its way, from the mage's side of the room to
# the guard's, and are drawn.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_start_in AR0300 ".* .* .* " "the storm mage did not join the party"
  game_wait_log "Area demo: projectile 53 aimed at Tomb_Guard at " demo.err "no dart left the mage for the guard"
  game_wait_log "Area demo: sparkle at " demo.err "the dart trailed no sparkles"
  demo_shot ScrnShot/qvorl000.bmp
  game_wait_log "Area demo: projectile 53 gone at " demo.err "the dart never landed"
  start=$(grep -m1 "Area demo: projectile 53 at " demo.err | sed 's/.* at //')
  land=$(grep -m1 "Area demo: projectile 53 gone at " demo.err | sed 's/.* at //')
  # The sparkles of the flight (those logged between the launch and the
  # landing) in the band of the way, the upper room (the fire caster's
  # spells may trail their own across the lower room meanwhile), lie along
  # the way, and there are many of them.
  way=$(( (${start#*,} + ${land#*,}) / 2 ))
  sparkles=$(sed -n '/Area demo: projectile 53 at /,/Area demo: projectile 53 gone at /p' demo.err |
    grep -o "Area demo: sparkle at [0-9-]*,[0-9-]*" | sed 's/.* at //' |
    awk -F, -v way="$way" '$2 >= way - 80 && $2 <= way + 80' || true)
  count=$(printf '%s\n' "$sparkles" | grep -c , || true)
  [ "$count" -ge 5 ] || { game_stop demo.err; echo "FAIL: only $count sparkles along the flight"; exit 1; }
  lo=$(( ${start%,*} < ${land%,*} ? ${start%,*} : ${land%,*} ))
  hi=$(( ${start%,*} > ${land%,*} ? ${start%,*} : ${land%,*} ))
  while IFS=, read -r x _; do
    if [ "$x" -lt $((lo - 40)) ] || [ "$x" -gt $((hi + 40)) ]; then
      game_stop demo.err; echo "FAIL: a sparkle at x $x, off the way from $start to $land"; exit 1
    fi
  done <<< "$sparkles"
  # The frame taken while they were up holds the room (the sparkles, small
  # points behind the dart, are for a look at it).
  [ "$(bmp_colours ScrnShot/qvorl000.bmp)" -gt 8 ] || { game_stop demo.err; echo "FAIL: the frame is flat"; exit 1; }
  game_stop demo.err
  echo "area sparkles ok: $count along $start to $land"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
