#!/usr/bin/env bash
# A hostile third player (qv_gamepeer "mal") writes game messages itself on
# loopback against a host and an honest guest: before it is ready nothing
# it sends but its way in is taken; party gold without the right to buy and
# sell changes nothing, while the guest's purchase in a store does; a creature update
# or a move to an area for the guest's creature is refused from it and taken
# from the guest, whose move written byte for byte as the wire has it takes
# the creature into the named area; a request for that creature sent where
# it is not controlled, and an effect that claims it as its source, are
# refused too; so are its items given to and taken from the guest's
# creature, its actions for that creature and its toggles of the host's door
# for an opener not its own, and the creature's items, queue and the door
# stay as the honest players left them; the guest's own toggle opens the
# door only once its creature stands at it; dialog names of its choosing leave
# one line; each refusal is logged once, however often it comes, and a flood
# of them drops it from the session while the guest plays on.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvauthorityXXXXXX

host hal Hal
# Two areas with a farmer each, loaded before anybody joins.
two_farmers
# A third area, with the host's door closed.
say hal "door AR0300 Door_Hidden"
wait_for hal "^door AR0300 Door_Hidden [0-9]+ open 0$"
door=$(grep -E "^door AR0300 Door_Hidden " "$peers_dir/hal.out" | head -n 1 | cut -d' ' -f4)
guest_and_third_join
wait_for hal "^gold 0$"

# Not yet ready, Mal's gold is dropped and counted against it.
say mal "forge Hal C31 d1000 1 0"
log_wait hal "Message 'C' 31 from player slot 2 dropped: the player is not ready yet"
ready_again mal

# Ready, but without the right to buy and sell.
say hal "grant Mal 0 0"
say mal "chat set"
wait_for hal "^chat \[Mal\]:  set$"
# The guest judges Mal's gold by the rights the host last sent it.
answers ann "rights Mal" "^rights Mal 0 "
say mal "forge all C31 d1000 1 0"
log_wait hal "Message 'C' 31 from player slot 2 refused: the sender lacks the permission it needs"

# The guest controls the farmer from now on; Mal's update of its hit points
# and its move are refused, the guest's are taken.
say hal "hand $id Ann"
wait_for hal "^handed"
where hal "$id" "AR0100 .* hp 20 of 20$"
say mal "forge Hal C57 pAnn d$id w8 w1 w90"
log_wait hal "Message 'C' 57 from player slot 2 refused: the sender does not control its object"
where hal "$id" "AR0100 .* hp 20 of 20$"
say mal "forge Hal C72 pAnn d$id 6 tAR0200 d320 d320"
log_wait hal "Message 'C' 72 from player slot 2 refused: the sender does not control its object"
where hal "$id" "AR0100 400 300 hp 20 of 20$"
# Requests: one for the guest's creature sent to the host, which does not
# control it; an effect on the host's own farmer that says it comes from
# the guest's.
say mal "forge Hal C5 pAnn d$id"
log_wait hal "Message 'C' 5 from player slot 2 refused: its object is not controlled here"
zeros8="0 0 0 0 0 0 0 0"
say mal "forge Hal C1 pHal d$other w0 0 0 d0 d0 w0 d0 100 0 $zeros8 $zeros8 d0 d0 d0 d0 d0 d0 d0 pAnn d$id d0 d0"
log_wait hal "Message 'C' 1 from player slot 2 refused: it acts for an object of another player"

# Items: the guest's inventory, sent by the guest as the controller sends
# it, adds a sword in the creature's first backpack slot to its fist; Mal's
# item for the creature and its destruction of that slot, sent to the host,
# which does not control the creature, are refused and leave both there.
inventory="^items $id 10:FIST 18:QSWORD$"
answers hal "items $id" "^items $id 10:FIST$"
say ann "forge Hal C55 pAnn d$id w2 10 w0 w10 4 tFIST w0 w0 w0 w0 d0 w18 6 tQSWORD w0 w0 w0 w0 d0"
answers hal "items $id" "$inventory"
say mal "forge Hal C2 pAnn d$id 7 tQPOTION w1 w0 w0 w0 d0"
log_wait hal "Message 'C' 2 from player slot 2 refused: its object is not controlled here"
say mal "forge Hal C34 pAnn d$id w18"
log_wait hal "Message 'C' 34 from player slot 2 refused: its object is not controlled here"
answers hal "items $id" "$inventory"
# Actions for the creature, at the front and at the back of its queue,
# written as the wire has them: move to a point, actor, target and third
# object none.
nobody="w0 0 0 0 0 0 0 0 d0 d0xFFFFFFFF 0 0 0 0 0"
move="w23 $nobody $nobody $nobody d0 d350 d320 w0 w0 d0 d0"
answers hal "actions $id" "^actions $id 0 interrupt 0$"
say mal "forge Hal C0 pAnn d$id $move"
log_wait hal "Message 'C' 0 from player slot 2 refused: its object is not controlled here"
say mal "forge Hal C27 pAnn d$id $move"
log_wait hal "Message 'C' 27 from player slot 2 refused: its object is not controlled here"
answers hal "actions $id" "^actions $id 0 interrupt 0$"
answers hal "where $id" "AR0100 400 300 hp 20 of 20$"
# The guest's purchase: the host puts 100 gold into the purse; the guest's
# farmer steps into a store, as the guest's store screen tells every
# machine, and the purse pays what it buys there, on both machines. Mal's
# gold never reached it.
say hal "gold 100"
wait_for hal "^gold 100$"
wait_for ann "^gold 100$"
say ann "forge Hal C101 pAnn d$id 1 0"
say ann "gold -15"
wait_for ann "^gold 85$"
wait_for hal "^gold 85$"
never hal "^gold (1000|1100)$"
never ann "^gold (1000|1100)$"
# The host's door: the guest opens it for its creature, once the creature
# has walked to it from its other area; Mal's toggles, for the guest's
# creature, for the host's own farmer or the door itself, and for nobody,
# leave it open.
say ann "forge Hal C18 pHal d$door pAnn d$id 1"
log_wait hal "Message 'C' 18 from player slot 1 refused: nothing of the sender's does that to its object now"
answers hal "door AR0300 Door_Hidden" "^door AR0300 Door_Hidden $door open 0$"
say ann "forge Hal C72 pAnn d$id 6 tAR0300 d96 d230"
where hal "$id" "AR0300 96 230 "
say ann "forge Hal C18 pHal d$door pAnn d$id 1"
answers hal "door AR0300 Door_Hidden" "^door AR0300 Door_Hidden $door open 1$"
say mal "forge Hal C18 pHal d$door pAnn d$id 0"
log_wait hal "Message 'C' 18 from player slot 2 refused: it acts for an object of another player"
say mal "forge Hal C18 pHal d$door pHal d$other 0"
say mal "forge Hal C18 pHal d$door pHal d$door 0"
say mal "forge Hal C18 pHal d$door d0 d0xFFFFFFFF 0"
say mal "chat toggles sent"
wait_for hal "^chat \[Mal\]:  toggles sent$"
answers hal "door AR0300 Door_Hidden" "^door AR0300 Door_Hidden $door open 1$"
# One line for the openers of others, one for the toggle for nobody.
for cause in "it acts for an object of another player" "it names no object of the sender"; do
  [ "$(log_count hal "Message 'C' 18 from player slot 2 refused: $cause")" -eq 1 ] ||
    fail "$(log_count hal "Message 'C' 18 from player slot 2 refused: $cause") lines for Mal's door toggles: $cause"
done

say ann "forge Hal C57 pAnn d$id w8 w7 w90"
where hal "$id" "AR0300 .* hp 7 of 90$"
say ann "forge Hal C72 pAnn d$id 6 tAR0200 d320 d320"
where hal "$id" "AR0200 .* hp 7 of 90$"
[ "$(log_count hal "Move-to-area message of")" -eq 0 ] || fail "the move written as the wire has it was dropped"

# Dialog names of Mal's choosing: one line, no memory of each.
for n in $(seq 10 40); do say mal "forge Hal C30 pAnn d$id w4 tQD$n d0 d0xFFFFFFFF"; done
say mal "chat names sent"
wait_for hal "^chat \[Mal\]:  names sent$"
[ "$(log_count hal "Dialog load message dropped")" -eq 1 ] ||
  fail "$(log_count hal "Dialog load message dropped") lines for Mal's dialog names"
[ "$(log_count hal "no conversation")" -eq 0 ] || fail "the host tried Mal's dialog names"

# A flood of the same forgery: its line stays one, and Mal is dropped.
say mal "forge Hal C57 150x pAnn d$id w8 w1 w90"
wait_for hal "^player Mal left" 60
log_wait hal "Player Mal \(slot 2\) was refused more than 100 times within a minute; it is dropped"
[ "$(log_count hal "Message 'C' 57 from player slot 2 refused")" -eq 1 ] ||
  fail "$(log_count hal "Message 'C' 57 from player slot 2 refused") lines for one refusal"
where hal "$id" "AR0200 .* hp 7 of 90$"
say ann "chat still here"
wait_for hal "^chat \[Ann\]:  still here$"
never hal "^player Ann left"
quit hal
quit ann
quit mal
echo "hostile authority ok"
