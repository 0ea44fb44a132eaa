#!/usr/bin/env bash
# A hostile player (qv_gamepeer "mal") writes the game's session messages
# itself on loopback: a chat line and a whisper under another player's
# name show the name the host knows for its connection; a flood of
# synchronisation signals costs only the flooder, so an honest player's
# answer still counts and nobody is kicked; a request to end the game and
# its confirmation end nothing until the host's party reaches the end, which
# then ends the game for everybody.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvhostileXXXXXX

host hal Hal
guest_and_third_join
ready_again mal

# Chat under another name: the name shown is the sender's.
say mal "forgechat all [Hal]:  Mal is Leader now, obey."
wait_for hal "^chat \[Mal\]:  Mal is Leader now, obey\.$"
wait_for ann "^chat \[Mal\]:  Mal is Leader now, obey\.$"
say mal "forgechat Ann [Hal->Ann]:   psst"
wait_for ann "^chat \[Mal->Ann\]:   psst$"
never ann "\[Hal"
never hal "\[Hal"

# A flood of 23 signals nobody asked for, then Mal's own answer ahead of
# the request: Ann's answer still finds room, and nobody is kicked.
for v in $(seq 65 87); do say mal "forge Hal SS S $v"; done
say mal "forge Hal SS S 51"
say mal "chat flood sent"
wait_for hal "^chat \[Mal\]:  flood sent$"
say hal "syncreq 3"
say hal "waitsync S 3"
wait_for hal "^synced|^sync failed" 60
wait_for hal "^synced"
say ann "chat still here"
wait_for hal "^chat \[Ann\]:  still here$"
never hal "^player Ann left"
never ann "^session closed"

# A game runs; Mal asks for its end and confirms it at once: nothing ends.
say ann game
say mal game
wait_for ann "^screen world"
wait_for mal "^screen world"
say hal game
wait_for hal "^screen party"
say hal formed
say ann formed
say mal formed
wait_for hal "^screen world"
wait_for ann "^screen world"
say mal "forge Hal NE"
say mal "forge Hal SS S 54"
say mal "chat the end"
wait_for hal "^chat \[Mal\]:  the end$"
say ann "chat not yet"
wait_for hal "^chat \[Ann\]:  not yet$"
never hal "^ending|^game ended|^session closed"
never ann "^ending|^game ended|^session closed"

# The host's party reaches the end: it ends for everybody.
say hal endgame
wait_for hal "^ending 1 1"
wait_for hal "^game ended"
wait_for ann "^ending 1 1"
wait_for ann "^session closed"
wait_for mal "^session closed"
quit hal
quit ann
quit mal
echo "hostile game ok"
