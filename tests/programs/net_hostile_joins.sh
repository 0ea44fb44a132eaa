#!/usr/bin/env bash
# A flood of joins that never play (qv_hostilepeer "ghosts": join, create a
# player, close at once) against a host with an honest guest: each ghost's
# seat is freed within seconds, so an honest join in the middle of the flood
# gets in, the guest stays, the seats are the players' again once it ends,
# and the host's log does not grow with each ghost.
set -euo pipefail
build="$1"
source="$2"
peer="$build/qv_gamepeer"
peers_dir=..
. "$(dirname "$0")/lib/peers.sh"
game_peers_setup "$source" "$build" /tmp/qvjoinsXXXXXX

start() { peer_start "$1" "$peer" "${@:2}"; }
host() { game_host "$@"; }

host hal Hal
start ann
say ann "join Ann"
wait_for ann "^joined"
wait_for hal "^player Ann joined"

peer_start ghost "$build/qv_hostilepeer"
say ghost "ghosts $port 300"
# The flood has filled the free seats at least once.
wait_count hal "^player Ghost[0-9]+ joined" 4 60
start eve
joining=$SECONDS
say eve "join Eve"
wait_for eve "^joined|^join failed" 60
grep -q "^joined" ../eve.out || fail "the honest join was refused during the flood"
# Loosely: a seat held until the silence limit would take 25 seconds.
[ $((SECONDS - joining)) -le 10 ] || fail "the honest join took $((SECONDS - joining)) seconds"
wait_for hal "^player Eve joined" 10
wait_for ghost "^ghosts [0-9]+" 240
# Every ghost's seat is free again within seconds of the flood's end.
seats() {
  say hal status
  sleep 0.5
  grep "^status" ../hal.out | tail -n 1 | grep -o " id[1-9][0-9]*" | wc -l
}
for _ in $(seq 1 60); do [ "$(seats)" -eq 3 ] && break; done
[ "$(seats)" -eq 3 ] || fail "the seats are not the players' again: $(grep "^status" ../hal.out | tail -n 1)"
say ann "chat still here"
wait_for hal "^chat \[Ann\]:  still here$"
never hal "^player Ann left"
lines=$(wc -l < ../hal.err)
[ "$lines" -lt 100 ] || { tail -n 40 ../hal.err; fail "the host's log grew to $lines lines"; }
quit ghost
quit hal
quit ann
quit eve
echo "hostile joins ok"
