#!/usr/bin/env bash
# A script's synchronisation point holds every machine that reaches it until
# all players have answered the host. The host hands its messenger (QSYNC,
# whose script waits at such a point and then pays the party 7 gold) to the
# guest Ann; a third player, Mal, stops answering. Ann's messenger reaches
# its point: Ann asks the host, the host asks every player, and the
# messenger pays nothing while Mal is silent; once Mal answers, the host
# releases Ann and her messenger pays. Then a messenger of the host's own
# reaches its point while Mal is silent again, and pays once Mal has left.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvscriptsyncXXXXXX

# Silent players are removed only after a minute: Mal's silence below is
# shorter.
game_host hal Hal 60
guest_and_third_join
three_in_play
# Each machine's party gold before the messengers pay.
declare -A gold
for p in hal ann mal; do wait_for $p "^gold [0-9]+$"; gold[$p]=$(last $p "^gold " | cut -d' ' -f2); done
paid() { echo "^gold $((${gold[$1]} + $2))$"; }

# The farm and the messenger, handed to Ann as the party screen hands it.
area_loaded AR0100 hal ann mal
hand_over QSYNC
messenger=$handed
say hal play
wait_for hal "^play 1$"

# Mal falls silent; Ann's world screen shows the farm, and her messenger
# reaches its point: the host holds it for Mal (Ann is player slot 1).
say mal mute
answers ann "drawn AR0100" "^drawn AR0100 1$"
answers ann scriptsync "^scriptsync requested 1 passed 0 "
answers hal scriptsync "^scriptsync .* active 1 complete 0 askers 2$"
settled ann
settled hal
for p in hal ann; do never $p "$(paid $p 7)"; done
answers ann scriptsync "^scriptsync requested 1 passed 0 "

# Mal answers: the host releases Ann, and the messenger pays on every machine.
say mal unmute
for p in hal ann mal; do wait_for $p "$(paid $p 7)"; done
answers hal scriptsync "^scriptsync .* active 0 complete 0 askers 0$"
answers ann scriptsync "^scriptsync requested 0 passed 0 "

# The host's own messenger reaches its point while Mal is silent, and pays
# once Mal has left the session.
say mal mute
say hal "creature QSYNC AR0100 480 300"
wait_count hal "^creature [0-9]+ " 2
answers hal "drawn AR0100" "^drawn AR0100 1$"
answers hal scriptsync "^scriptsync .* active 1 complete 0 askers 0$"
settled hal
never hal "$(paid hal 14)"
say mal leave
wait_for hal "^player Mal left"
for p in hal ann; do wait_for $p "$(paid $p 14)"; done
answers hal scriptsync "^scriptsync .* active 0 complete 0 askers 0$"
for p in hal ann mal; do quit $p; done
echo "net script sync: ok"
