#!/usr/bin/env bash
# A fireball that the guest's member casts bursts once on each machine. Two
# games on loopback start a session of two members (lib/session.sh,
# session_start_guest): the host's Tavik and the guest's sample character
# QVZ4 (Ysolde), a mage of the fifth level with one fireball memorised. The
# host's player, whose settings give it the console, strikes down AR0100's
# wolf (session_wolf_down): its den lies within the burst's reach round the
# keeper, and a wolf the burst struck would go after the caster. Each
# player then walks its member to the far end of the upper room, out of the
# burst's reach round the keeper of AR0100, whom the host controls. On the
# guest the player opens the action bar's spell list, chooses the fireball
# and clicks the keeper: the member casts from where she stands, and the
# fireball flies and bursts on the guest and, through the projectile
# message, on the host.
#
# Both logs then hold the burst once, at the same point, and it hurts
# neither member. The harm is its controller's: the keeper is hurt at most
# once, on the host (he ships with saving throws that spare him), and any
# creature hurt in the game (Brannoc's sickness wounds him at the start) is
# hurt on the machine that controls it, and the other shows the hit points
# it sent. Once play has settled, every creature whose look has come to
# rest shows the same look on both machines (the last "shows" line of each:
# animation and sequence, colour ranges, facing, state icons and overlays),
# the keeper and the caster among them (a creature that died is compared by
# its death instead). Both games end cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

# At 800 x 600 the area's view starts at (64, 0) in the window and the
# action bar (panel 3 at 64, 510) has twelve buttons of 42 pixels from x 66.
CAST=(339 530)        # action bar, a mage's seventh button: Cast Spell
FIRST_SPELL=(87 530)  # action bar, the spell list's first entry
SPELL_STEP=42         # action bar, from one entry of the list to the next
KEEPER=(364 210)      # AR0100's keeper at (300, 220)
# The upper room's north-east corner, clear of its pit and its sign, and in
# sight of the keeper: the host's member to (620, 40), the guest's to
# (560, 30).
HOST_SPOT=(684 40)
GUEST_SPOT=(624 30)
# A fireball's burst reaches 256 pixels, vertical distances stretched by 4/3.
REACH=256

session_setup qvsessfire
SESSION_HOST_SETTINGS="$SESSION_CHEATS"
SESSION_GUEST_FILE=QVZ4
session_start_guest
session_wolf_down

# out_of_reach SIDE WHO: the last walk of WHO on SIDE ended beyond the
# burst's reach round the keeper.
out_of_reach() {
  local x y dx dy
  read -r x y <<< "$(last "$1" "Creature $2: walked to " | sed -n 's/.* walked to \([0-9]*\),\([0-9]*\),.*/\1 \2/p')"
  [ -n "$x" ] || return 1
  dx=$((x - SESSION_KEEPER_AT[0]))
  dy=$((y * 4 / 3 - SESSION_KEEPER_AT[1] * 4 / 3))
  [ $((dx * dx + dy * dy)) -gt $((REACH * REACH)) ]
}
# walk_out SIDE WHO WHAT X Y [PICK_X PICK_Y]: the player of SIDE (picking
# its member first where a point to pick it by is given) sends its member
# WHO to the window's point X Y until its walk ends out of the burst's reach.
walk_out() {
  local side="$1" who="$2" what="$3" walks deadline=$((SECONDS + ${GAME_WAIT:-300}))
  shift 3
  until out_of_reach "$side" "$who"; do
    alive "$side" "$what"
    [ "$SECONDS" -lt "$deadline" ] || fail "$side: $what did not end out of the burst's reach"
    walks=$(log_count "$side" "Creature $who: walked to ")
    if [ "$#" -ge 4 ]; then
      DISPLAY="${displays[$side]}" QV_XCLICK_LOG="$work/$side/game.err" "$build/tests/qv_xclick" Quorvel "$3" "$4" || true
    fi
    DISPLAY="${displays[$side]}" QV_XCLICK_LOG="$work/$side/game.err" "$build/tests/qv_xclick" Quorvel "$1" "$2" || true
    within "$side" "Creature $who: walked to " $((walks + 1)) 30 || true
  done
  echo "$side: $(last "$side" "Creature $who: walked to ")"
}
walk_out host Tavik "the walk of Tavik to the room's far end" "${HOST_SPOT[@]}"
walk_out guest Ysolde "the walk of Ysolde to the room's far end" "${GUEST_SPOT[@]}" "${SESSION_PORTRAIT_TWO[@]}"

walks=$(log_count guest "Creature Ysolde: walked to ")
burst="Projectile 104: bursts at"
list="Action bar: the spell list holds [0-9]* .*QFIREBAL"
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
    click guest "${SESSION_PORTRAIT_TWO[@]}"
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
  # The list's entries stand one button apart, in the order its line names
  # them.
  index=$(last guest "$list" | sed 's/^Action bar: the spell list holds [0-9]*//' | tr ' ' '\n' | grep -v '^$' |
    grep -nx QFIREBAL | head -n 1 | cut -d: -f1)
  DISPLAY="${displays[guest]}" QV_XCLICK_LOG="$work/guest/game.err" "$build/tests/qv_xclick" Quorvel \
    $((FIRST_SPELL[0] + (index - 1) * SPELL_STEP)) "${FIRST_SPELL[1]}" || true
  DISPLAY="${displays[guest]}" QV_XCLICK_LOG="$work/guest/game.err" "$build/tests/qv_xclick" Quorvel "${KEEPER[@]}" || true
  # The member walks into sight if it must, chants and casts; the flight
  # takes a moment more.
  for _ in $(seq 1 120); do
    [ "$(log_count guest "$burst")" -ge 1 ] && break
    sleep 0.25
  done
done
echo "the guest's fireball burst on the guest: $(last guest "$burst")"
# The keeper was in the fireball's range: she took no step toward him.
[ "$(log_count guest "Creature Ysolde: walked to ")" -eq "$walks" ] ||
  fail "Ysolde walked before she cast: $(last guest "Creature Ysolde: walked to ")"
wait_log host "$burst" "the fireball's burst on the host"
shot_after guest "$burst" burst.png
shot_after host "$burst" burst.png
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

# The keeper's harm is the host's: at most once there (his saving throw,
# rolled on the host, may spare him), never on the guest.
[ "$(log_count host "Creature Keeper: hurt from")" -le 1 ] ||
  fail "the keeper was hurt $(log_count host "Creature Keeper: hurt from") times on the host"
[ "$(log_count guest "Creature Keeper: hurt from")" -eq 0 ] || fail "the guest hurt the keeper itself"
echo "the keeper on the host: $(last host "Creature Keeper: hurt from" | grep . || echo "not hurt")"
# The caster and the host's member stood out of the burst's reach: the
# fireball hurt nobody but the keeper.
for side in host guest; do
  caught=$(grep "Creature [A-Za-z_]*: hurt from .* with QFIREBAL" "$work/$side/game.err" | grep -v "^Creature Keeper: " || true)
  [ -z "$caught" ] || fail "the burst caught more than the keeper on the $side: $caught"
done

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
for name in Keeper Ysolde; do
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
