#!/usr/bin/env bash
# A hosting game process (qv_gamepeer) reports its session to a stand-in
# master server (qv_testmaster) on loopback: heartbeats naming the query
# port and the game, answers to "basic", "status", a challenge (checked by
# the master's own computation) and "echo", nothing for unknown keys, a
# marked heartbeat when the listening state changes and when the session
# closes. A second host whose query port is taken and a third whose master
# server cannot be found host all the same, without reporting.
set -euo pipefail
build="$1"
source="$2"
peer="$build/qv_gamepeer"
master="$build/qv_testmaster"
secret="Zq81Xo"
peers_dir=..
. "$(dirname "$0")/lib/peers.sh"
game_peers_setup "$source" "$build" /tmp/qvmmXXXXXX

# start NAME PROGRAM [options]: a process reading commands from a pipe of its own.
start() { peer_start "$@"; }

start master "$master" --secret "$secret"
wait_for master "^master [0-9]+$"
mport=$(grep -m1 '^master ' ../master.out | cut -d' ' -f2)

# settings SESSIONPORT QUERYPORT SERVER: the ini the next host reads.
settings() {
  { cat ../Quorvel.base
    printf '\n[Multiplayer]\nPort=%d\n' "$1"
    printf '[Matchmaker]\nEnabled=1\nPort=%d\nMaster Server=%s\nMaster Server Port=%d\nSecret=%s\n' \
      "$2" "$3" "$mport" "$secret"
  } > Quorvel.ini
}

# The reporting host, on ports no other test holds.
qport=0
for _ in $(seq 1 30); do
  port=$(( 20000 + RANDOM % 12000 ))
  qport=$(( 20000 + RANDOM % 12000 ))
  [ "$port" -ne "$qport" ] || continue
  settings "$port" "$qport" 127.0.0.1
  start hal "$peer" --window
  say hal "host Keep Hal"
  wait_for hal "^matchmaking [01]$|^host failed"
  grep -q "^matchmaking 1$" ../hal.out && break
  quit hal
  rm -f ../hal.in ../hal.out ../hal.err
  qport=0
done
[ "$qport" -ne 0 ] || fail "no ports to host and report on"

# The first heartbeat comes at once and names the query port and the game.
wait_for master '^heartbeat [0-9]+ \\heartbeat\\'"$qport"'\\gamename\\qvrvoskem\\<LF>$'

say master 'query '"$qport"' \basic\'
wait_for master '^answer \\gamename\\qvrvoskem\\gamever\\[^\\]*\\location\\US\\final\\\\queryid\\1\.1<LF>$'
say master 'query '"$qport"' \status\'
wait_for master '^answer \\player_0\\No Game Loaded\\final\\\\queryid\\2\.4<LF>$'
wait_for master '^answer \\gamename\\qvrvoskem\\.*\\queryid\\2\.1<LF>$'
wait_for master '^answer \\hostname\\Keep\\hostport\\5123\\.*\\numplayers\\1\\.*\\gamemode\\openplaying\\queryid\\2\.2<LF>$'
wait_for master '^answer \\PasswordProtection\\0\\.*\\queryid\\2\.3<LF>$'
say master 'query '"$qport"' \secure\ABCDEF\basic\'
wait_for master '^validate (ok|bad)$'
never master '^validate bad'
wait_for master '^answer \\gamename\\.*\\validate\\[A-Za-z0-9+/]{8}\\final\\\\queryid\\3\.1<LF>$'
say master 'query '"$qport"' \echo\x'
wait_for master '^answer \\echo\\x\\final\\\\queryid\\4\.1<LF>$'

# Unknown keys get no answer but are counted: the next answer is number 6.
# The source has had its answers for now, so the query is sent again until
# one comes.
say master 'query '"$qport"' \gamename\qvrvoskem\hello\there\'
for _ in $(seq 1 60); do
  say master 'query '"$qport"' \basic\'
  grep -q '\\queryid\\6\.1<LF>$' ../master.out && break
  sleep 0.5
done
wait_for master '\\final\\\\queryid\\6\.1<LF>$'
grep -A1 -F '\echo\x\final' ../master.out | tail -n1 | grep -q -F '\queryid\6.1<LF>' ||
  fail "an answer to unknown keys"

# Saying again what holds sends nothing; a change sends one marked heartbeat.
say hal "listen 1"
say hal "listen 0"
wait_for master '^heartbeat [0-9]+ \\heartbeat\\'"$qport"'\\gamename\\qvrvoskem\\statechanged\\<LF>$'
[ "$(count master 'statechanged')" -eq 1 ] || fail "a heartbeat for no change"

# A second host whose query port is taken: it hosts, without reporting.
settings $(( port + 1 )) "$qport" 127.0.0.1
start ann "$peer" --window
say ann "host Other Ann"
wait_for ann "^matchmaking 0$"
say ann status
wait_for ann "^status host 0 local 0"

# A third whose master server cannot be found: the same, once the lookup
# has been waited out.
settings $(( port + 2 )) $(( qport + 1 )) "no such host!"
start bob "$peer" --window
say bob "host Third Bob"
wait_for bob "^matchmaking 0$"

# The reporting session closes: a last marked heartbeat, then no answers.
say hal leave
wait_for hal "^session closed"
for _ in $(seq 1 100); do
  [ "$(count master 'statechanged')" -ge 2 ] && break
  sleep 0.1
done
[ "$(count master 'statechanged')" -eq 2 ] || fail "no marked heartbeat at the close"

quit ann
quit bob
quit hal
quit master
echo "matchmaking: ok"
