#!/usr/bin/env bash
# Two games on loopback (the session of qvmain_session.sh: the host's player
# has the one member, the guest watches) start in the walled area AR0300,
# whose creatures the host controls. In the test's copy of the sample data
# the member starts in the lower room, in the fire caster's sight, and the
# risen Tomb_Guard waits there too, sturdier than it ships and hunting as the
# wolf of AR0100 does: it walks up to the nearest foe and strikes.
#
# Every creature whose state the host sends reaches the guest whole, also
# those the host took over before the guest could map them. On both
# machines the fireball bursts once, at the same point; every
# creature it or the guard hurts on the host (which alone applies the harm)
# ends with the hit points on the guest that the host last sent; the guard's
# walk ends on the guest within two cells of where it ends on the host, facing
# the same way.
set -euo pipefail

# session_prepare DATA: the party starts in AR0300's lower room, west of the
# three adventurers; the guard, with ten times its hit points, stands west
# of the party with the wolf's hunt for its script in place of its defence.
session_prepare() {
  sed -i -e 's/^START_AREA            AR0100/START_AREA            AR0300/' \
    -e 's/^START_XPOS            140/START_XPOS            440/' \
    -e 's/^START_YPOS            60/START_YPOS            420/' "$1/rules/STARTARE.2DA"
  sed -i -e 's/^START_XPOS            140/START_XPOS            440/' \
    -e 's/^START_YPOS            60 /START_YPOS            420/' "$1/rules/STARTPOS.2DA"
  sed -i -e 's/"at": \[520, 140\], "destination": \[520, 140\], "facing": 4, "file": "QRISEN",/"at": [300, 440], "destination": [300, 440], "facing": 4, "file": "QRISEN",/' \
    -e 's/"scripts": \["QDEFEND", /"scripts": ["QWOLFATK", /' "$1/areas/AR0300.json"
  sed -i -e 's/"hitPoints": 20, "maxHitPoints": 20,/"hitPoints": 200, "maxHitPoints": 200,/' "$1/creatures/QRISEN.json"
  grep -q '^START_AREA            AR0300' "$1/rules/STARTARE.2DA" || { echo "the start area is unchanged"; exit 1; }
  grep -q '^START_YPOS            420' "$1/rules/STARTPOS.2DA" || { echo "the start is unchanged"; exit 1; }
  grep -q '"at": \[300, 440\].*"QRISEN",' "$1/areas/AR0300.json" && grep -q '"scripts": \["QWOLFATK"' "$1/areas/AR0300.json" &&
    ! grep -q 'QDEFEND' "$1/areas/AR0300.json" || { echo "the guard does not hunt"; exit 1; }
  grep -q '"hitPoints": 200' "$1/creatures/QRISEN.json" || { echo "the guard is as weak as it ships"; exit 1; }
}


session_play() {
  # The fireball: fired by the host's caster, burst on both machines once.
  wait_log host "Projectile 104: bursts at" "the fireball's burst on the host"
  wait_log guest "Projectile 104: bursts at" "the fireball's burst on the guest"
  wait_log host "Creature Tomb_Guard: \\(walked to\\|stops walking at\\)" "the guard's walk on the host"
  settled host "Creature "
  settled guest "Creature "
  [ -z "${QV_TEST_SHOT:-}" ] || { shot_after guest "Creature " creatures.png; shot_after host "Creature " creatures.png; }
  [ "$(log_count host "Projectile 104: bursts at")" -eq 1 ] ||
    fail "the fireball burst $(log_count host "Projectile 104: bursts at") times on the host"
  [ "$(log_count guest "Projectile 104: bursts at")" -eq 1 ] ||
    fail "the fireball burst $(log_count guest "Projectile 104: bursts at") times on the guest"
  [ "$(last host "Projectile 104: bursts at")" = "$(last guest "Projectile 104: bursts at")" ] ||
    fail "the fireball burst elsewhere: $(last host "Projectile 104: bursts at") / $(last guest "Projectile 104: bursts at")"
  echo "the fireball burst once on each machine: $(last guest "Projectile 104: bursts at")"

  # The guest maps the host's creatures only through the control-change
  # body; the whole state that each sent when the host took it over left
  # before that body, and is sent again behind it. So every creature whose
  # hit points the host sent shows hit points from the host on the guest,
  # hurt or not.
  local sent name
  sent=$(grep -o "Creature [A-Za-z_]*: hit points .* sent to" "$work/host/game.err" |
    sed 's/^Creature \([A-Za-z_]*\):.*/\1/' | sort -u || true)
  [ -n "$sent" ] || fail "the host sent no creature's hit points"
  for name in $sent; do
    [ "$(log_count guest "Creature $name: hit points .*, as its controller has them")" -ge 1 ] ||
      fail "the guest never took the hit points of $name from the host"
  done
  echo "the guest took the host's hit points of every creature sent: $(echo $sent)"

  # The harm is the host's: the guest hurts nobody itself, and every
  # creature hurt shows on the guest the hit points the host last sent.
  [ "$(log_count guest "hurt from")" -eq 0 ] || fail "the guest applied harm itself: $(grep "hurt from" "$work/guest/game.err")"
  local hurt name have shown
  # The guard's blows may still be on their way once the fireball's harm
  # has settled.
  wait_log host "Creature [A-Za-z_]*: hurt from" "nobody was hurt on the host"
  hurt=$(grep -o "Creature [A-Za-z_]*: hurt from" "$work/host/game.err" | sed 's/^Creature \(.*\): hurt from/\1/' | sort -u || true)
  [ -n "$hurt" ] || fail "nobody was hurt on the host"
  # An update still on its way when a late blow lands is waited for.
  local deadline
  for name in $hurt; do
    deadline=$((SECONDS + ${GAME_WAIT:-300}))
    while :; do
      have=$(last host "Creature $name: hit points" | sed 's/.*hit points \(-\{0,1\}[0-9]* of [0-9]*\) sent.*/\1/')
      shown=$(last guest "Creature $name: hit points" | sed 's/.*hit points \(-\{0,1\}[0-9]* of [0-9]*\), as.*/\1/')
      [ "$have" = "$shown" ] || [ "$SECONDS" -ge "$deadline" ] && break
      sleep 0.2
    done
    [ -n "$have" ] || fail "the host never sent the hit points of $name"
    [ "$have" = "$shown" ] || fail "$name has $have hit points on the host, the guest shows ${shown:-nothing}"
    echo "$name: $have hit points on both machines ($(last host "Creature $name: hurt from"))"
  done

  # The guard's walk up to its foe ends (or is cut short by its strike) on
  # the guest within two cells of where it ends on the host, facing the same
  # way: the stop reaches the guest a message later, and a fast machine's
  # walk may have gone on a step by then.
  local walk='Creature Tomb_Guard: \(walked to\|stops walking at\|put at\) ' hx hy hf gx gy gf dx dy near=0
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    have=$(last host "$walk" | sed -e 's/.*\(walked to\|stops walking at\|put at\) //' -e 's/, as its controller has it$//')
    shown=$(last guest "$walk" | sed -e 's/.*\(walked to\|stops walking at\|put at\) //' -e 's/, as its controller has it$//')
    [ -n "$have" ] || fail "the guard never walked on the host"
    [ -n "$shown" ] || fail "the guard never walked on the guest"
    IFS=' ' read -r hx hy _ hf <<< "${have//,/ }"
    IFS=' ' read -r gx gy _ gf <<< "${shown//,/ }"
    dx=$((hx / 16 - gx / 16))
    dy=$((hy / 12 - gy / 12))
    if [ "$hf" = "$gf" ] && [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]; then near=1; break; fi
    sleep 0.2
  done
  [ "$near" -eq 1 ] || fail "the guard stands at $have on the host and at $shown on the guest"
  echo "the guard's walk ended at $have on the host and $shown on the guest"
}

. "$(dirname "$0")/qvmain_session.sh"
