#!/usr/bin/env bash
# A guest's blow at a creature of the host's is taken, on the sample data as
# it ships. Two games on loopback start a session of two members
# (lib/session.sh, session_start_guest): the host's player has Tavik (QVR2),
# the guest's player Kedrun (QVX1). AR0100's wolf, which the host runs,
# keeps to its den in the start room's east corner until it is struck. On
# the guest the player selects Kedrun by his portrait, walks him across the
# room until the wolf is in sight, and clicks the wolf's drawn body: the
# order to attack it. Kedrun walks up to the wolf and strikes on the guest,
# whose game asks the host, the wolf's controller, to apply each blow's harm
# (request 'C' 1, the blow's source Kedrun at hand); the host applies it and
# logs the wolf hurt, while Tavik, ordered against nothing, stands out of
# the wolf's reach. The wolf falls on the host; the guest's game hands
# the party the experience of Kedrun's kill, Tavik's share a request to the
# host. The host refuses none of the guest's messages. Both games end
# cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"
. "$(dirname "$0")/lib/session.sh"
build="$1"
source="$2"
data="$source/data"

# At 800 x 600 the area's view starts at (64, 0) in the window.
VIEW_X=64
PORTRAIT_TWO=(754 88)   # world screen, the second portrait (the guest's member)
DEN=(560 226)           # where AR0100's wolf stands in its den
WOLF_MIDDLE=14          # the wolf's drawn body, that many pixels above its feet
NEAR_DEN=(484 150)      # AR0100's upper room, its floor at (420, 150), the den in sight
GROUND=(224 110)        # AR0100's start room, its floor at (160, 110)

session_setup qvsessblow
session_start_guest

# wolf_at NAME: where the wolf stands on NAME's machine, as "X Y": where a
# line last put it, or its den.
wolf_at() {
  local at
  at=$(last "$1" "Creature Wolf_Alpha: \(walked to\|stops walking at\|put at\) " |
    sed -n 's/.*\(walked to\|stops walking at\|put at\) \([0-9]*\),\([0-9]*\),.*/\2 \3/p')
  echo "${at:-${DEN[*]}}"
}

# Kedrun, chosen by his portrait (the session's start selects the
# protagonist, the host's member), walks across the room towards the den.
guest_click() { DISPLAY="${displays[guest]}" QV_XCLICK_LOG="$work/guest/game.err" "$build/tests/qv_xclick" Quorvel "$@" || true; }
walked="^Creature Kedrun: \(walked to\|stops walking at\) "
deadline=$((SECONDS + ${GAME_WAIT:-300}))
until [ "$(log_count guest "$walked")" -ge 1 ]; do
  alive guest "Kedrun's walk towards the den"
  [ "$SECONDS" -lt "$deadline" ] || { shot guest stuck.png; fail "guest: Kedrun did not walk towards the den"; }
  guest_click "${PORTRAIT_TWO[@]}"
  guest_click "${NEAR_DEN[@]}"
  within guest "$walked" 1 20 || true
done
echo "guest: $(last guest "$walked")"

# The order: the pointer over the wolf's drawn body, then the click, until
# the order names the wolf.
attack="Area AR0100: the selected members attack Wolf_Alpha"
deadline=$((SECONDS + ${GAME_WAIT:-300}))
until [ "$(log_count guest "$attack")" -ge 1 ]; do
  alive guest "the attack order"
  [ "$SECONDS" -lt "$deadline" ] || { shot guest stuck.png; fail "guest: no click on the wolf gave the attack order"; }
  read -r px py <<< "$(wolf_at guest)"
  guest_click "${PORTRAIT_TWO[@]}"
  DISPLAY="${displays[guest]}" "$build/tests/qv_xclick" Quorvel --move $((px + VIEW_X)) $((py - WOLF_MIDDLE)) || true
  sleep 0.5
  guest_click $((px + VIEW_X)) $((py - WOLF_MIDDLE))
  within guest "$attack" 1 5 || true
done
echo "guest: the click on the wolf's figure at $px,$py ordered Kedrun against it"
shot_after guest "$attack" attack.png

# The blows land on the host, which alone applies their harm; the wolf
# falls there.
hurt="Creature Wolf_Alpha: hurt from"
wait_log host "$hurt" "the harm of Kedrun's blow on the host"
echo "host: $(last host "$hurt")"
shot_after host "$hurt" hurt.png
wait_log host "Creature Wolf_Alpha: dies at" "the wolf's fall on the host"
echo "host: $(last host "Creature Wolf_Alpha: dies at")"
# The wolf's harm is the host's alone; the wolf's bites on Kedrun, the
# guest's member, are the guest's to apply.
[ "$(log_count guest "Wolf_Alpha: hurt from")" -eq 0 ] ||
  fail "the guest applied harm to the host's wolf itself: $(grep "Wolf_Alpha: hurt from" "$work/guest/game.err")"
wait_log guest "Creature Wolf_Alpha: dies at\|Creature Wolf_Alpha: dead, as its controller has it" \
  "the wolf's fall on the guest"

# The harm was Kedrun's: the host's player ordered no attack, and Tavik
# stood everywhere he went (from where the party started; a press of the
# party screen's Done that comes as the world screen starts is a walk order)
# out of reach of the wolf in its den.
[ "$(log_count host "Area AR0100: the selected members attack")" -eq 0 ] ||
  fail "the host's player ordered an attack: $(grep "Area AR0100: the selected members attack" "$work/host/game.err")"
read -r wx wy < <(last host "Creature Wolf_Alpha: dies at" | sed -n 's/.* dies at \([0-9]*\),\([0-9]*\).*/\1 \2/p')
[ -n "$wx" ] || fail "no place of the wolf's fall on the host"
places=$(grep -o "Area AR0100: party member [0-9]* Tavik stands at [0-9]*, *[0-9]*\|^Creature Tavik: \(walked to\|stops walking at\) [0-9]*,[0-9]*" \
  "$work/host/game.err" | sed 's/.* \([0-9]*\), *\([0-9]*\)$/\1 \2/' || true)
[ -n "$places" ] || fail "no place of Tavik on the host"
while read -r tx ty; do
  [ $(((tx - wx) * (tx - wx) + (ty - wy) * (ty - wy))) -gt $((128 * 128)) ] ||
    fail "Tavik stood at $tx,$ty, within reach of the wolf, which fell at $wx,$wy"
done <<< "$places"
echo "host: Tavik stood at $(tr '\n' ';' <<< "$places") the wolf fell at $wx,$wy"

# The experience of the kill reached the host before anything the guest
# sends after it: Kedrun's next walk, ordered once the guest has seen the
# wolf fall, ends on the host too.
walked="^Creature Kedrun: \(walked to\|stops walking at\|put at\) "
for side in host guest; do mark[$side]=$(wc -l < "$work/$side/game.err"); done
deadline=$((SECONDS + ${GAME_WAIT:-300}))
until [ -n "$(since guest "$walked")" ]; do
  alive guest "Kedrun's walk after the kill"
  [ "$SECONDS" -lt "$deadline" ] || fail "guest: Kedrun did not walk back after the kill"
  DISPLAY="${displays[guest]}" QV_XCLICK_LOG="$work/guest/game.err" "$build/tests/qv_xclick" Quorvel "${GROUND[@]}" || true
  for _ in $(seq 1 40); do [ -n "$(since guest "$walked")" ] && break; sleep 0.25; done
done
wait_since host "$walked" "Kedrun's walk after the kill on the host"
echo "host: $(since host "$walked" | tail -n 1)"

# Nothing of the guest's was refused: neither a blow ('C' 1) nor the
# party's experience after the kill. The game's play is looked at, from its start.
refusals=$(awk '/Multiplayer party screen: the game has started/ { started = 1 } started && /refused/' "$work/host/game.err")
[ -z "$refusals" ] || fail "the host refused the guest's honest play: $refusals"
echo "host: no message of the guest's refused"

stop guest
stop host
echo "session blow ok"
