#!/usr/bin/env bash
# A pocket picked in a session gives up its item once, on both machines, on
# the sample data as it ships: two games on loopback start a session of two
# members (lib/session.sh, session_start_guest), the host's player's Tavik
# and the guest's player's Fenn (QVR5), the ready party's thief. On the
# guest the player selects Fenn, takes the action bar's thieving pointer and
# clicks AR0100's keeper, who carries one healing potion and whom the host
# controls, until Fenn's hand picks the pocket: the dice fail it now and
# then, and the player tries again while the time allows, the tries told in
# the output. The keeper's hand, on the host, gives the potion to the thief:
# the keeper's inventory goes from the host to the guest without it, the
# potion reaches the thief's backpack on the guest and his inventory goes to
# the host. Both logs then show the potion gone from the keeper and once in
# the thief's backpack, and neither shows a second potion anywhere. Both
# games end cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

# At 800 x 600 the area's view starts at (64, 0) in the window, the action
# bar (panel 3 at 64, 510) has twelve buttons of 42 pixels from x 66.
THIEVING=(297 530)      # the action bar's sixth button, a thief's thieving
KEEPER=(364 210)        # AR0100's keeper at (300, 220)

session_setup qvsesspocket
SESSION_GUEST_FILE=QVR5
session_start_guest

picked="Party member Fenn picked the pocket of "
pointer="Action bar: the thieving pointer is "
for side in host guest; do mark[$side]=$(wc -l < "$work/$side/game.err"); done
deadline=$((SECONDS + 2 * ${GAME_WAIT:-300}))
tries=0
until [ "$(log_count guest "$picked")" -ge 1 ]; do
  alive guest "the pickpocketing"
  [ "$SECONDS" -lt "$deadline" ] || fail "guest: the keeper's pocket was never picked"
  # The session's start selects the protagonist, the host's member, whose
  # bar has no thieving button: the player picks its own member first. A
  # click on the keeper without the pointer would talk to him, so the
  # pointer is on, as the bar's last word on it says, before each.
  click guest "${SESSION_PORTRAIT_TWO[@]}"
  ons=$(log_count guest "${pointer}on")
  offs=$(log_count guest "${pointer}off")
  click guest "${THIEVING[@]}"
  within guest "${pointer}\(on\|off\)" $((ons + offs + 1)) 5 || continue
  [ "$(log_count guest "${pointer}on")" -gt "$ons" ] || continue
  click guest "${KEEPER[@]}"
  tries=$((tries + 1))
  # The thief walks up to the keeper first.
  within guest "$picked" 1 30 || true
done
pick=$(last guest "$picked")
echo "guest: $pick (the thieving pointer's try $tries on the keeper)"
# "picked the pocket of NAME: ITEM from slot N"
grep -q ": QPOTION x1 from slot 18$" <<< "$pick" || fail "the thief took another thing: $pick"
keeper=$(sed 's/.* picked the pocket of \(.*\): QPOTION.*/\1/' <<< "$pick")
[ "$(log_count host "$picked")" -eq 0 ] || fail "the host picked the pocket itself"

# The keeper's controller gives the potion away, once.
given="Creature $keeper: gave QPOTION x1 from slot 18 to party member Fenn"
wait_since host "$given" "the keeper's giving of the potion"
wait_since host "Inventory of $keeper sent to the other players: the backpack holds nothing$" "the keeper's emptied pocket sent"
wait_since guest "Inventory of $keeper taken from its controller: the backpack holds nothing$" "the keeper's emptied pocket on the guest"
wait_since guest "Inventory of Fenn sent to the other players: the backpack holds .*QPOTION" "the thief's backpack sent"
wait_since host "Inventory of Fenn taken from its controller: the backpack holds .*QPOTION" "the thief's backpack on the host"
# A second potion would come as more news of either inventory: both come to
# rest first.
peer_settled "Inventory of "
shot_after host "Inventory of Fenn taken from its controller" picked.png
shot_after guest "Inventory of $keeper taken from its controller" picked.png
[ "$(since host "$given" | wc -l)" -eq 1 ] || fail "the keeper gave the potion more than once: $(since host "$given")"
[ -z "$(since guest "Creature $keeper: gave ")" ] || fail "the guest gave the keeper's potion itself"
for side in host guest; do
  pocket=$(since "$side" "Inventory of $keeper .*: the backpack holds" | tail -n 1)
  backpack=$(since "$side" "Inventory of Fenn .*: the backpack holds" | tail -n 1)
  echo "$side: $pocket; $backpack"
  grep -q "the backpack holds nothing$" <<< "$pocket" || fail "$side: the keeper still carries something: $pocket"
  [ "$(grep -o "QPOTION" <<< "$backpack" | wc -l)" -eq 1 ] || fail "$side: the thief's backpack: $backpack"
done

stop guest
stop host
echo "session pickpocket ok"
