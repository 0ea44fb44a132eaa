#!/usr/bin/env bash
# A game the host loads in a session reaches the guest. A fighter joins the
# host's party, and the guest holds it in the same slot; the host saves the
# game through the save screen. The fighter then is given a potion on the
# host, and the guest shows it in the fighter's backpack. The host opens the
# load screen from play and loads the save: the slot holds a character
# before the load and after it, so its status never changes and the guest
# does not ask for it again. Only the characters the host sends after the
# load replace the guest's fighter with the one saved, without the potion,
# the party's one member still.
set -euo pipefail
build="$1"
source="$2"
. "$(dirname "$0")/lib/peers.sh"
game_peers_start "$source" "$build" /tmp/qvsessionloadXXXXXX

# held NAME: the party's character in slot 0 as NAME holds it, without its
# id there.
held() {
  local n
  n=$(count "$1" "^character 0 ")
  say "$1" "character 0"
  wait_count "$1" "^character 0 " $((n + 1))
  last "$1" "^character 0 " | cut -d' ' -f4-
}

game_host hal Hal
start ann
wait_for ann "^screen "
guest_joins
in_play hal ann

# The fighter joins the party as a script's join does: the host tells every
# player the party and the slot's status.
area_loaded AR0100 hal ann
say hal "creature QFIGHTER AR0100 400 300"
wait_for hal "^creature [0-9]+ "
fighter=$(last hal "^creature [0-9]+ " | cut -d' ' -f2)
say hal "party $fighter"
wait_for hal "^party $fighter 1$"
saved=$(held hal)
echo "the fighter as saved: $saved"
case "$saved" in *" member 0 of 1 items "*) ;; *) fail "the fighter is not the party's one member: $saved" ;; esac
answers ann "character 0" "^character 0 [0-9]+ $saved$"
say hal "save Before"
wait_for hal "^saved 1$"

# The potion after the save, on both machines.
say hal "give $fighter QPOTION"
answers hal "character 0" " [0-9]+:QPOTIONx1( |$)"
answers ann "character 0" " [0-9]+:QPOTIONx1( |$)"
echo "the guest's fighter holds the potion: $(held ann)"

# The load, from play: both machines go to the party's formation.
screens=$(count ann "^screen party")
say hal loadscreen
wait_for hal "^screen load"
wait_count ann "^screen party" $((screens + 1))
say hal "pick Before"
wait_for hal "^picked Before$"
wait_count hal "^screen party" 2
[ "$(held hal)" = "$saved" ] || fail "the host loaded the fighter as $(held hal), not $saved"
answers ann "character 0" "^character 0 [0-9]+ $saved$"
echo "the guest's fighter as loaded: $(held ann)"
for p in hal ann; do quit $p; done
echo "net session load: ok"
