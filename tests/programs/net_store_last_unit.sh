#!/usr/bin/env bash
# Two players take the last unit of one bag at the same moment, on loopback:
# the host's member and the guest's each carry the sample bag QBAG and open
# it; the guest's member holds a potion already. The host takes in nothing
# for a while; the guest takes the bag's last unit, two potions, which join
# its potion, and the host takes it too, before the guest's purchase reaches
# it. Once the host takes in again it finds no unit left for the guest's
# purchase: the guest's machine gives the two potions back out of its stack,
# so that the unit is sold once, the host's member holding it, the guest's
# member its one potion and the bag none; a bag's units cost nothing, and no
# gold changes hands.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvlastunitXXXXXX

# potions NAME ID: the potions the creature's backpack holds on that machine,
# its stacks added up.
potions() {
  local n sum=0 k
  n=$(count "$1" "^items $2( |$)")
  say "$1" "items $2"
  wait_count "$1" "^items $2( |$)" $((n + 1))
  for k in $({ last "$1" "^items $2( |$)" | grep -o -E " (1[89]|2[0-9]|3[0-3]):QPOTIONx[0-9]+" || true; } |
    sed 's/.*x//'); do
    sum=$((sum + k))
  done
  echo "$sum"
}
# held NAME ID N: until the creature holds N potions as that machine knows it.
held() {
  local n=""
  for _ in $(seq 1 $((peers_wait * 2))); do
    n=$(potions "$1" "$2")
    [ "$n" = "$3" ] && return 0
    sleep 0.5
  done
  fail "$1: creature $2 holds $n potions, not $3"
}

game_host hal Hal
start ann
wait_for ann "^screen "
guest_joins
in_play hal ann

# Two members, each with a bag; the second is the guest's.
say hal "creature QFIGHTER AR0100 400 300"
say hal "creature QFIGHTER AR0100 440 300"
wait_count hal "^creature [0-9]+ " 2
mine=$(creature_id hal 1)
theirs=$(creature_id hal 2)
for id in "$mine" "$theirs"; do
  say hal "party $id"
  wait_for hal "^party $id 1$"
  say hal "give $id QBAG"
  answers hal "items $id" ":QBAG"
done
say hal "give $theirs QPOTION"
held hal "$theirs" 1
say hal "hand $theirs Ann"
wait_for hal "^handed"
answers ann "owner $theirs" "^owner $theirs Ann$"
held ann "$theirs" 1

say hal "store $mine QBAG"
wait_for hal "^store QBAG open$"
say ann "store $theirs QBAG"
wait_for ann "^store QBAG (open|failed)$"
[ "$(last ann "^store QBAG ")" = "store QBAG open" ] || { grep -i -E "store|bag|QBAG|fetch" ../ann.err | tail -20; fail "the guest's bag did not open"; }
answers hal "stock QBAG QPOTION" "^stock QBAG QPOTION 1 held"

# At the same moment: each buys the last potion before it hears of the other.
gold_host=$(last hal "^gold ")
gold_guest=$(last ann "^gold ")
say hal mute
wait_for hal "^muted"
say ann "buy QPOTION"
wait_for ann "^buy QPOTION "
[ "$(last ann "^buy QPOTION ")" = "buy QPOTION 1 1" ] || fail "the guest's purchase did not join its potion"
held ann "$theirs" 3
say hal "buy QPOTION"
wait_for hal "^buy QPOTION "
[ "$(last hal "^buy QPOTION ")" = "buy QPOTION 0 1" ] || fail "the host did not take the potion"
say hal unmute

log_wait hal "Store QBAG: the last QPOTION was sold before player [0-9]+'s purchase came; it goes back for 0 gold"
held ann "$theirs" 1
held hal "$theirs" 1
held hal "$mine" 2
held ann "$mine" 2
answers hal "stock QBAG QPOTION" "^stock QBAG QPOTION 0 held"
[ "$(last hal "^gold ")" = "$gold_host" ] || fail "gold changed hands on the host: $(last hal "^gold ")"
[ "$(last ann "^gold ")" = "$gold_guest" ] || fail "gold changed hands on the guest: $(last ann "^gold ")"
echo "the last unit is sold once: the host's member holds it, the guest's gave it back out of its stack"
quit ann
quit hal
echo "last unit ok"
