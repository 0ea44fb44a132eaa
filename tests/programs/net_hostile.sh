#!/usr/bin/env bash
# A host (qv_netpeer) against hostile peers on loopback (qv_hostilepeer,
# which writes the frames itself): connections that never join do not keep
# a player out; a kicked peer that stays connected frees its seat; a peer
# that floods the host while it waits at a synchronisation point is dropped
# and the host's memory stays bounded; a flood of malformed copies logs a
# few lines, not one a copy; the honest players stay throughout.
set -euo pipefail
build="$1"
source="$2"
: "${LSAN_OPTIONS:=suppressions=$source/tests/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
peers_wait=30
. "$(dirname "$0")/lib/peers.sh"
peers_setup /tmp/qvhostileXXXXXX
cd "$work"

honest() { peer_start "$1" "$build/qv_netpeer" --port "$port"; }
hostile() { peer_start "$1" "$build/qv_hostilepeer"; }
# join NAME PLAYER: an honest player lists the session and joins it.
join() {
  honest "$1"
  say "$1" enum
  wait_for "$1" "^found 1"
  say "$1" "join 0 $2"
}

port=0
for _ in $(seq 1 30); do
  port=$(( 20000 + RANDOM % 12000 ))
  honest hal
  say hal "host Keep Hal"
  wait_for hal "hosted|host failed"
  grep -q "^hosted" hal.out && break
  quit hal
  rm -f hal.in hal.out hal.err
  port=0
done
[ "$port" -ne 0 ] || fail "no port to host on"
join ann Ann
wait_for ann "^joined"

# Sixteen connections from one address that never speak: a join still goes
# through while they are held.
hostile idl
say idl "idle $port 16"
wait_for idl "^idle "
join cid Cid
wait_for cid "^joined"
wait_for hal "^player added Cid"

# Three hostile players fill the session; one more, which listed it before,
# is refused until the host kicks one of them, which stays connected.
honest dee
say dee enum
wait_for dee "^found 1"
for name in ga gb gc; do
  hostile "$name"
  say "$name" "join $port ${name^}"
  wait_for "$name" "^joined"
  wait_for hal "^player added ${name^}"
done
say dee "join 0 Dee"
wait_for dee "^join error 3"
say hal "kick Ga"
wait_for hal "^kicked"
say dee "join 0 Dee"
wait_for dee "^joined"
wait_for hal "^player added Dee"
# Hostile players send no keep-alives: the others go before the host would
# drop them for their silence, and the floods come from fresh ones.
say hal "kick Gb"
wait_count hal "^kicked" 2
say hal "kick Gc"
wait_count hal "^kicked" 3
hostile gd
say gd "join $port Gd"
wait_for gd "^joined"

# The host waits at a synchronisation point (takes no messages) while Gd
# sends 8 KB messages as fast as the host acknowledges them: Gb is dropped
# and the host holds a bounded amount for it (the sanitizer build keeps
# freed memory for a while: the bound is loose, the flood 48 MB).
say hal hold
wait_for hal "^held"
say hal memory
wait_for hal "^memory "
before=$(grep "^memory " hal.out | tail -1 | cut -d' ' -f2)
say gd "flood big 6000"
wait_for gd "^flooded " 120
wait_for hal "^player left Gd"
say hal memory
wait_count hal "^memory " 2
after=$(grep "^memory " hal.out | tail -1 | cut -d' ' -f2)
[ $(( after - before )) -lt 65536 ] || fail "the host grew from $before kB to $after kB"
say hal fetch
wait_for hal "^fetching"

# A flood of malformed copies (60 a frame, 3,000 frames): a few lines.
hostile ge
say ge "join $port Ge"
wait_for ge "^joined"
say ge "flood bad 3000"
wait_for ge "^flooded " 120
lines=$(grep -c "Network:" hal.err || true)
[ "$lines" -lt 20 ] || fail "the host logged $lines network lines: $(grep Network: hal.err | sort | uniq -c | sort -rn | head -5)"

# The honest players are still there and heard.
say ann visible
say cid visible
say dee visible
say hal visible
say ann "send Hal 300"
wait_for hal "^message from Ann 300 ok"
say cid "send Hal 200"
wait_for hal "^message from Cid 200 ok"
say dee "send Hal 100"
wait_for hal "^message from Dee 100 ok"
for name in idl ga gb gc gd ge ann cid dee hal; do quit "$name"; done
echo "hostile peers ok"
