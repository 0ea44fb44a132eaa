#!/usr/bin/env bash
# A flood of joins that never play (qv_hostilepeer "ghosts": join, create a
# player, close at once) against a host with an honest guest: each ghost's
# seat is freed within seconds, so an honest join in the middle of the flood
# is seated within 5 seconds, the guest stays, the seats are the players'
# again once it ends, and the host's log does not grow with each ghost. A
# minute of joins that say one word of the game before they close
# ("speakers") is no different: an honest join is seated, the host's log
# grows by at most 20 lines and its memory by less than 5 MB, and the guest's
# log by at most 20 lines. Then, while a game runs, a join that never
# becomes ready sends everybody to the party formation; the host drops it
# after its join time-out (20 seconds here), and every game goes back to the
# world screen by itself.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvjoinsXXXXXX

start() {
  if [ "$1" = hal ]; then peer_start "$1" "$peer" "${@:2}" --jointimeout 20; else peer_start "$1" "$peer" "${@:2}"; fi
}

# The sanitizer build keeps freed memory back for a while; what the host's
# memory is measured for is what it holds.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0" host hal Hal
start ann
say ann "join Ann"
wait_for ann "^joined"
wait_for hal "^player Ann joined"
wait_for ann "^player Hal joined"
say hal ready
wait_for hal "^ready"
ready_again ann

# rss: the host's resident memory in kB.
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/${pids[hal]}/status"; }
# ms: the clock in milliseconds.
ms() { local t=${EPOCHREALTIME/./}; echo $((t / 1000)); }
# honest_join NAME PLAYER: a fresh player joins during a flood and is seated
# within 5 seconds of asking. A join that finds every seat held by ghosts
# whose connections have not gone yet is refused at once; the player asks
# again, as a player does, and must be seated within the same 5 seconds.
# The clock starts once the player's game answers, so that how long a loaded
# machine takes to start a game is not counted as the join's.
honest_join() {
  local joining="" took
  while :; do
    start "$1"
    say "$1" status
    wait_for "$1" "^status" 60
    [ -n "$joining" ] || joining=$(ms)
    say "$1" "join $2"
    wait_for "$1" "^joined|^join failed" 60
    grep -q "^joined" "../$1.out" && break
    [ $(($(ms) - joining)) -lt 5000 ] || fail "the honest join of $2 was refused during the flood"
    quit "$1"
    rm -f "../$1.in" "../$1.out" "../$1.err"
  done
  took=$(($(ms) - joining))
  [ "$took" -le 5000 ] || fail "the honest join of $2 took $took ms"
  wait_for hal "^player $2 joined" 10
  wait_for "$1" "^player Hal joined"
}

peer_start ghost "$build/qv_hostilepeer"
say ghost "ghosts $port 300"
# The flood has filled the free seats at least once.
wait_count hal "^player Ghost[0-9]+ joined" 4 60
honest_join eve Eve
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

# A minute of joins that each say one word of the game and close: a seat
# that is not yet in the game goes with its connection, so an honest join
# in the middle of it is seated, and the flood costs the host a few lines
# and little memory.
lines=$(wc -l < ../hal.err)
guest_lines=$(wc -l < ../ann.err)
memory=$(rss)
say ghost "speakers $port 60"
wait_count hal "^player Speaker[0-9]+ joined" 4 60
honest_join fay Fay
ready_again fay
wait_for ghost "^speakers [0-9]+" 120
grown=$(( $(rss) - memory ))
added=$(( $(wc -l < ../hal.err) - lines ))
echo "the speakers' minute: $(grep "^speakers" ../ghost.out), $added lines, $grown kB"
[ "$added" -le 20 ] || {
  tail -n +$((lines + 1)) ../hal.err | sed 's/[0-9][0-9]*/N/g' | sort | uniq -c | sort -rn | head -n 20
  fail "the speakers' minute added $added lines to the host's log"
}
[ "$grown" -lt 5120 ] || fail "the host's memory grew by $grown kB in the speakers' minute"
# Nor does the honest guest hear of each of them in its log.
guest_added=$(( $(wc -l < ../ann.err) - guest_lines ))
[ "$guest_added" -le 20 ] || {
  tail -n +$((guest_lines + 1)) ../ann.err | sed 's/[0-9][0-9]*/N/g' | sort | uniq -c | sort -rn | head -n 20
  fail "the speakers' minute added $guest_added lines to the guest's log"
}
quit fay
# The speakers' last seats go within seconds too.
freed=$((SECONDS + 30))
until [ "$(seats)" -eq 3 ] || [ "$SECONDS" -ge "$freed" ]; do sleep 0.2; done
[ "$(seats)" -eq 3 ] || fail "the seats are not the players' again: $(grep "^status" ../hal.out | tail -n 1)"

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
