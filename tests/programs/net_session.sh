#!/usr/bin/env bash
# Sessions between processes, each running the engine's network object and
# network thread (qv_netpeer): one hosts, another lists the session within
# 3 seconds and joins, messages go both ways; a wrong password gives its
# error; a session closed to joins and a full one (a seventh player) refuse
# the joiner; a clean leave and a dropped peer give the host different
# notices; the host's death is the session's loss to those left.
set -euo pipefail
build="$1"
source="$2"
peer="$build/qv_netpeer"
: "${LSAN_OPTIONS:=suppressions=$source/tests/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
peers_wait=20
. "$(dirname "$0")/lib/peers.sh"
peers_setup /tmp/qvnetXXXXXX
cd "$work"

# start NAME PORT: a peer reading commands from a pipe of its own.
start() { peer_start "$1" "$peer" --port "$2"; }
sanitizers_quiet() {
  if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$1.err"; then
    cat "$1.err"; fail "sanitizer report from $1"
  fi
}

# The host, on a port no other test holds.
port=0
for _ in $(seq 1 30); do
  try=$(( 20000 + RANDOM % 12000 ))
  start hal "$try"
  say hal "host Keep Hal sesame"
  wait_for hal "hosted|host failed"
  if grep -q "^hosted" hal.out; then port=$try; break; fi
  quit hal
  rm -f hal.in hal.out hal.err
done
[ "$port" -ne 0 ] || fail "no port to host on"

# Listed within 3 seconds and joined; messages both ways.
start ann "$port"
say ann enum
wait_for ann "^found "
read -r _ count ms < <(grep "^found " ann.out)
[ "$count" = 1 ] || fail "ann found $count sessions"
[ "$ms" -lt 3000 ] || fail "listing took $ms ms"
say ann "join 0 Ann sesame"
wait_for ann "^joined"
wait_for hal "^player added Ann"
wait_for ann "^player added Hal"
say hal visible
say ann visible
say ann "send Hal 5000"
wait_for hal "^message from Ann 5000 ok"
say hal "send Ann 300"
wait_for ann "^message from Hal 300 ok"

# A wrong password.
start bob "$port"
say bob enum
wait_for bob "^found 1"
say bob "join 0 Bob guess"
wait_for bob "^join error 4"

# A session closed to joins refuses a joiner that listed it open.
start cid "$port"
say cid enum
wait_for cid "^found 1"
say hal "listen 0"
wait_for hal "^listening 0"
say cid "join 0 Cid sesame"
wait_for cid "^join error 3"
say hal "listen 1"
wait_for hal "^listening 1"
say cid "join 0 Cid sesame"
wait_for cid "^joined"
# Cid plays: it says a word of the game.
wait_for cid "^player added Hal"
say cid visible
say cid "send Hal 10"
wait_for cid "^sent"

# Six players fill the session: a seventh that listed it before is refused.
for name in dee eve; do
  start "$name" "$port"
  say "$name" enum
  wait_for "$name" "^found 1"
  say "$name" "join 0 ${name^} sesame"
  wait_for "$name" "^joined"
done
say bob enum
wait_for bob "^found 1 " 10
start fay "$port"
say fay enum
wait_for fay "^found 1"
say fay "join 0 Fay sesame"
wait_for fay "^joined"
wait_for hal "^player added Fay"
say bob "join 0 Bob sesame"
wait_for bob "^join error 3"
grep -q "^player added Bob" hal.out && fail "a seventh player was added"
quit bob

# A clean leave: the host says the player left.
say ann leave
wait_for ann "^left session"
wait_for hal "^notice Ann: left"
quit ann

# A dropped peer that had played: the host says it was dropped once it has
# been silent for 25 seconds, and never that it left. (A peer that never
# said a word of the game gives its seat up within seconds.)
kill -9 "${pids[cid]}"
unset "pids[cid]"
wait_for hal "^notice Cid: was dropped" 60
grep -q "^notice Cid: left" hal.out && fail "the dropped peer was taken for one that left"

# The host's death: the session is lost to those left.
kill -9 "${pids[hal]}"
unset "pids[hal]"
for name in dee eve fay; do
  wait_for "$name" "^session lost" 30
done
for name in dee eve fay; do quit "$name"; done
echo "sessions ok"
