#!/usr/bin/env bash
# A hostile player (qv_gamepeer "mal") writes requests itself on loopback
# against a host and an honest guest, each to the host and to the machine
# that controls what it names. The host's party has three farmers; the
# host hands the second to the guest and the third to Mal as the party
# screen does (each answers the host's offer and takes control), and Mal's
# farmer stands beside the host's. Neither Mal's request for control of the
# other farmers nor any of its requests for them (an item given, an item
# destroyed, actions queued, gold paid, damage and experience without a
# source, damage naming the farmer itself) changes a thing: standing beside
# a creature is no hand in what is done to it. The guest's blow from its
# farmer beside the host's is taken. Without the right to modify characters
# Mal's swaps in the guest's farmer's things are refused, but the item its
# inventory puts into its own farmer's backpack as it closes goes in. A
# biography comes only from the character's player, before being ready
# from nobody; the clock moves for nobody's forged request; without the
# right to talk Mal starts no conversation anywhere; and of a burst of rest
# requests from the guest the host takes the two that a client's limit and
# one resend can bring together. The farmers, their items and biographies,
# the clock and the purse stay as the honest players left them, each
# refusal is logged once for its cause and player, and the host writes at
# most twenty lines a minute for Mal, even in a minute that Mal's lines
# overfill.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvrequestsXXXXXX


game_host hal Hal
guest_and_third_join
# Not yet ready, Mal's biography for the guest's character is dropped.
say mal "forge Hal bc d5 tLIARS 1"
log_wait hal "Session message 'b' 'c' from player slot 2 dropped: the player is not ready yet"
ready_again mal
# The party is formed: play goes on in the world.
for p in hal ann mal; do say $p game; say $p formed; done
wait_for hal "^gold 0$"

# The area and its two farmers, which every machine knows.
# The guests load it at once from the host's copy, both writing that copy
# into the data folder they share with the host: the first load succeeds.
for p in hal ann mal; do say $p "area AR0100"; done
for p in hal ann mal; do wait_for $p "^area AR0100 [01]$" 60; done
for p in hal ann mal; do never $p "^area AR0100 0$"; done
# Neither guest's copy was cut short or lost by the other's write.
for p in ann mal; do
  [ "$(log_count $p "AR0100.ARE could not be written whole")" -eq 0 ] || fail "$p lost its copy of the area"
done
say hal "creature QFARMER AR0100 400 300"
wait_for hal "^creature [0-9]+ "
mine=$(last hal "^creature [0-9]+ " | cut -d' ' -f2)
say hal "creature QFARMER AR0100 440 300"
wait_count hal "^creature [0-9]+ " 2
theirs=$(last hal "^creature [0-9]+ " | cut -d' ' -f2)
answers ann "copy Hal $theirs" "^copy Hal $theirs [0-9]+$"
answers mal "copy Hal $theirs" "^copy Hal $theirs [0-9]+$"
aid=$(last ann "^copy Hal $theirs " | cut -d' ' -f4)
say hal "member $mine"
wait_for hal "^member $mine slot 0$"
say hal "member $theirs"
wait_for hal "^member $theirs slot 1$"

# The host writes at most twenty lines a minute for a peer: what it causes
# past them is only counted, and told once the minute is over. Before Mal
# has caused a line of its own, it tells the host's farmer of triggers it
# has no hand in, each a cause of its own line, more than twenty at once:
# the minute they begin holds twenty of Mal's lines and no more, and is
# told cut short as it ends. The rest of Mal's doings come after it.
mals_lines="player slot 2 |Player slot 2:|^Trigger [0-9]+ for object $mine "
cut_short="^Player slot 2: [0-9]+ more lines were left out, past 20 lines in a minute$"
[ "$(log_count hal "from player slot 2 refused")" -eq 0 ] || fail "Mal was refused before its burst"
before=$(wc -l < ../hal.err)
for n in $(seq 1 25); do
  say mal "forge Hal C52 pHal d$mine w$n d0 w0 0 0 0 0 0 0 0 pHal d$mine 0 0 0 0 0 d0 d0 d0 w0 w0"
done
log_wait hal "$cut_short" 90
minute=$(awk -v from="$before" -v cut="$cut_short" -v lines="$mals_lines" '
  NR <= from { next }
  $0 ~ cut { exit }
  $0 ~ lines { n++ }
  END { print n + 0 }' ../hal.err)
echo "the host wrote $minute lines for Mal in the minute its lines filled"
[ "$minute" -le 20 ] || fail "the host wrote $minute lines for Mal in a minute"
[ "$minute" -eq 20 ] || fail "Mal's minute was cut short after $minute lines"

# The second farmer goes to the guest as the party screen hands it.
say hal "slot 1 Ann"
answers hal "owner $theirs" "^owner $theirs Ann$"
answers ann "owner $aid" "^owner $aid Ann$"
# The third goes to Mal, beside the host's.
say hal "creature QFARMER AR0100 420 330"
wait_count hal "^creature [0-9]+ " 3
malf=$(last hal "^creature [0-9]+ " | cut -d' ' -f2)
answers mal "copy Hal $malf" "^copy Hal $malf [0-9]+$"
say hal "member $malf"
wait_for hal "^member $malf slot 2$"
say hal "slot 2 Mal"
answers hal "owner $malf" "^owner $malf Mal$"
answers hal "where $mine" "^where $mine AR0100 .* hp ([0-9]+) of \1$"
answers ann "where $aid" "^where $aid AR0100 .* hp ([0-9]+) of \1$"
hp_mine=$(last hal "^where $mine " | sed 's/.* hp //')
hp_theirs=$(last ann "^where $aid " | sed 's/.* hp //')
echo "farmers $mine (the host's) and $theirs (the guest's, $aid there)"

# Mal's slot on the guest's machine, which names its players in its own
# order.
slot_of_mal ann
mal_on_ann=$mal_slot

# Rights: Mal may neither modify characters nor talk; the guest knows it.
say hal "grant Mal 7 0"
say hal "grant Mal 2 0"
answers ann "rights Mal" "^rights Mal [01] [01] 0 [01] [01] [01] [01] 0$"

# Control: Mal asks for both farmers, of the host and of the guest, which
# takes no such request (nor any other the host takes: one line tells of
# them all); both stay where they were.
say mal "forge Hal Oc pAnn d$aid pMal d77"
say mal "forge Hal Oc pHal d$mine pMal d78"
say mal "forge Ann Oc pAnn d$aid pMal d79"
once hal "Control request from player slot 2 refused: the host gave that player no such object"
once ann "Session message 'O' 'c' from player slot $mal_on_ann refused: only the host takes it"
answers hal "owner $theirs" "^owner $theirs Ann$"
answers hal "owner $mine" "^owner $mine Hal$"
answers ann "owner $aid" "^owner $aid Ann$"

# The guest's farmer stands beside the host's: its blow, from its farmer,
# of no more than its fist deals, is the guest's to give.
zeros8="0 0 0 0 0 0 0 0"
blow() { echo "w12 0 0 d2 d0 w1 d0 100 0 $zeros8 $zeros8 d0 d0 d0 d0 d0 d0 d0 $1 d0 d0"; }
say ann "forge Hal C1 pHal d$mine $(blow "pAnn d$aid")"
hp_mine="$((${hp_mine%% of *} - 2)) of ${hp_mine##* of }"
answers hal "where $mine" "hp $hp_mine$"
# Mal's requests for each farmer, to the machine that controls it, twice
# over: an item, a slot's item destroyed, actions at the back and the front
# of the queue, gold paid to the party, a blow and experience without a
# source and a blow that names the farmer itself.
nobody="w0 0 0 0 0 0 0 0 d0 d0xFFFFFFFF 0 0 0 0 0"
move="w23 $nobody $nobody $nobody d0 d350 d320 w0 w0 d0 d0"
pay="w171 $nobody $nobody $nobody d500 d0 d0 w0 w0 d0 d0"
experience="w104 0 0 d50 d0 w1 d0 100 0 $zeros8 $zeros8 d0 d0 d0 d0 d0 d0 d0 d0 d0xFFFFFFFF d0 d0"
answers hal "items $mine" "^items $mine 10:FIST$"
answers ann "items $aid" "^items $aid 10:FIST$"
for _ in 1 2; do
  for target in "Hal pHal d$mine" "Ann pAnn d$aid"; do
    set -- $target
    say mal "forge $1 C2 $2 $3 7 tQPOTION w1 w0 w0 w0 d0"
    say mal "forge $1 C34 $2 $3 w10"
    say mal "forge $1 C27 $2 $3 $move"
    say mal "forge $1 C27 $2 $3 $pay"
    say mal "forge $1 C0 $2 $3 $move"
    say mal "forge $1 C1 $2 $3 $(blow "d0 d0xFFFFFFFF")"
    say mal "forge $1 C1 $2 $3 $experience"
    say mal "forge $1 C1 $2 $3 $(blow "$2 $3")"
  done
done
settled mal
for p in "hal 2" "ann $mal_on_ann"; do
  set -- $p
  once $1 "Message 'C' 2 from player slot $2 refused: it gives an item the sender's game cannot show it had"
  for n in 34 27 0; do
    once $1 "Message 'C' $n from player slot $2 refused: nothing of the sender's does that to its object now"
  done
  once $1 "Message 'C' 1 from player slot $2 refused: it names no source, and only the party's experience comes without one"
  once $1 "Message 'C' 1 from player slot $2 refused: its experience follows no kill or reward of the sender's game"
  once $1 "Message 'C' 1 from player slot $2 refused: it names an object of ours as its source, and no projectile of ours carries it there"
done
answers hal "items $mine" "^items $mine 10:FIST$"
answers ann "items $aid" "^items $aid 10:FIST$"
answers hal "actions $mine" "^actions $mine 0 interrupt 0$"
answers ann "actions $aid" "^actions $aid 0 interrupt 0$"
answers hal "where $mine" "hp $hp_mine$"
answers ann "where $aid" "hp $hp_theirs$"

# Items: the guest puts a sword into its farmer's backpack itself. Mal's
# swaps that take from that backpack or the farmer's hand are refused; the
# potion its inventory puts into its own farmer's backpack as it closes
# goes in.
say ann "stow 1 QSWORD"
wait_for ann "^stowed 1$"
answers ann "items $aid" "^items $aid 10:FIST 18:QSWORD$"
answers hal "items $theirs" "^items $theirs 10:FIST 18:QSWORD$"
say mal "forge Ann IR g pAnn d$aid w18 w65535 0"
say mal "forge Ann IR P pAnn d$aid w10 w65535 0"
say mal "forge Hal IR g pHal d$mine w18 w65535 0"
once ann "Item swap from player slot $mal_on_ann refused: only a player who may modify characters handles the items of another's"
once hal "Item swap from player slot 2 refused: only a player who may modify characters handles the items of another's"
say mal "stow 2 QPOTION"
wait_for mal "^stowed 1$"
answers hal "items $malf" "^items $malf 10:FIST 18:QPOTIONx1$"
answers ann "items $aid" "^items $aid 10:FIST 18:QSWORD$"
answers hal "items $mine" "^items $mine 10:FIST$"

# Biographies: the guest writes its farmer's; Mal's for either farmer, to
# the host and to the guest, change neither.
answers hal "text $mine" "^text $mine "
text_mine=$(last hal "^text $mine ")
say ann "biography 1 Told by Ann"
answers hal "text $theirs" "^text $theirs Told by Ann$"
answers ann "text $aid" "^text $aid Told by Ann$"
say mal "forge Hal bc d5 tLIARS 1"
say mal "forge Hal bc d5 tLIARS 0"
say mal "forge Ann bc d5 tLIARS 1"
once hal "Character text from player slot 2 refused: the character is another player's"
settled mal
answers hal "text $theirs" "^text $theirs Told by Ann$"
answers ann "text $aid" "^text $aid Told by Ann$"
answers hal "text $mine" "^$text_mine$"

# The clock: the host sets ten o'clock; Mal's jumps by more than a day and
# into the middle of an hour move no clock (a script's jump is
# net_time_jump's).
say hal "time 45000 1"
wait_for ann "^clock 4[5-9][0-9]{3}$"
say mal "forge Hal Tc d200000"
say mal "forge Hal Tc d1000"
say mal "forge Ann Tc d1000"
once hal "Time change request from player slot 2 refused: the clock moves on only to an hour of the day"
settled hal
settled ann
never hal "^clock (4[6-9]|[5-9][0-9]|[0-9]{6,})[0-9]{3}$"
never ann "^clock (4[6-9]|[5-9][0-9]|[0-9]{6,})[0-9]{3}$"

# Conversations: without the right to talk Mal starts and ends none, on the
# host or on the guest.
say mal "forge all C22 pHal d$mine"
say mal "forge all C24 pHal d$mine 0 0"
for p in "hal 2" "ann $mal_on_ann"; do
  set -- $p
  once $1 "Message 'C' 22 from player slot $2 refused: the sender lacks the permission it needs"
  once $1 "Message 'C' 24 from player slot $2 refused: the sender lacks the permission it needs"
done

# Rests: of three requests at once from the guest the host takes the two
# that a client's limit with one resend can bring together; the third is
# refused.
say ann "forge Hal rR 3x d0 0 0"
once hal "Rest request from player slot 1 refused: it came sooner than a client asks"
# A rest the host is not free for waits for it: the two may come apart.
# Each rest taken runs: its hours pass, or the area's wolves wake the party
# (the area's own chance, higher at night, where the first rest ends).
rested="^Rest: [0-9]+ hours passed|^Rest in AR0100: the party is woken by a rest encounter"
for _ in $(seq 1 $((peers_wait * 10))); do
  [ "$(log_count hal "$rested")" -ge 2 ] && break
  sleep 0.1
done
settled hal
[ "$(log_count hal "$rested")" -eq 2 ] || fail "$(log_count hal "$rested") rests"

# The purse never moved, and the honest players are still there.
never hal "^gold [1-9]"
never ann "^gold [1-9]"
say ann "chat still here"
wait_for hal "^chat \[Ann\]:  still here$"
never hal "^player (Ann|Mal) left"
quit hal
quit ann
quit mal
echo "hostile requests ok"
