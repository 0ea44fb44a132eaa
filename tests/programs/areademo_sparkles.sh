#!/usr/bin/env bash
# A spell missile that trails sparkles, as a player sees it: the fire caster
# of AR0300 sends a travel missile with a sparkle trail (its fireball's
# missile changed in a copy of the sample data) at the nearest of the
# party; sparkles come up behind it all along its way, from the caster's
# side of the room to the party's, and are drawn.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The missile: type 53, a travel missile trailing sparkles of colour 3.
sparkling() { sed -i 's/"projectile": 104/"projectile": 53/' "$1/spells/QFIREBAL.json"; }

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err AR0300
  game_wait_log "Area demo: showing AR0300" demo.err "the demo did not show its area"
  game_wait_log "Area demo: projectile 53 at " demo.err "no missile left the caster"
  game_wait_log "Area demo: sparkle at " demo.err "the missile trailed no sparkles"
  demo_shot ScrnShot/qvorl000.bmp
  game_wait_log "Area demo: projectile 53 gone at " demo.err "the missile never landed"
  start=$(grep -m1 "Area demo: projectile 53 at " demo.err | sed 's/.* at //')
  land=$(grep -m1 "Area demo: projectile 53 gone at " demo.err | sed 's/.* at //')
  # The sparkles of the flight (those logged between the launch and the
  # landing) lie along the way, and there are many of them.
  sparkles=$(sed -n '/Area demo: projectile 53 at /,/Area demo: projectile 53 gone at /p' demo.err |
    grep -o "Area demo: sparkle at [0-9-]*,[0-9-]*" | sed 's/.* at //')
  count=$(printf '%s\n' "$sparkles" | grep -c , || true)
  [ "$count" -ge 5 ] || { game_stop demo.err; echo "only $count sparkles along the flight"; exit 1; }
  lo=$(( ${start%,*} < ${land%,*} ? ${start%,*} : ${land%,*} ))
  hi=$(( ${start%,*} > ${land%,*} ? ${start%,*} : ${land%,*} ))
  while IFS=, read -r x _; do
    if [ "$x" -lt $((lo - 40)) ] || [ "$x" -gt $((hi + 40)) ]; then
      game_stop demo.err; echo "a sparkle at x $x, off the way from $start to $land"; exit 1
    fi
  done <<< "$sparkles"
  # The frame taken while they were up holds the room (the puffs, small
  # yellow points behind the caster, are for a look at it).
  [ "$(bmp_colours ScrnShot/qvorl000.bmp)" -gt 8 ] || { game_stop demo.err; echo "the frame is flat"; exit 1; }
  game_stop demo.err
  echo "area sparkles ok: $count along $start to $land"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800' sparkling
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
