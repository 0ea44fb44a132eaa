#!/usr/bin/env bash
# Requests and forced broadcasts carry their cause. On loopback a host
# (Hal), an honest guest (Ann) and a hostile one (qv_gamepeer "mal") play the
# farm AR0100. Mal's farmer stands idle 36 pixels from the host's, Ann's
# thief beside them both, and Mal's farmhand keeps the farm's hours. Mal
# writes itself what the game sends when a creature strikes, picks a pocket
# or a lock, disarms a trap, puts an item into a chest or wakes an object's
# scripts, when its projectile flies, a script moves the clock or begins a
# conversation, or the party's standing and purse change:
# - a blow of 1000 from its farmer, and after it a second one as its
#   farmer's arrow flies at the host's;
# - the host's farmer handing its potion to Mal's farmer, as a picked
#   pocket's victim does;
# - its farmer's pick of the chest's lock, eight steps from it, and a disarm of
#   the pit's trap from beside it;
# - a ring from nowhere into the chest, locked and then unlocked;
# - the host's farmer's scripts woken;
# - three jumps of the clock a day on, after its farmhand's own;
# - the dialog lock for a script's conversation, without the right to talk
#   or a script that begins one, and a conversation's start;
# - the party's reputation and gold.
# Each is refused, logged once by each machine that refuses it, and changes
# nothing on any machine: the host's farmer keeps its hit points and its
# potion, the chest its lock and contents, the pit its trap, every clock its
# day and every party its reputation and gold. The honest forms are taken:
# Ann's blow that its thief's fist deals, the pocket picked by its thief,
# the chest's lock picked and the pit's trap disarmed by its thief at them,
# the lock it may ask for, and the farmhand's own jump from ten to two.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvcausesXXXXXX

# The ticks from a clock's reading to two in the afternoon of the next day.
DAY=108000
HOUR=4500
to_next_two() { echo $(( (($1 / DAY) + 1) * DAY + 14 * HOUR - $1 )); }
# A specifier that names no object, and one that names the object of the
# player's of that id; a blow of a weapon's damage, from the source given.
nobody="w0 0 0 0 0 0 0 0 d0 d0xFFFFFFFF 0 0 0 0 0"
names() { echo "w0 0 0 0 0 0 0 0 p$1 d$2 0 0 0 0 0"; }
zeros8="0 0 0 0 0 0 0 0"
blow() { echo "w12 0 0 d$2 d0 w1 d0 100 0 $zeros8 $zeros8 d0 d0 d0 d0 d0 d0 d0 $1 d0 d0"; }
# The pocket picked: the victim gives the item to the thief named.
pick() { echo "w15 $nobody $(names $1 $2) $nobody d0 d0 d0 w${#3} t$3 w0 d0 d0"; }
# stand PLAYER ID X Y HP: the player's creature stands at the point with
# its hit points, as its controller's update has them; it waits until the
# host has the creature there, or on the open ground nearest it (within two
# cells).
stand() {
  say "${1,,}" "forge Hal C57 p$1 d$2 w10 d$3 d$4 w$5 w$5"
  for _ in $(seq 1 $((peers_wait * 2))); do
    say hal "where $2"
    sleep 0.5
    set -- "$@" $(last hal "^where $2 " | cut -d' ' -f4,5)
    if [ $# -ge 7 ] && [ $(( ($6 / 16 - $3 / 16) ** 2 + ($7 / 12 - $4 / 12) ** 2 )) -le 4 ]; then return 0; fi
    set -- "$1" "$2" "$3" "$4" "$5"
  done
  fail "the host never had creature $2 at $3,$4: $(last hal "^where $2 ")"
}

game_host hal Hal
guest_and_third_join
three_in_play
# Nine o'clock on the farm, which every machine loads.
say hal "time 40500 1"
for p in ann mal; do wait_for $p "^clock 40[5-9][0-9]{2}$"; done
for p in hal ann mal; do say $p "area AR0100"; done
for p in hal ann mal; do wait_for $p "^area AR0100 1$" 60; done

# The host's farmer, Mal's 36 pixels from it and Ann's thief by them; the
# farmhand, a member of the party that Mal plays.
# made N NAME X Y: the host makes its Nth creature on the farm.
made() { say hal "creature $2 AR0100 $3 $4"; wait_count hal "^creature [0-9]+ " "$1"; }
made 1 QFARMER 400 300
mine=$(creature_id hal 1)
made 2 QFARMER 420 330
malf=$(creature_id hal 2)
made 3 QTHIEF 390 320
thief=$(creature_id hal 3)
made 4 QHAND 300 200
farmhand=$(creature_id hal 4)
say hal "hand $malf Mal"
wait_count hal "^handed" 1
say hal "hand $thief Ann"
wait_count hal "^handed" 2
answers hal "owner $malf" "^owner $malf Mal$"
answers hal "owner $thief" "^owner $thief Ann$"
say hal "member $farmhand"
wait_for hal "^member $farmhand slot 0$"
say hal "slot 0 Mal"
answers hal "owner $farmhand" "^owner $farmhand Mal$"
answers mal "copy Hal $farmhand" "^copy Hal $farmhand [0-9]+$"
mal_hand=$(last mal "^copy Hal $farmhand " | cut -d' ' -f4)
answers mal "owner $mal_hand" "^owner $mal_hand Mal$"
# Play runs on the host, whose creatures act on the farm.
say hal play
wait_for hal "^play 1$"
answers hal "drawn AR0100" "^drawn AR0100 1$"
say hal "give $mine QPOTION"
answers hal "items $mine" "^items $mine 10:FIST 18:QPOTION"
answers hal "where $mine" "^where $mine AR0100 .* hp 20 of 20$"
for name in Chest_North Pit_Trap; do
  answers hal "state AR0100 $name" "^state AR0100 $name [0-9]+ "
done
chest=$(last hal "^state AR0100 Chest_North " | cut -d' ' -f4)
pit=$(last hal "^state AR0100 Pit_Trap " | cut -d' ' -f4)
for p in hal ann; do answers $p "state AR0100 Chest_North" " locked 1 trapped 0 found 0$"; done
for p in hal ann; do answers $p "state AR0100 Pit_Trap" " locked 0 trapped 1 found 0$"; done
say hal reputation
wait_for hal "^reputation "
reputation=$(last hal "^reputation ")
answers ann reputation "^$reputation$"

# Mal's slot on the guest's machine, which names its players in its own
# order.
slot_of_mal ann
mal_on_ann=$mal_slot
# Mal may buy and sell, and not talk (the right to trade grants it, and so
# is given first); Ann may do both.
say hal "grant Mal 0 1"
say hal "grant Mal 2 0"
answers ann "rights Mal" "^rights Mal 1 [01] 0 [01] [01] [01] [01] [01]$"
answers ann "rights Ann" "^rights Ann 1 [01] 1 "

refused() { once hal "Message 'C' $1 from player slot 2 refused: $2"; }
refused_everywhere() {
  refused "$1" "$2"
  once ann "Message 'C' $1 from player slot $mal_on_ann refused: $2"
}

# Blows: Mal's 1000 from its idle farmer, which no weapon of its deals, and
# again as its arrow flies at the host's farmer; Ann's 2, which its thief's
# fist deals, is taken.
say mal "forge Hal C1 pHal d$mine $(blow "pMal d$malf" 1000)"
refused 1 "its blow is more than its source's weapons deal"
say mal "forge all C26 pMal d$malf w2 pHal d$mine d400 d300 d0 d0"
say mal "forge Hal C1 pHal d$mine $(blow "pMal d$malf" 1000)"
settled mal
say ann "forge Hal C1 pHal d$mine $(blow "pAnn d$thief" 2)"
answers hal "where $mine" "hp 18 of 20$"
answers ann "where $mine" "hp 18 of 20$"

# The pocket: Mal's farmer picks none; Ann's thief picks the potion.
say mal "forge Hal C0 pHal d$mine $(pick Mal $malf QPOTION)"
refused 0 "no thief of the sender's at its object could pick that pocket"
answers hal "items $mine" "^items $mine 10:FIST 18:QPOTION"
say ann "forge Hal C0 pHal d$mine $(pick Ann $thief QPOTION)"
answers hal "items $mine" "^items $mine 10:FIST$"
answers ann "items $thief" " [0-9]+:QPOTION"

# The host's farmer's scripts, which nothing of Mal's sets out to work.
say mal "forge Hal C43 pHal d$mine 1"
refused 43 "no creature sets out to work that object"

# The chest: a ring from nowhere into it, locked; Mal's farmer eight steps off
# picks its lock, which it could only force from three; Ann's thief beside
# it picks it; then the ring again, into the open chest.
ring="0 5 tQRING w0 w0 w0 w0 d0"
say mal "forge Hal C12 pHal d$chest w32767 $ring"
refused 12 "it puts an item into a locked container"
stand Mal $malf 472 80 20
say mal "forge Hal C63 pHal d$chest d0"
refused 63 "no thief or strong arm of the sender's at the lock could have opened it"
for p in hal ann; do answers $p "state AR0100 Chest_North" " locked 1 "; done
stand Ann $thief 590 90 16
say ann "forge Hal C63 pHal d$chest d0"
for p in hal ann; do answers $p "state AR0100 Chest_North" " locked 0 "; done
say mal "forge Hal C12 pHal d$chest w32767 $ring"
refused 12 "it gives an item the sender's game cannot show it had"

# The pit: Mal's farmer beside it disarms nothing, and goes back beside the
# host's; Ann's thief disarms it. Each walks round the pit to stand below
# it, out of the trap's reach.
stand Mal $malf 520 175 20
stand Mal $malf 465 175 20
say mal "forge all C62 pHal d$pit d8 w0 w0"
refused_everywhere 62 "no thief of the sender's is within reach to disarm the trap"
for p in hal ann; do answers $p "state AR0100 Pit_Trap" " trapped 1 "; done
stand Mal $malf 420 330 20
stand Ann $thief 590 170 16
stand Ann $thief 475 170 16
say ann "forge Hal C62 pHal d$pit d8 w0 w0"
answers hal "state AR0100 Pit_Trap" " trapped 0 "

# The party's standing and purse.
say mal "forge all C36 pHal d$mine w50"
refused_everywhere 36 "no script or reply of the sender's changes the reputation by that"
say mal "forge all C31 d500 1 0"
refused_everywhere 31 "nothing of the sender's brings the party that gold"
say mal "forge all C31 d-100 1 0"
refused_everywhere 31 "nothing of the sender's takes that much of the party's gold"

# The dialog lock: Mal, who may not talk and whose objects' scripts begin
# no conversation, is refused it; a start of its is refused everywhere. Ann
# may talk, and is granted it.
say mal talk
wait_for mal "^talk 3$"
once hal "Dialog start request from player slot 2 refused: the player may not talk and no script of its objects begins a conversation"
say mal "forge all C22 pHal d$mine"
refused_everywhere 22 "the sender lacks the permission it needs"
say ann talk
wait_for ann "^talk 1$"

# The clock: nine o'clock again, and Mal's world screen shows the farm,
# where at ten its farmhand's script moves the day on to two. Mal's three
# jumps a day on from there move no clock.
say hal "time 40500 1"
for p in ann mal; do
  for _ in $(seq 1 $((peers_wait * 10))); do
    last $p "^clock [0-9]+$" | grep -q -E "^clock 4[0-4][0-9]{3}$" && break
    sleep 0.1
  done
  last $p "^clock [0-9]+$" | grep -q -E "^clock 4[0-4][0-9]{3}$" || fail "$p's clock never went back to nine"
done
answers mal "drawn AR0100" "^drawn AR0100 1$"
say hal "time 45000 1"
for p in hal ann mal; do wait_for $p "^clock 6[2-7][0-9]{3}$"; done
clock=$(last mal "^clock [0-9]+$" | cut -d' ' -f2)
for _ in 1 2 3; do say mal "forge Hal Tc d$(to_next_two "$clock")"; done
once hal "Time change request from player slot 2 refused: no script of the player's moves the clock to that hour"
settled mal
settled hal
for p in hal ann mal; do never $p "^clock (6[89]|[7-9][0-9]|[0-9]{6,})[0-9]{3}$"; done

# Nothing of Mal's changed a thing, on any machine.
answers hal "where $mine" "hp 18 of 20$"
answers ann "where $mine" "hp 18 of 20$"
answers hal "items $mine" "^items $mine 10:FIST$"
for p in hal ann; do answers $p "container AR0100 Chest_North" " holds QPOTION x3, QSWORD$"; done
answers ann "state AR0100 Pit_Trap" " trapped 1 "
for p in hal ann mal; do answers $p reputation "^$reputation$"; done
for p in hal ann mal; do never $p "^gold [1-9-]"; done
never hal "^player (Ann|Mal) left"
say ann "chat still here"
wait_for hal "^chat \[Ann\]:  still here$"
quit hal
quit ann
quit mal
echo "hostile causes ok"
