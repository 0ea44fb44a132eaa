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
# the wolf's reach. The fight goes on until one of them falls, as the dice
# decide: the host's player quick-saves before it and, should Kedrun fall,
# loads that save, and the fight is played again (session_tries). The wolf
# falls on the host; the guest's game hands the party the experience of
# Kedrun's kill, Tavik's share a request to the host. The host refuses none
# of the guest's messages. Both games end cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

# At 800 x 600 the area's view starts at (64, 0) in the window.
VIEW_X=64
NEAR_DEN=(484 150)      # AR0100's upper room, its floor at (420, 150), the den in sight
GROUND=(224 110)        # AR0100's start room, its floor at (160, 110)

session_setup qvsessblow
session_start_guest

# kedrun_fight: one try of the fight (session_tries). Kedrun, chosen by his
# portrait, walks across the room towards the den (session_guest_walk);
# then the pointer goes over the wolf's drawn body where the guest shows it
# (session_wolf_at) and clicks, until the order names the wolf. The blows
# land on the host, which alone applies their harm; the fight goes on while
# blows land, until one of them falls: the wolf on the host, or Kedrun on
# the guest, his controller, which loses the try.
kedrun_fight() {
  local attack="Area AR0100: the selected members attack Wolf_Alpha" hurt="Creature Wolf_Alpha: hurt from"
  local blows="Creature \(Wolf_Alpha\|Kedrun\): hurt from" deadline px py landed now
  session_guest_walk Kedrun "${NEAR_DEN[@]}"
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ -n "$(in_try guest "$attack")" ]; do
    alive guest "the attack order"
    [ "$SECONDS" -lt "$deadline" ] || { shot guest stuck.png; fail "guest: no click on the wolf gave the attack order"; }
    read -r px py <<< "$(session_wolf_at guest)"
    click guest "${SESSION_PORTRAIT_TWO[@]}"
    point guest $((px + VIEW_X)) $((py - SESSION_WOLF_MIDDLE))
    sleep 0.5
    click guest $((px + VIEW_X)) $((py - SESSION_WOLF_MIDDLE))
    within guest "$attack" $(($(log_count guest "$attack") + 1)) 5 || true
  done
  echo "guest: the click on the wolf's figure at $px,$py ordered Kedrun against it"
  shot_after guest "$attack" attack.png
  landed=0
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ -n "$(in_try host "Creature Wolf_Alpha: dies at")" ]; do
    alive host "the wolf's fall"
    if [ -n "$(in_try guest "Creature Kedrun: dies at")" ]; then
      session_lost="Kedrun fell: $(in_try guest "Creature Kedrun: hurt from" | tail -n 1)"
      return 0
    fi
    now=$(($(in_try host "$blows" | wc -l) + $(in_try guest "$blows" | wc -l)))
    if [ "$now" -ne "$landed" ]; then landed=$now deadline=$((SECONDS + ${GAME_WAIT:-300})); fi
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "no blow landed in the fight for ${GAME_WAIT:-300} s: $(in_try host "$blows" | tail -n 1)"
    sleep 0.2
  done
  echo "host: $(in_try host "$hurt" | head -n 1)"
  shot_after host "$hurt" hurt.png
  echo "host: $(in_try host "Creature Wolf_Alpha: dies at")"
}
session_tries 3 "Kedrun's fight with the wolf" kedrun_fight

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
session_guest_walk Kedrun "${GROUND[@]}"

# Nothing of the guest's was refused: neither a blow ('C' 1) nor the
# party's experience after the kill.
session_no_refusals

stop guest
stop host
echo "session blow ok"
