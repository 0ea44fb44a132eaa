#!/usr/bin/env bash
# A guest's purchase at Odile's store is taken, on the sample data as it
# ships. Two games on loopback start a session of two members
# (lib/session.sh, session_start_guest): the host's player has Tavik
# (QVR2), the guest's player Kedrun (QVX1). AR0100's wolf keeps to its den
# in the start room's east corner, out of the way. Both players send their
# member down the road south into the travel region "To_AR0200" (the
# region's script hears each click, the guest's from wherever Kedrun
# stands), and once both stand by it the party crosses into AR0200 on both
# machines; the wolf, struck by nobody, bites nobody on the way. There the guest's player selects Kedrun by his portrait and
# clicks Odile, whom the host runs: Kedrun talks with her, and her first
# answer, which the guest's player chooses, opens her store QSHOP on the
# guest alone, Kedrun its customer, on the host's copy of it. The player
# clicks the store's first row, the swords, and Buy: the sword goes into
# Kedrun's backpack on the guest, and the host takes the news of it, of the
# unit gone from its store and of the price paid. The guest leaves the
# store; the host's quick save then finds Kedrun carrying a sword more and
# the party's gold the price less than at the crossing's auto-save, and a
# second talk opens the store on the guest with a unit fewer and the same
# gold. The host refuses none of the guest's messages. Both games end
# cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

# At 800 x 600 the area's view starts at (64, 0) in the window.
REGION_AT=(392 1588)    # AR0100's region "To_AR0200", its box 240..400 by 1576..1599
ODILE=(504 176)         # AR0200's Odile at (440, 180)
STORE_ROW=(267 135)     # store panel 2, the store's first row (control 5): the swords
BUY=(264 381)           # store panel 2, Buy (control 2)
DONE=(609 498)          # the store's Done (control 0)

session_setup qvsessbuy
session_start_guest

# guest_select: the guest's player picks Kedrun by his portrait: the
# session's start, and each crossing, selects the host's member as well.
guest_select() {
  click guest "${SESSION_PORTRAIT_TWO[@]}"
}

# The road south lies below the view: each player scrolls down to it.
session_scroll_south host AR0100
read -r -a HOST_REGION <<< "$(game_screen "${REGION_AT[@]}")"
session_scroll_south guest AR0100
read -r -a GUEST_REGION <<< "$(game_screen "${REGION_AT[@]}")"
# Each player sends his own member into the region; the party crosses once
# both stand by it. The clicks go again only while nothing came of the last
# for a while: the walk down the road takes many seconds.
arrived="Session party move: arrived in AR0200 at FromAR0100"
deadline=$((SECONDS + 2 * ${GAME_WAIT:-300}))
until [ "$(log_count host "$arrived")" -ge 1 ]; do
  alive host "the crossing"
  alive guest "the crossing"
  [ "$SECONDS" -lt "$deadline" ] || { shot host stuck.png; shot guest stuck.png; fail "the party did not cross into AR0200"; }
  DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel "${HOST_REGION[@]}" || true
  guest_select
  sleep 0.5
  DISPLAY="${displays[guest]}" QV_XCLICK_LOG="$work/guest/game.err" "$build/tests/qv_xclick" Quorvel "${GUEST_REGION[@]}" || true
  within host "$arrived" 1 40 || true
done
wait_log guest "$arrived" "the guest's arrival in AR0200"
echo "both machines arrived in AR0200"
bitten=$(grep "^Creature \(Tavik\|Kedrun\): hurt from" "$work/host/game.err" || true)
[ -z "$bitten" ] || fail "a member was hurt on the way south: $bitten"
world host AR0200
world guest AR0200
# The party's gold and Kedrun's things as the host saved them at the
# crossing (he wears a sword already).
gold_before=$(last host "Party saved: [0-9]* gold" | grep -o '[0-9]*')
[ -n "$gold_before" ] || fail "the host's crossing saved no party gold"
kedrun_before=$(last host "Party saved: member [0-9]* Kedrun,")
swords() { grep -o ":QSWORD" <<< "$1" | wc -l; }

# Kedrun's talk with Odile. The walk to her and the talk take a while: a
# second order to talk would open the conversation again once it ends.
talked="Dialog QSELL: state 0"
deadline=$((SECONDS + ${GAME_WAIT:-300}))
until [ "$(log_count guest "$talked")" -ge 1 ]; do
  alive guest "the talk with Odile"
  [ "$SECONDS" -lt "$deadline" ] || { shot guest stuck.png; fail "guest: Kedrun never talked with Odile"; }
  guest_select
  sleep 0.5
  DISPLAY="${displays[guest]}" QV_XCLICK_LOG="$work/guest/game.err" "$build/tests/qv_xclick" Quorvel "${ODILE[@]}" || true
  within guest "$talked" 1 15 || true
done
shot_after guest "$talked" talk.png
shown="Store screen: shown for QSHOP on panel 2"
player_keys_until guest "$shown" 1 "Odile's store on the guest" 1
echo "guest: $(last guest "$shown")"
shot_after guest "$shown" store.png
[ "$(log_count host "$shown")" -eq 0 ] || fail "the host went into the store the guest's member trades in"

for side in host guest; do mark[$side]=$(wc -l < "$work/$side/game.err"); done
clicks guest "Store screen: bought QSWORD" 1 "the guest's purchase of a sword" "${STORE_ROW[@]}" "${BUY[@]}"
bought=$(last guest "Store screen: bought QSWORD")
echo "guest: $bought"
price=$(grep -o 'for [0-9]* gold' <<< "$bought" | grep -o '[0-9]*')
[ "$price" -gt 0 ] || fail "the sword was bought for nothing: $bought"
shot_after guest "Store screen: bought QSWORD" bought.png
wait_since guest "Inventory of Kedrun sent to the other players: the backpack holds .*QSWORD" "Kedrun's backpack sent"
wait_since host "Inventory of Kedrun taken from its controller: the backpack holds .*QSWORD" "Kedrun's backpack on the host"
drawn=$(log_count guest "World screen: a frame of .* is drawn")
clicks guest "Store screen: left QSHOP" 1 "the guest leaving the store" "${DONE[@]}"
wait_drawn guest $((drawn + 1))
# A second sword would come as more news of Kedrun's inventory: it comes to
# rest on both machines first.
peer_settled "Inventory of Kedrun "
for side in host guest; do
  backpack=$(since "$side" "Inventory of Kedrun .*: the backpack holds" | tail -n 1)
  echo "$side: $backpack"
  [ "$(grep -o "QSWORD" <<< "$backpack" | wc -l)" -eq 1 ] || fail "$side: Kedrun's backpack: $backpack"
done

# The host's own record of the party: its quick save tells the gold and
# what each member carries.
session_quick_save
gold_after=$(last host "Party saved: [0-9]* gold" | grep -o '[0-9]*')
kedrun=$(last host "Party saved: member [0-9]* Kedrun,")
echo "host: $gold_before gold at the crossing, $gold_after after the sword of $price; $kedrun"
[ "$gold_after" -eq $((gold_before - price)) ] ||
  fail "the host's party paid $((gold_before - gold_after)) gold for a sword of $price"
[ "$(swords "$kedrun")" -eq $(($(swords "$kedrun_before") + 1)) ] ||
  fail "the host's saves have Kedrun carry $kedrun_before, then $kedrun"

# The store again, fetched afresh from the host: a unit fewer, and the
# party's gold the price less on the guest too.
# The talk glided the guest's view toward Odile: she is clicked where she
# now stands on its screen.
game_glided AR0200 "$work/guest/game.err"
# shellcheck disable=SC2046
CLICK_PATIENCE=15 clicks guest "$talked" 2 "the second talk with Odile" "${SESSION_PORTRAIT_TWO[@]}" $(game_screen 440 150)
player_keys_until guest "$shown" 2 "Odile's store again" 1
shot_after guest "$shown" again.png
units() { grep -o "$shown, [0-9]* counted units" "$work/guest/game.err" | sed -n "$1p" | grep -o '[0-9]* counted' | grep -o '[0-9]*'; }
purse() { grep -o "$shown, .*, party gold [0-9]*" "$work/guest/game.err" | sed -n "$1p" | grep -o '[0-9]*$'; }
echo "guest: $(units 1) units and $(purse 1) gold at first, $(units 2) and $(purse 2) after"
[ "$(purse 1)" -eq "$gold_before" ] || fail "the guest held $(purse 1) gold before the purchase, the host $gold_before"
[ "$(units 2)" -eq $(($(units 1) - 1)) ] || fail "the purchase took $(($(units 1) - $(units 2))) units from the store"
[ "$(purse 2)" -eq "$gold_after" ] || fail "the guest holds $(purse 2) gold after the purchase, the host $gold_after"
clicks guest "Store screen: left QSHOP" 2 "the guest leaving the store again" "${DONE[@]}"

# Nothing of the guest's was refused: neither its talk, nor the sword, the
# store's unit and the gold, nor what its copies of the host's creatures
# see on the way.
session_no_refusals

stop guest
stop host
echo "session purchase ok"
