#!/usr/bin/env bash
# A game started on the sample area AR0100 takes the area's creatures as its
# party, all selected; O orders them to the middle of the view. With the
# clock running each member's queue begins with a short wait, then the walk
# to its own place in the formation, then the turn to the formation's way.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  demo_start_in AR0100
  members=$(grep -m1 "Area demo: party " demo.err | sed 's/.*Area demo: party //' | wc -w)
  [ "$members" -ge 2 ] || { echo "FAIL: the party has $members members, not a group"; game_log demo.err; exit 1; }
  # Only a running clock gives each member the short wait first.
  game_wait_log "Area demo: the world runs" demo.err "the area's clock never started"
  demo_key O "Area demo: queue " "$members" "O gave the party no order"
  game_stop demo.err
  queues=$(grep "Area demo: queue " demo.err | head -n "$members")
  echo "$queues"
  # wait (83), move (23), face (84), each to a point of its own.
  bad=$(grep -vc ': 83 23 84$' <<<"$queues" || true)
  [ "$bad" -eq 0 ] || { echo "FAIL: a queue is not wait, move, face"; exit 1; }
  points=$(sed 's/.* at \([-0-9]*,[-0-9]*\):.*/\1/' <<<"$queues" | sort -u | wc -l)
  [ "$points" -eq "$members" ] || { echo "FAIL: members share a formation point"; exit 1; }
  echo "area order ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
