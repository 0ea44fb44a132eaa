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
# The guest's player has no member of its own here: its taking is played in
# qvmain_session_guest.sh.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"
. "$(dirname "$0")/lib/session.sh"
build="$1"
source="$2"

session_setup qvsesspile
data="$work/sources"
cp -r "$source/data" "$data"
session_ring_pile "$data"

session_start

session_pile_take host guest
stop guest
stop host
echo "session container ok"
