#!/usr/bin/env bash
# A member that the guest's player plays walks on both machines: two games
# on loopback start a session of two members (lib/session.sh,
# session_start_guest): the host's player imports QVR2 into slot 0, the host
# hands slot 1 to the guest's player, who imports QVX1 (Kedrun) into it from
# its own party screen. On the guest the player clicks the ground beside its
# member, selected through its portrait (session_guest_walk); the member
# walks there on the guest and its walk reaches the host, where it ends
# within two cells of where it ends on the guest. Then the member takes the
# ring that the host's player put into AR0100's pile by the start
# (session_ring_pile) into its backpack through the guest's container
# panel: the guest asks the host, which controls the pile, for the ring; the
# host empties the ring's slot and tells the guest the pile's slots, and the
# member's inventory goes from the guest to the host. Both logs then show the
# pile with its gold and no ring, and the member's backpack with the ring
# once. Each player then opens the inventory of its own member from the side
# bar, and each machine's paper doll wears the member's body. Both games end
# cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

# At 800 x 600 the area's view starts at (64, 0) in the window.
GROUND=(394 110)        # AR0100's open sand at (330, 110), east of the member
INVENTORY=(32 142)      # world screen side bar, button 3

session_setup qvsessguest
# The host's player has the console: the ring comes through it.
SESSION_HOST_SETTINGS="$SESSION_CHEATS"

session_start_guest
session_ring_pile

session_guest_walk Kedrun "${GROUND[@]}"
walk=$session_walk
shot_after guest "$walk" walked.png
shot_after host "$walk" walked.png

# The walk's end reaches the host a message later than the guest's own
# end; within two cells of each other is the same place.
near=0
deadline=$((SECONDS + ${GAME_WAIT:-300}))
while [ "$SECONDS" -lt "$deadline" ]; do
  have=$(last guest "$walk" | sed -e 's/.*\(walked to\|stops walking at\|put at\) //' -e 's/, as its controller has it$//')
  shown=$(last host "$walk" | sed -e 's/.*\(walked to\|stops walking at\|put at\) //' -e 's/, as its controller has it$//')
  IFS=' ' read -r gx gy _ _ <<< "${have//,/ }"
  IFS=' ' read -r hx hy _ _ <<< "${shown//,/ }"
  dx=$((hx / 16 - gx / 16))
  dy=$((hy / 12 - gy / 12))
  if [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]; then near=1; break; fi
  # The host's last line may still be one from the walk under way.
  alive host "the guest's member's walk ended on the host"
  sleep 0.25
done
[ "$near" -eq 1 ] || fail "the guest's member stands at $have on the guest and at $shown on the host"
echo "the guest's member walked to $have on the guest and $shown on the host"

session_pile_take guest host

# The inventory opens on the member the world screen has selected: the
# host's own Tavik there, the guest's Kedrun here. The doll names its body
# layer first, one of the layered figures' doll pictures (C..1INV).
for side in host guest; do
  clicks "$side" "Inventory screen: shown for party slot" 1 "the inventory" "${INVENTORY[@]}"
  wait_log "$side" "Inventory screen: the paper doll wears C[A-Z]*[0-9]INV" "the paper doll's body"
  echo "$side: $(last "$side" "Inventory screen: the paper doll wears")"
done
shot guest inventory.png
stop guest
stop host
echo "session guest ok"
