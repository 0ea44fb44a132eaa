#!/usr/bin/env bash
# A member healed on the host shows its new hit points on the guest. Two
# games on loopback start a session (lib/session.sh) in which the host's
# player has the one member, the sample ranger QVZ1 (Maren, whose script
# name is Tamsin), with two healing potions in her first quick item slot; in
# this test's copy of the sample data she starts wounded. On the host the
# player drinks a potion from the action bar: the potion's healing raises
# her hit points on the host, which sends them, and the guest shows the hit
# points the host sent. Both games end cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"
. "$(dirname "$0")/lib/session.sh"
build="$1"
source="$2"

# The import list's third line (QVZ1), and the 800 by 600 action bar's
# ninth button (panel 3 at 64, 510: twelve buttons of 42 pixels from x 66),
# a ranger's first quick item.
THIRD_FILE=(260 158)
POTION=(423 530)

session_setup qvsessheal
data="$work/sources"
cp -r "$source/data" "$data"
# The wolf keeps to its den and no rest encounter comes; the ranger starts
# wounded.
sed -i -e 's/"QWOLFATK"/"WOLFDEN"/' \
  -e 's/"enabled": 1, "dayChance": 5, "nightChance": 20/"enabled": 0, "dayChance": 0, "nightChance": 0/' \
  "$data/areas/AR0100.json"
sed -i -e 's/"hitPoints": 24, "maxHitPoints": 24,/"hitPoints": 5, "maxHitPoints": 24,/' "$data/creatures/QRANGER.json"
grep -q '"WOLFDEN", "WOLFDEN"' "$data/areas/AR0100.json" || fail "the wolf still hunts"
grep -q '"hitPoints": 5, "maxHitPoints": 24,' "$data/creatures/QRANGER.json" || fail "the ranger starts unhurt"

session_host
session_join
session_member host 0 QVZ1 "${SESSION_SLOT_ONE[@]}" "${THIRD_FILE[@]}" "${SESSION_READY_ONE[@]}"
session_party_done

# The guest knows the member's hit points before the potion: those the host
# has sent, or those of the party it was given.
healed="Creature Maren: healed from"
deadline=$((SECONDS + ${GAME_WAIT:-300}))
until [ "$(log_count host "used QPOTION from slot 15")" -ge 1 ]; do
  alive host "the potion"
  [ "$SECONDS" -lt "$deadline" ] || fail "host: the potion was not drunk within ${GAME_WAIT:-300} s"
  DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel "${POTION[@]}" || true
  within host "used QPOTION from slot 15" 1 5 || true
done
echo "host: $(last host "Party member .* used QPOTION")"
wait_log host "$healed" "the potion's healing on the host"
heal=$(last host "$healed")
echo "host: $heal"
# "healed from B to N of M hit points"
now=$(sed 's/.* to \(-\{0,1\}[0-9]*\) of \([0-9]*\) hit points.*/\1 of \2/' <<< "$heal")
[ "${now%% *}" -gt "$(sed 's/.* from \([0-9]*\) to.*/\1/' <<< "$heal")" ] || fail "the potion healed nothing: $heal"
[ "$(log_count guest "$healed")" -eq 0 ] || fail "the guest healed the host's member itself"

# The host sends the new hit points, and the guest takes them.
wait_log host "Creature Tamsin: hit points $now sent to" "the host's sending of the healed hit points"
wait_log guest "Creature Tamsin: hit points $now, as its controller has them" "the guest's showing of the healed hit points"
echo "guest: $(last guest "Creature Tamsin: hit points")"

stop guest
stop host
echo "session heal ok"
