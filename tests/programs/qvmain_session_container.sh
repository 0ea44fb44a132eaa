#!/usr/bin/env bash
# An item taken out of a ground pile in a session exists once, on both
# machines: two games on loopback start a session (lib/session.sh); the
# host's player puts a ring, made at the console line, into the pile by the
# start (session_ring_pile). The host's member opens the pile's container
# panel and takes the ring into the backpack. The host, which controls the
# pile, empties the ring's slot and tells the guest the pile's slots; the
# member's inventory goes to the guest as well. Both logs then show the pile
# with its gold and no ring, and the member's backpack with the ring once.
# Both games end cleanly on a terminate request.
#
# The guest's player has no member of its own here: its taking is played in
# qvmain_session_guest.sh.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

session_setup qvsesspile
# The host's player has the console: the ring comes through it.
SESSION_HOST_SETTINGS="$SESSION_CHEATS"

session_start
session_ring_pile

session_pile_take host guest
stop guest
stop host
echo "session container ok"
