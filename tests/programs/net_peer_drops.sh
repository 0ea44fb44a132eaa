#!/usr/bin/env bash
# Players whose process dies (kill -9) in the middle of something, on
# loopback against a host and an honest guest. A third player demands the
# host's shop, sends its purchase of a sword (the store's removal and the
# party's payment) and dies before it takes the host's answer to its
# demand: the host frees its seat and its hold on the shop, and the sword
# is sold and paid for once, in the shop's stock as the host keeps it after
# the hold is given back and in the gold of the host and the guest alike.
# A player who then joins gets in; its release of the shop, which only the
# guest holds open, is refused. It then controls a creature, sends the
# creature's crossing into another area and dies: the creature stands in
# one of the two areas, the host's again. A fourth player takes the session's
# dialog lock, as its conversation begins, and dies holding it: the host
# takes it back and may talk again. The guest plays on throughout, and a last
# join gets in.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvdropsXXXXXX

# joiner NAME PLAYER: a player that joins, is seen by the host and is ready,
# also to the guest, which takes nothing else from a player not ready.
joiner() {
  say "$1" "join $2"
  wait_for "$1" "^joined" 60
  wait_for hal "^player $2 joined"
  ready_again "$1"
  say "$1" status
  wait_for "$1" "^status "
  local line slot id
  line=$(last "$1" "^status ")
  slot=$(echo "$line" | cut -d' ' -f5)
  id=$(echo "$line" | grep -o -E " id[0-9]+" | sed -n "$((slot + 1))p" | tr -d ' id')
  answers ann status "^status .* ready( [0-9]+)* $id( [0-9]+)* id"
}
# dies NAME: the process is killed at once, its connection left to the
# system to close.
dies() {
  kill -9 "${pids[$1]}"
  wait "${pids[$1]}" 2>/dev/null || true
  unset "pids[$1]"
  exec {fds[$1]}>&-
}

host hal Hal
# The farmer of AR0100, and the area it crosses into, loaded on the host with
# a farmer of its own.
two_farmers
# Every process starts here, before anything is bought: a game process
# empties the temporary folder they share as it starts, and with it the
# host's copy of the shop.
for p in ann mal eve dan zed; do start $p; done
for p in ann mal eve dan zed; do wait_for $p "^screen "; done
guest_joins
say hal "gold 500"
wait_for hal "^gold 500$"
wait_for ann "^gold 500$"

# The purchase cut short. Mal no longer takes what comes in: the host's
# answer to its demand for the shop stays unread.
joiner mal Mal
answers hal "stock QSHOP QSWORD" "^stock QSHOP QSWORD 2 held 0$"
say mal "forge Hal RD d1014 tQSHOP"
answers hal "stock QSHOP QSWORD" "^stock QSHOP QSWORD 2 held 1$"
say mal mute
wait_for mal "^muted"
say mal "forge all C79 tQSHOP 0 0 0 tQSWORD 0 0 d1"
say mal "forge all C31 d-15 1 0"
wait_count mal "^forged" 3
# Both have reached the host and the guest (the payment came second); the
# answer to the demand is still waiting on Mal's side when it dies. A player
# sends each peer one frame at a time, the next once the last is
# acknowledged: a guest slower than the host to acknowledge the removal
# would not yet have been sent the payment, and would never get it.
wait_for hal "^gold 485$"
wait_for ann "^gold 485$"
dies mal
wait_for hal "^player Mal left"
wait_for ann "^player Mal left"
answers hal "stock QSHOP QSWORD" "held 0$"
units=$(last hal "^stock QSHOP QSWORD " | cut -d' ' -f4)
gold=$(last hal "^gold " | cut -d' ' -f2)
case "$units $gold" in
  "1 485") ;;
  *) fail "after the cut purchase the shop holds $units swords and the party $gold gold" ;;
esac
say ann "chat after the shop"
wait_for hal "^chat \[Ann\]:  after the shop$"
[ "$(last ann "^gold " | cut -d' ' -f2)" = "$gold" ] || fail "the guest's gold is not the host's $gold"
echo "purchase cut short: $units swords in stock, $gold gold"

# A release of a demand the player never made would free the copy the
# guest trades on: it is refused, the guest's own is taken.
joiner eve Eve
say ann "forge Hal RD d1014 tQSHOP"
answers hal "stock QSHOP QSWORD" "^stock QSHOP QSWORD 1 held 1$"
say eve "forge Hal C87 tQSHOP 0 0 0"
log_wait hal "Store release for QSHOP from player [0-9]+ refused: it holds no demand on that store"
answers hal "stock QSHOP QSWORD" "^stock QSHOP QSWORD 1 held 1$"
say ann "forge Hal C87 tQSHOP 0 0 0"
answers hal "stock QSHOP QSWORD" "^stock QSHOP QSWORD 1 held 0$"

# The crossing cut short.
say hal "hand $id Eve"
wait_for hal "^handed"
answers hal "owner $id" "^owner $id Eve$"
say eve mute
wait_for eve "^muted"
say eve "forge Hal C72 pEve d$id 6 tAR0200 d320 d320"
wait_for eve "^forged"
dies eve
wait_for hal "^player Eve left"
answers hal "owner $id" "^owner $id Hal$"
answers hal "where $id" "^where $id (AR0100 400 300|AR0200 320 320) hp 20 of 20$"
echo "crossing cut short: $(last hal "^where $id ")"

# A conversation cut short. The host's game runs from here, its world screen
# keeping the dialog lock; Dan takes the lock, as a conversation of its own
# begins, and dies holding it: the host takes the lock back and may talk.
joiner dan Dan
say hal game
wait_for hal "^screen party"
say hal formed
wait_for hal "^screen world"
answers hal play "^play 1$"
# Muted, Dan never answers the host's question whether it still talks.
say dan talk
say dan mute
wait_for dan "^muted"
wait_for dan "^talk 1$"
say hal talk
wait_for hal "^talk 3$"
dies dan
log_wait hal 'Session: lost the connection of player "Dan"'
# A player who spoke in the game keeps its seat a while after its connection
# is lost.
wait_for hal "^player Dan left" 60
answers hal talk "^talk 1$"
echo "conversation cut short: the host talks again"

# The guest plays on, and the seats are free again.
say hal "gold 10"
wait_for ann "^gold $((gold + 10))$"
joiner zed Zed
say ann "chat still here"
wait_for hal "^chat \[Ann\]:  still here$"
wait_for zed "^chat \[Ann\]:  still here$"
never hal "^player Ann left"
never ann "^session closed"
quit zed
quit hal
quit ann
echo "peer drops ok"
