#!/usr/bin/env bash
# Session messages between game processes (qv_gamepeer) on loopback: players
# get ready through the host's settings; chat goes to everybody, a whisper
# to one player only, a line typed alone stays local; the host grants Leader
# and a Leader's request changes the settings while another player's does
# not; the host's clock reaches the clients beyond five ticks; a player that
# does not signal is kicked by the timed wait, which meanwhile still answers
# a request; a Leader has a player kicked; a client with another frame rate
# is turned away; the end of the game reached on the host closes the
# session for everybody
# and plays the ending; a closed host saves its game and its lost clients
# do not.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvmsgXXXXXX

# start NAME [options]: a peer reading commands from a pipe of its own.

# A line typed outside a session stays here.
start ann
say ann "chat anyone?"
wait_for ann "^chat You talking to me\?"

host hal Hal
say ann "join Ann"
wait_for ann "^joined"
start bob
say bob "join Bob"
wait_for bob "^joined"
wait_for hal "^player Bob joined"
wait_for ann "^player Hal joined"
wait_for bob "^player Hal joined"

# Ready: the host first, then each player through the host's settings.
say hal ready
wait_for hal "^ready"
say ann ready
say bob ready
wait_for ann "^ready"
wait_for bob "^ready"

# Chat to everybody and a whisper.
say ann "chat hello all"
wait_for hal "^chat \[Ann\]:  hello all$"
wait_for bob "^chat \[Ann\]:  hello all$"
say ann "chat Bob: psst"
wait_for bob "^chat \[Ann->Bob\]:   psst$"
say ann "chat done"
wait_for hal "^chat \[Ann\]:  done$"
never hal "psst"

# Leader: Ann may change the settings, Bob may not.
say hal "grant Ann 6 1"
wait_for ann "^leader 1"
say ann "restrict 0"
wait_for hal "^restrict 0"
wait_for bob "^restrict 0"
say bob "restrict 1"
say bob "chat after"
wait_for hal "^chat \[Bob\]:  after$"
grep -q "^restrict 1" <(sed -n '/^restrict 0/,$p' ../hal.out) && fail "a request without Leader changed the settings"

# The host's clock: jumps beyond five ticks reach the clients.
say hal "time 1000 0"
wait_for ann "^clock 1000$"
say hal "time 1004 0"
say hal "time 1010 0"
wait_for ann "^clock 1010$"
never ann "^clock 1004$"

# A synchronisation everybody answers, then one that Bob misses: the timed
# wait kicks him once the client timeout has run out.
say hal "syncreq 1"
say hal "waitsync S 1"
wait_for hal "^synced"
say bob mute
wait_for bob "^muted"
say hal "syncreq 3"
say hal "waitsync S 3"
wait_count hal "^waiting" 2
say ann nightmare
wait_for ann "^nightmare 0"
[ "$(grep -c '^synced' ../hal.out)" -eq 1 ] || fail "the request was answered only after the wait"
wait_count hal "^synced" 2 30
wait_for hal "^player Bob left"
wait_for ann "^player Bob left"
say bob unmute
wait_for bob "^session closed"
quit bob

# A Leader has a player kicked: the host tells the others and the player
# leaves.
start fay
say fay "join Fay"
wait_for fay "^joined"
wait_for ann "^player Fay joined"
say ann "kick Fay"
wait_for fay "^session closed"
wait_for hal "^player Fay left"
wait_for ann "^player Fay left"
quit fay

# Another frame rate is turned away at once.
start cid --framerate 20
say cid "join Cid"
wait_for cid "^version mismatch 3 host 30 here 20"
wait_for cid "^session closed"
quit cid

# A game starts: the players who joined get their characters in a party
# formation, to which the host takes everybody.
say ann game
wait_for ann "^screen world"
say hal game
wait_for hal "^screen party"
wait_for ann "^screen party"
say hal formed
say ann formed
wait_for hal "^screen world"
wait_for ann "^screen world"

# The end of the game: the party reaches it on Ann's machine and on the
# host's, which ends it for everybody.
say ann endgame
say hal endgame
wait_for hal "^ending 1 1"
wait_for hal "^game ended"
wait_for hal "^session closed"
wait_for ann "^ending 1 1"
wait_for ann "^session closed"
wait_for ann "^game ended"
wait_for ann "^screen connection"
quit hal
quit ann
grep -q "Saving the game" ../ann.err && fail "a lost client saved"

# A host whose session closes saves; its client, which loses the session,
# does not.
rm -f ../*.in ../*.out ../*.err
host dee Dee
start eve
say eve "join Eve"
wait_for eve "^joined"
wait_for eve "^player Dee joined"
say dee ready
wait_for dee "^ready"
say eve ready
wait_for eve "^ready"
say eve game
wait_for eve "^game started"
say dee game
wait_for dee "^screen party"
say dee formed
wait_for eve "^game started"
say dee leave
wait_for dee "^session closed"
wait_for dee "^screen connection"
wait_for eve "^session closed" 30
wait_for eve "^screen connection"
quit dee
quit eve
grep -q "Saving the game" ../dee.err || fail "the host did not save"
grep -q "Saving the game" ../eve.err && fail "a lost client saved"
echo "messages ok"
