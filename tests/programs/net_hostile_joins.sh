#!/usr/bin/env bash
# A flood of joins that never play (qv_hostilepeer "ghosts": join, create a
# player, close at once) against a host with an honest guest: each ghost's
# seat is freed within seconds, so an honest join in the middle of the flood
# gets in, the guest stays, the seats are the players' again once it ends,
# and the host's log does not grow with each ghost. Then, while a game runs,
# a join that never becomes ready sends everybody to the party
# formation; the host drops it after its join time-out (20 seconds here),
# and every game goes back to the world screen by itself.
set -euo pipefail
build="$1"
source="$2"
peer="$build/qv_gamepeer"
peers_dir=..
. "$(dirname "$0")/lib/peers.sh"
game_peers_setup "$source" "$build" /tmp/qvjoinsXXXXXX

start() {
  if [ "$1" = hal ]; then peer_start "$1" "$peer" "${@:2}" --jointimeout 20; else peer_start "$1" "$peer" "${@:2}"; fi
}
host() { game_host "$@"; }

host hal Hal
start ann
say ann "join Ann"
wait_for ann "^joined"
wait_for hal "^player Ann joined"
wait_for ann "^player Hal joined"
say hal ready
wait_for hal "^ready"
ready_again ann

peer_start ghost "$build/qv_hostilepeer"
say ghost "ghosts $port 300"
# The flood has filled the free seats at least once.
wait_count hal "^player Ghost[0-9]+ joined" 4 60
joining=$SECONDS
# A join may meet the moment a ghost holds the address's one seat on its way
# in, or find the session list empty in the flood: it is asked again, as a
# player would, by a fresh player.
for _ in 1 2 3; do
  start eve
  say eve "join Eve"
  wait_for eve "^joined|^join failed" 60
  grep -q "^joined" ../eve.out && break
  quit eve
  rm -f ../eve.in ../eve.out ../eve.err
done
[ -e ../eve.out ] && grep -q "^joined" ../eve.out || fail "the honest join was refused three times during the flood"
# Loosely: a seat held until the silence limit would take 25 seconds.
[ $((SECONDS - joining)) -le 15 ] || fail "the honest join took $((SECONDS - joining)) seconds"
wait_for hal "^player Eve joined" 10
wait_for eve "^player Hal joined"
ready_again eve
wait_for ghost "^ghosts [0-9]+" 240
# Every ghost's seat is free again within seconds of the flood's end.
seats() {
  local asked
  asked=$(count hal "^status")
  say hal status
  wait_count hal "^status" $((asked + 1))
  grep "^status" ../hal.out | tail -n 1 | grep -o " id[1-9][0-9]*" | wc -l
}
freed=$((SECONDS + 30))
until [ "$(seats)" -eq 3 ] || [ "$SECONDS" -ge "$freed" ]; do sleep 0.2; done
[ "$(seats)" -eq 3 ] || fail "the seats are not the players' again: $(grep "^status" ../hal.out | tail -n 1)"
say ann "chat still here"
wait_for hal "^chat \[Ann\]:  still here$"
never hal "^player Ann left"
lines=$(wc -l < ../hal.err)
[ "$lines" -lt 100 ] || { tail -n 40 ../hal.err; fail "the host's log grew to $lines lines"; }

# A game runs; the formation the earlier joins ask for is done at once.
say ann game
say eve game
wait_for ann "^screen world"
wait_for eve "^screen world"
say hal game
wait_for hal "^screen party"
wait_for ann "^screen party"
wait_for eve "^screen party"
for p in hal ann eve; do say "$p" formed; done
wait_for hal "^screen world"
wait_count ann "^screen world" 2
wait_count eve "^screen world" 2
worlds_hal=$(count hal "^screen world")
worlds_ann=$(count ann "^screen world")
parties_ann=$(count ann "^screen party")
# A join that never completes: everybody goes to the formation, the joiner
# never declares itself ready, is dropped, and the game comes back by itself.
start bob
say bob "join Bob"
wait_for bob "^joined"
wait_count hal "^screen party" 2
wait_count ann "^screen party" $((parties_ann + 1))
log_wait hal "Player Bob did not become ready within 20 seconds; it is dropped" 60
log_wait hal "the party formation is called off"
wait_count hal "^screen world" $((worlds_hal + 1))
wait_count ann "^screen world" $((worlds_ann + 1))
never hal "^player (Ann|Eve) left"
wait_for bob "^session closed"
quit ghost
quit hal
quit ann
quit eve
quit bob
echo "hostile joins ok"
