#!/usr/bin/env bash
# A member healed on the host shows its new hit points on the guest, on the
# sample data as it ships. Two games on loopback start a session
# (lib/session.sh) in which the host's player has the one member, the
# sample ranger QVZ1 (Maren), with two healing potions in her first quick
# item slot. The import makes her whole: the host's player, who has the
# option "Cheats" on, has her strike AR0100's wolf once and stand off until
# it bites her, then strikes it down (session_wolf_bitten; her blows may fell
# the wolf before it bites, and the player then loads the quick save made
# before the fight and tries again): she is wounded on the host, which alone
# applies the harm and sends her hit points, and the guest shows them. Then
# the host's player drinks a potion from the action bar: the potion heals
# her from the wounded hit points on the host, which sends the new ones, and
# the guest shows the hit points the host sent after the drink. Both games
# end cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

# The 800 by 600 action bar's ninth button (panel 3 at 64, 510: twelve
# buttons of 42 pixels from x 66), a ranger's first quick item.
POTION=(423 530)

session_setup qvsessheal
SESSION_HOST_SETTINGS="$SESSION_CHEATS"

session_host
session_join
session_member host 0 QVZ1 "${SESSION_SLOT_ONE[@]}" "${SESSION_READY_ONE[@]}"
session_party_done

# The wolf wounds her on the host, which sends her hit points; the guest
# shows the last of them before the potion.
hurt="Creature Maren: hurt from"
session_wolf_bitten Maren
wound=$(last host "$hurt")
echo "host: $wound"
# "hurt from B to N of M hit points"
wounded=$(sed 's/.* to \(-\{0,1\}[0-9]*\) of \([0-9]*\) hit points.*/\1 of \2/' <<< "$wound")
[ "${wounded%% *}" -gt 0 ] && [ "${wounded%% *}" -lt "${wounded##* }" ] || fail "the wolf did not leave her wounded: $wound"
wait_log host "Creature Maren: hit points $wounded sent to" "the host's sending of the wounded hit points"
wait_log guest "Creature Maren: hit points $wounded, as its controller has them" "the guest's showing of the wounded hit points"
echo "guest: $(last guest "Creature Maren: hit points")"
[ "$(log_count guest "hurt from")" -eq 0 ] || fail "the guest applied harm itself: $(grep "hurt from" "$work/guest/game.err")"

# The potion, from the host's action bar. Every line looked at from here on
# comes after the mark.
for side in host guest; do mark[$side]=$(wc -l < "$work/$side/game.err"); done
deadline=$((SECONDS + ${GAME_WAIT:-300}))
until [ "$(log_count host "used QPOTION from slot 15")" -ge 1 ]; do
  alive host "the potion"
  [ "$SECONDS" -lt "$deadline" ] || fail "host: the potion was not drunk within ${GAME_WAIT:-300} s"
  DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel "${POTION[@]}" || true
  within host "used QPOTION from slot 15" 1 5 || true
done
echo "host: $(last host "Party member .* used QPOTION")"
healed="Creature Maren: healed from"
wait_since host "$healed" "the potion's healing on the host"
heal=$(since host "$healed" | tail -n 1)
heal=${heal#*"Creature Maren: "}
echo "host: $heal"
[ "$(since host "$healed" | wc -l)" -eq 1 ] || fail "host: more than one heal after the drink: $(since host "$healed")"
# "healed from B to N of M hit points": from the wound, by the potion's 8.
now=$(sed 's/.* to \(-\{0,1\}[0-9]*\) of \([0-9]*\) hit points.*/\1 of \2/' <<< "$heal")
[ "$(sed 's/.* from \([0-9]*\) to.*/\1/' <<< "$heal")" = "${wounded%% *}" ] ||
  fail "the potion did not heal her from her wound of $wounded: $heal"
[ "${now%% *}" -eq $(( ${wounded%% *} + 8 < ${wounded##* } ? ${wounded%% *} + 8 : ${wounded##* } )) ] ||
  fail "the potion did not heal her by its 8 hit points: $heal"
[ "$(log_count guest "healed from")" -eq 0 ] || fail "the guest healed the host's member itself"

# The host sends the new hit points, and the guest takes them.
wait_since host "Creature Maren: hit points $now sent to" "the host's sending of the healed hit points"
wait_since guest "Creature Maren: hit points $now, as its controller has them" "the guest's showing of the healed hit points"
echo "guest: $(last guest "Creature Maren: hit points")"
# Her hit points are told once for each change in the game the session
# plays (read back from the save made as it starts, so its creatures are
# new and go whole once): the whole states the host sends again as the
# game starts carry them too, but change nothing and add no line. The
# healed ones count from the drink: one of the wolf's bites may have left
# her the same number on its way down.
told=$(awk -v line="Creature Maren: hit points $wounded sent to" '
  /party screen: starting the game/ { n = 0; started = 1 }
  started && index($0, line) { n++ }
  END { print n + 0 }' "$work/host/game.err")
[ "$told" -eq 1 ] || fail "host: the hit points $wounded were told $told times in the game for one change"
told=$(since host "Creature Maren: hit points $now sent to" | wc -l)
[ "$told" -eq 1 ] || fail "host: the hit points $now were told $told times since the drink for one change"

stop guest
stop host
echo "session heal ok"
