#!/usr/bin/env bash
# A fireball that the guest's member casts bursts once on each machine. Two
# games on loopback start a session of two members (lib/session.sh,
# session_start_guest); in this test's copy of the sample data the guest's
# character QVX1 (Kedrun) is a mage of the fifth level with one fireball
# memorised, and the keeper of AR0100, whom the host controls, has ten times
# his hit points. On the guest the player picks its member through its
# portrait, opens the action bar's spell list, chooses the fireball and
# clicks the keeper: the member casts, and the fireball flies and bursts on
# the guest and, through the projectile message, on the host.
#
# Both logs then hold the burst once, at the same point. The harm is its
# controller's: the keeper is hurt once, on the host, and the guest shows the
# hit points the host sent; any member the burst catches is hurt on the
# machine that controls it, and the other shows what it sent. Once play has
# settled, every creature whose look has come to rest shows the same look on
# both machines (the last "shows" line of each: animation and sequence,
# colour ranges, facing, state icons and overlays), the keeper and the
# caster among them. Both games end cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"
. "$(dirname "$0")/lib/session.sh"
build="$1"
source="$2"

# At 800 x 600 the area's view starts at (64, 0) in the window and the
# action bar (panel 3 at 64, 510) has twelve buttons of 42 pixels from x 66.
PORTRAIT_TWO=(754 88) # world screen, the second portrait (the guest's member)
CAST=(339 530)        # action bar, a mage's seventh button: Cast Spell
FIRST_SPELL=(87 530)  # action bar, the spell list's first entry
KEEPER=(364 210)      # AR0100's keeper at (300, 220)

session_setup qvsessfire
data="$work/sources"
cp -r "$source/data" "$data"
# The wolf keeps to its den and no rest encounter comes; the keeper takes a
# fireball and stands (he ships without saving throws, which saves from
# every one; here he has the worst).
sed -i -e 's/"QWOLFATK"/"WOLFDEN"/' \
  -e 's/"enabled": 1, "dayChance": 5, "nightChance": 20/"enabled": 0, "dayChance": 0, "nightChance": 0/' \
  -e 's/"embedded": {"name": 13, \("allegiance": [0-9]*, \)*"hitPoints": [0-9]*, "maxHitPoints": [0-9]*,/"embedded": {"name": 13, \1"hitPoints": 200, "maxHitPoints": 200, "saves": [20, 20, 20, 20, 20],/' \
  "$data/areas/AR0100.json"
sed -i -e 's/"class": 2,/"class": 1,/' \
  -e 's/"items": \[/"knownSpells": [{"spell": "QFIREBAL", "type": 1, "level": 2}], "memorization": [{"type": 1, "level": 2, "max": 1, "spells": [{"spell": "QFIREBAL", "ready": 1}]}], "items": [/' \
  "$data/creatures/QRFTR17.json"
# Brannoc is not poisoned: losing a hit point at a time, he would keep the
# harm on both machines from coming to rest for a while.
sed -i -e 's/{"opcode": 25, "target": 1, "parameter1": [0-9]*, "parameter2": 0, "timing": [0-9]*\(, "duration": [0-9]*\)*},//' \
  -e 's/{"opcode": 142, "target": 1, "parameter2": 6, "timing": [0-9]*\(, "duration": [0-9]*\)*}//' "$data/creatures/QSICK.json"
grep -q '"WOLFDEN", "WOLFDEN"' "$data/areas/AR0100.json" || fail "the wolf still hunts"
! grep -q '"opcode": \(25\|142\)' "$data/creatures/QSICK.json" || fail "Brannoc is still poisoned"
grep -q '"hitPoints": 200, "maxHitPoints": 200, "saves": \[20' "$data/areas/AR0100.json" || fail "the keeper is as he ships"
grep -q '"class": 1,.*"spell": "QFIREBAL", "ready": 1' "$data/creatures/QRFTR17.json" || fail "Kedrun casts no fireball"

session_start_guest

burst="Projectile 104: bursts at"
list="Action bar: the spell list holds 1 QFIREBAL"
deadline=$((SECONDS + 3 * ${GAME_WAIT:-300}))
picked=0
until [ "$(log_count guest "$burst")" -ge 1 ]; do
  alive guest "the guest's fireball"
  [ "$SECONDS" -lt "$deadline" ] || fail "guest: the fireball never burst"
  # The session's start selects the host's member, which the guest's player
  # may not order: the player picks its own member first. Only while no
  # spell list came up: with a target pending, a portrait's click would aim
  # the spell at that member.
  if [ "$picked" -eq 0 ]; then
    DISPLAY="${displays[guest]}" QV_XCLICK_LOG="$work/guest/game.err" "$build/tests/qv_xclick" Quorvel "${PORTRAIT_TWO[@]}" || true
  fi
  lists=$(log_count guest "$list")
  DISPLAY="${displays[guest]}" QV_XCLICK_LOG="$work/guest/game.err" "$build/tests/qv_xclick" Quorvel "${CAST[@]}" || true
  for _ in $(seq 1 20); do
    [ "$(log_count guest "$list")" -gt "$lists" ] && break
    sleep 0.25
  done
  if [ "$(log_count guest "$list")" -le "$lists" ]; then
    picked=0
    continue
  fi
  picked=1
  [ -z "${QV_TEST_SHOT:-}" ] || shot_after guest "$list" list.png
  DISPLAY="${displays[guest]}" QV_XCLICK_LOG="$work/guest/game.err" "$build/tests/qv_xclick" Quorvel "${FIRST_SPELL[@]}" || true
  DISPLAY="${displays[guest]}" QV_XCLICK_LOG="$work/guest/game.err" "$build/tests/qv_xclick" Quorvel "${KEEPER[@]}" || true
  # The member walks into sight if it must, chants and casts; the flight
  # takes a moment more.
  for _ in $(seq 1 120); do
    [ "$(log_count guest "$burst")" -ge 1 ] && break
    sleep 0.25
  done
done
echo "the guest's fireball burst on the guest: $(last guest "$burst")"
wait_log host "$burst" "the fireball's burst on the host"
shot_after guest "$burst" burst.png
shot_after host "$burst" burst.png
wait_log host "Creature Keeper: hurt from" "the keeper's harm on the host"
# The harm and the hit points sent come to rest. (The watchdog turns round
# for ever: its look never comes to rest.)
settled host "Creature [A-Za-z_]*: \(hurt\|hit points\)" 3
settled guest "Creature [A-Za-z_]*: \(hurt\|hit points\)" 3
shot guest settled.png
shot host settled.png

for side in host guest; do
  [ "$(log_count "$side" "$burst")" -eq 1 ] || fail "the fireball burst $(log_count "$side" "$burst") times on the $side"
done
[ "$(last host "$burst")" = "$(last guest "$burst")" ] ||
  fail "the fireball burst elsewhere: $(last host "$burst") / $(last guest "$burst")"
echo "the fireball burst once on each machine: $(last host "$burst")"

# The keeper's harm is the host's, once; the guest shows what the host sent.
[ "$(log_count host "Creature Keeper: hurt from")" -eq 1 ] ||
  fail "the keeper was hurt $(log_count host "Creature Keeper: hurt from") times on the host"
[ "$(log_count guest "Creature Keeper: hurt from")" -eq 0 ] || fail "the guest hurt the keeper itself"

# Every creature hurt on a machine shows on the other the hit points that
# machine last sent (an update still on its way is waited for).
checked=0
for side in host guest; do
  other=host
  [ "$side" = host ] && other=guest
  hurt=$(grep -o "Creature [A-Za-z_]*: hurt from" "$work/$side/game.err" | sed 's/^Creature \(.*\): hurt from/\1/' | sort -u || true)
  for name in $hurt; do
    [ "$(log_count "$other" "Creature $name: hurt from")" -eq 0 ] || fail "$name was hurt on both machines"
    deadline=$((SECONDS + ${GAME_WAIT:-300}))
    while :; do
      have=$(last "$side" "Creature $name: hit points" | sed 's/.*hit points \(-\{0,1\}[0-9]* of [0-9]*\) sent.*/\1/')
      shown=$(last "$other" "Creature $name: hit points" | sed 's/.*hit points \(-\{0,1\}[0-9]* of [0-9]*\), as.*/\1/')
      [ "$have" = "$shown" ] || [ "$SECONDS" -ge "$deadline" ] && break
      sleep 0.2
    done
    [ -n "$have" ] || fail "the $side never sent the hit points of $name"
    [ "$have" = "$shown" ] || fail "$name has $have hit points on the $side, the $other shows ${shown:-nothing}"
    echo "$name: $have hit points on both machines ($(last "$side" "Creature $name: hurt from"))"
    checked=$((checked + 1))
  done
done
[ "$checked" -ge 1 ] || fail "nobody was hurt"

# The looks: every creature that both machines show and whose look has
# come to rest (no line on either machine for six seconds: a line comes a
# second after the look last changed) ends with the same look on both; the
# keeper and the caster are among them. An update still on its way is
# waited for: a difference is looked at again.
looks() {
  grep -o "Creature [A-Za-z_]*: shows " "$work/$1/game.err" | sed 's/^Creature \(.*\): shows $/\1/' | sort -u || true
}
look() { last "$1" "Creature $2: shows "; }
both=$(comm -12 <(looks host) <(looks guest))
declare -A before
for name in $both; do before[$name]="$(log_count host "Creature $name: shows ") $(log_count guest "Creature $name: shows ")"; done
# A duration, not a wait: a look that changes writes its line within it.
sleep 6
resting=""
for name in $both; do
  if [ "${before[$name]}" = "$(log_count host "Creature $name: shows ") $(log_count guest "Creature $name: shows ")" ]; then
    resting="$resting $name"
  else
    echo "$name still changes its look: not compared"
  fi
done
for name in Keeper Kedrun; do
  grep -qw "$name" <<< "$resting" || fail "the look of $name has not come to rest on both machines"
done
for name in $resting; do
  # A dead creature's look is not written after its fall, so its last line
  # is a look from before it died, which the two machines may have caught
  # in different moments of its idling: its death is compared instead.
  if grep -q "Creature $name: dies at" "$work/host/game.err" "$work/guest/game.err"; then
    for side in host guest; do
      grep -q "Creature $name: dies at" "$work/$side/game.err" || fail "$name died on one machine only, not on the $side"
    done
    echo "$name died on both machines: its look before its death is not compared"
    continue
  fi
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(look host "$name")" = "$(look guest "$name")" ] || [ "$SECONDS" -ge "$deadline" ]; do
    sleep 0.2
  done
  [ "$(look host "$name")" = "$(look guest "$name")" ] ||
    fail "$name looks different: host $(look host "$name") / guest $(look guest "$name")"
  echo "$(look host "$name") on both machines"
done

stop guest
stop host
echo "session fireball ok"
