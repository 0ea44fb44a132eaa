#!/usr/bin/env bash
# A hostile player (qv_gamepeer "mal") that controls a creature floods the
# host on loopback for a minute with what it may send: updates of its
# creature's place and hit points and of its inventory, and the empty slot
# past the items of the host's chest, beside which its creature stands. Each
# message runs, as the rules let it; a ring from nowhere for the chest, which
# nothing of Mal's holds, is refused first, and the chest never holds it. The
# lines they make the host write are the flooder's doing: one whole line of
# each kind for each thing, then a count a minute, so the minute adds at
# most 20 lines to the host's log. The creature ends where the last update
# put it, and the honest guest is still heard.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvupdatesXXXXXX

# The sanitizer build keeps freed memory back for a while; what the host's
# memory is measured for is what it holds.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0" host hal Hal
# rss: the host's resident memory in kB.
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/${pids[hal]}/status"; }
say hal "creature QFARMER AR0100 400 300"
wait_for hal "^creature [0-9]+ "
id=$(grep -E "^creature [0-9]+ " "$peers_dir/hal.out" | head -n 1 | cut -d' ' -f2)
say hal "container AR0100 Chest_North"
wait_for hal "^container AR0100 Chest_North [0-9]+ "
chest=$(grep -E "^container AR0100 Chest_North " "$peers_dir/hal.out" | head -n 1 | cut -d' ' -f4)
guest_and_third_join
ready_again mal
say hal "hand $id Mal"
wait_for hal "^handed"
where hal "$id" "AR0100 400 300 hp 20 of 20$"

# Each kind of message runs once before the flood: its first line is the
# one the host writes whole.
say mal "forge Hal C57 pMal d$id w10 d580 d120 w19 w20"
where hal "$id" "AR0100 580 120 hp 19 of 20$"
log_wait hal "Creature .*: put at 580,120, facing .*, as its controller has it"
log_wait hal "Creature .*: hit points 19 of 20, as its controller has them"
say mal "forge Hal C55 pMal d$id w1 10 w0 w10 4 tFIST w0 w0 w0 w0 d0"
answers hal "items $id" "^items $id 10:FIST$"
log_wait hal "Inventory of .* taken from its controller: the backpack holds nothing"
say mal "forge Hal C12 pHal d$chest w2 0 5 tQRING w0 w0 w0 w0 d0"
once hal "Message 'C' 12 from player slot 2 refused: it puts an item into a slot of a container of ours"
say mal "forge Hal C12 pHal d$chest w2 0 0 w0 w0 w0 w0 d0"
log_wait hal "Container at 600,80 changed here: holds "

# A minute of the same messages with other values each time.
lines=$(wc -l < ../hal.err)
memory=$(rss)
end=$((SECONDS + 60))
n=0
while [ "$SECONDS" -lt "$end" ]; do
  n=$((n + 1))
  x=$((560 + 40 * (n % 2)))
  say mal "forge Hal C57 pMal d$id w10 d$x d120 w$((1 + n % 20)) w20"
  if [ $((n % 2)) -eq 0 ]; then
    say mal "forge Hal C55 pMal d$id w1 10 w0 w10 4 tFIST w0 w0 w0 w0 d0"
  else
    say mal "forge Hal C55 pMal d$id w2 10 w0 w10 4 tFIST w0 w0 w0 w0 d0 w18 7 tQPOTION w0 w0 w0 w0 d0"
  fi
  say mal "forge Hal C12 pHal d$chest w2 0 0 w0 w0 w0 w0 d0"
  # Mal sends what it is told as fast as it takes its commands.
  [ $((n % 10)) -eq 0 ] && wait_count mal "^forged" $((4 + 3 * n - 30)) 60
done
# The last of them has run.
say mal "forge Hal C57 pMal d$id w10 d440 d300 w7 w20"
where hal "$id" "AR0100 440 300 hp 7 of 20$"
added=$(( $(wc -l < ../hal.err) - lines ))
grown=$(( $(rss) - memory ))
echo "a minute of $n rounds of updates added $added lines to the host's log and $grown kB to its memory"
[ "$added" -le 20 ] || { tail -n +$((lines + 1)) ../hal.err | sort | uniq -c | sort -rn | head -n 20; fail "the flood added $added lines to the host's log"; }
[ "$grown" -lt 5120 ] || fail "the host's memory grew by $grown kB in the minute of updates"
never hal "^player Mal left"
answers hal "container AR0100 Chest_North" " holds "
[ "$(last hal "^container AR0100 Chest_North " | grep -c QRING)" -eq 0 ] || fail "the ring from nowhere is in the chest"
say ann "chat still here"
wait_for hal "^chat \[Ann\]:  still here$"
quit hal
quit ann
quit mal
echo "hostile updates ok"
