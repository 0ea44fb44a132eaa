#!/usr/bin/env bash
# An item taken out of a ground pile in a session exists once, on both
# machines: two games on loopback start a session (lib/session.sh); AR0100's
# pile by the start holds a ring before its gold in this test's copy of the
# data. The host's member opens the pile's container panel and takes the
# ring into the backpack. The host, which controls the pile, empties the
# ring's slot and tells the guest the pile's slots; the member's inventory
# goes to the guest as well. Both logs then show the pile with its gold and
# no ring, and the member's backpack with the ring once. Both games end
# cleanly on a terminate request.
#
# The guest's player has no member of its own here, so only the host's
# taking is played; the guest sees its result.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"
. "$(dirname "$0")/lib/session.sh"
build="$1"
source="$2"

# At 800 x 600 the area's view starts at (64, 0) in the window; the
# container panel lies below it, from (64, 510).
PILE=(164 50)           # AR0100's ground pile at (100, 50); it stands at
                        # (103, 53) once laid on its search square
SLOT=(91 537)           # container panel, the pile's first slot (control 0)
DONE=(701 533)          # container panel, Done (control 51)

session_setup qvsesspile
data="$work/sources"
cp -r "$source/data" "$data"
session_ring_pile "$data"

session_start

# since NAME TEXT: the lines of the log of NAME past the mark made before
# the take that hold TEXT.
declare -A mark
since() { tail -n +$((${mark[$1]} + 1)) "$work/$1/game.err" | grep -- "$2" || true; }
# rings LINES: how often LINES name the ring.
rings() { grep -o "QRING" <<< "$1" | wc -l; }
# wait_since NAME TEXT WHAT: waits until a line past the mark holds TEXT.
wait_since() {
  local deadline=$((SECONDS + ${GAME_WAIT:-90}))
  until [ -n "$(since "$1" "$2")" ]; do
    alive "$1" "$3"
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: $3 did not show within ${GAME_WAIT:-90} s"
    sleep 0.2
  done
}

# The member walks from its start in the lower room: a click on the pile
# goes again only after a while without the panel (in a session each click
# also gives the pile a free slot at its end).
deadline=$((SECONDS + 3 * ${GAME_WAIT:-90}))
until [ "$(log_count host "Container panel: opened on container [0-9]*, kind 4")" -ge 1 ]; do
  alive host "the pile's panel"
  [ "$SECONDS" -lt "$deadline" ] || fail "host: the pile's panel did not open"
  DISPLAY="${displays[host]}" "$build/tests/qv_xclick" Quorvel "${PILE[@]}" || true
  for _ in $(seq 1 80); do
    [ "$(log_count host "Container panel: opened on container [0-9]*, kind 4")" -ge 1 ] && break
    sleep 0.25
  done
done
echo "the pile's panel opened on the host"
sleep 1
shot host pile.png
for side in host guest; do mark[$side]=$(wc -l < "$work/$side/game.err"); done
clicks host "Container panel: QRING into the backpack" 1 "the ring taken from its slot" "${SLOT[@]}"
echo "the host's member took the ring"
# The pile stands at (103, 53) once laid on its search square.
wait_since host "Container at 103,53 changed here: holds MISC07 x25$" "the host's pile change"
wait_since guest "Container at 103,53 sent by its controller: holds MISC07 x25$" "the guest's pile change"
wait_since host "Inventory of .* sent to the other players: the backpack holds" "the host's backpack"
wait_since guest "Inventory of .* taken from its controller: the backpack holds" "the guest's backpack"
# Time for a ring sent back into the pile to show.
sleep 3
shot host taken.png
shot guest taken.png
for side in host guest; do
  # From the pile's first state without the ring on (a free slot's news
  # from the clicks before may still come in just before it).
  piles=$(since "$side" "Container at 103,53 " | sed -n '/holds MISC07 x25$/,$p')
  backpack=$(since "$side" "Inventory of .*: the backpack holds" | tail -n 1)
  echo "$side: $(tail -n 1 <<< "$piles"); $backpack"
  [ "$(rings "$piles")" -eq 0 ] || fail "$side: the pile holds the ring again: $piles"
  grep -q "holds MISC07 x25$" <<< "$(tail -n 1 <<< "$piles")" || fail "$side: the pile lost its gold: $piles"
  [ "$(rings "$backpack")" -eq 1 ] || fail "$side: the backpack holds the ring $(rings "$backpack") times: $backpack"
done
clicks host "Container panel: closed" 1 "the panel's Done" "${DONE[@]}"
stop guest
stop host
echo "session container ok"
