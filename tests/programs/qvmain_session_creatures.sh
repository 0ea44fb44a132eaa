#!/usr/bin/env bash
# Two games on loopback (the session of qvmain_session.sh: the host's player
# has the one member, the guest watches) play the walled area AR0300, whose
# creatures the host controls, reached as a player reaches it: the host's
# player, whose settings give it the console and its debug keys, crosses
# into AR0200 (qvmain_session.sh --cross); its member walks through
# the doorway into AR0200's lower room and east into the travel region
# "To_AR0300", and comes into AR0300's lower room by its east edge, where
# the three adventurers stand, out of the fire caster's sight. With the debug
# key the player jumps the member in among the adventurers, farther from the
# caster than they are, where the caster's corner is in sight, and at once on
# to the room's south-east corner: the caster, now seen, sends its fireball
# at the adventurer nearest it, whose burst does not reach the corner. The
# member then opens the middle door and strikes the risen Tomb_Guard behind
# it, which strikes back whoever strikes it: the member steps back, the
# guard walks up and strikes (the dice decide each blow, and once one has
# left the member no more hit points than the guard's hardest blow can take,
# the player heals the member with the debug key), and once the guest shows
# where its walk ended, the player strikes it down with the debug key.
#
# Every creature whose state the host sends reaches the guest whole, also
# those the host took over before the guest could map them. On both
# machines the fireball bursts once, at the same point; every
# creature it or the guard hurts on the host (which alone applies the harm)
# ends with the hit points on the guest that the host last sent; the guard's
# walk ends on the guest within two cells of where it ends on the host, facing
# the same way.
set -euo pipefail

# host_walks: runs its arguments (lib/game.sh's walks and presses) as the
# host's player, in the host's work folder and on its display.
host_walks() {
  (
    cd "$work/host"
    export DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err"
    xclick="$build/tests/qv_xclick"
    game_pid="${pids[host]}"
    "$@"
  )
}

# into_ar0300: the host's member, arrived at AR0200's entrance from the
# north, walks into the doorway of the wall between AR0200's rooms (its gap
# at 288..336 by 240..252), on over the lower room until the travel region
# "To_AR0300" on the east edge (792..832 by 420..560) is on the view, and
# into it, until the party arrives in AR0300 on the host.
into_ar0300() {
  game_walk_to AR0200 312 246 "$QVR2_SCRIPT_NAME"
  game_walk_near AR0200 812 490 "$QVR2_SCRIPT_NAME"
  # shellcheck disable=SC2046 # the point, two numbers
  act_until "Session party move: arrived in AR0300 at FromAR0200" 1 "the crossing into AR0300" 40 \
    $(game_screen 812 490)
}

# jump_to X Y: the debug key (Ctrl+J, the pointer on the spot) jumps the
# member to the area point (X, Y) on the view that game_centre_first left.
jump_to() {
  # shellcheck disable=SC2046 # the point, two numbers
  "$xclick" Quorvel --move $(game_screen "$1" "$2") || true
  "$xclick" Quorvel --keys ctrl+j || true
}

# wake_caster: the fire caster (at 120, 420) sees only where the party has
# looked, and AR0300 shows a party first only the east half of its lower
# room. The member jumps to 540, 420, east of the adventurers and farther
# from the caster than they are, from where it sees the caster's corner,
# and once a frame has shown it there, on to the south-east corner (780,
# 600), out of the caster's sight and far from the adventurers: the caster's
# fireball goes at the nearest of them. The jumps go again only while no
# fireball burst for a long while (a key read before the member has
# settled is lost): the caster's chant and the fireball's flight take
# seconds.
wake_caster() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) mark
  until grep -q "Projectile 104: bursts at" game.err; do
    kill -0 "$game_pid" 2>/dev/null || fail "host ended before the fireball"
    [ "$SECONDS" -lt "$deadline" ] || { shot host stuck.png; fail "host: the fire caster never cast its fireball"; }
    game_centre_first
    mark=$(log_lines)
    jump_to 540 420
    game_wait_frame_past "$mark" game.err "the jump past the adventurers"
    jump_to 780 600
    log_within "Projectile 104: bursts at" 1 30 || true
  done
  echo "host: $(grep -o "Projectile 104: bursts at.*" game.err)"
}

# heal_member: once the member's hit points on the host are no more than
# the guard's hardest blow takes (GUARD_BLOW: a critical hit doubles its
# sword's six), the player heals it with the debug key (Ctrl+R, the pointer
# over the member's figure, on its side away from the guard, a little
# higher each time a heal did not come): healed after each such wound, the
# member falls only to two blows with no heal between them. Returns 1 while
# the member needs none.
GUARD_BLOW=12
heals=0
heal_member() {
  local left healed gx mx my hx
  left=$(grep -o "Creature $QVR2_SCRIPT_NAME: \(hurt\|healed\) from .* of" game.err | tail -n 1 |
    sed -n 's/.* to \(-\{0,1\}[0-9]*\) of$/\1/p' || true)
  [ -n "$left" ] && [ "$left" -le "$GUARD_BLOW" ] || return 1
  read -r gx _ <<< "$(walk_end Tomb_Guard)"
  read -r mx my <<< "$(walk_end "$QVR2_SCRIPT_NAME")"
  healed=$(grep -c "Creature $QVR2_SCRIPT_NAME: healed from" game.err || true)
  game_centre_first
  if [ "${gx:-0}" -ge "$mx" ]; then hx=$((mx - 6)); else hx=$((mx + 6)); fi
  # shellcheck disable=SC2046
  "$xclick" Quorvel --move $(game_screen "$hx" $((my - 10 - heals % 3 * 8))) || true
  "$xclick" Quorvel --keys ctrl+r || true
  if log_within "Creature $QVR2_SCRIPT_NAME: healed from" $((healed + 1)) 3; then
    echo "host: $(grep -o "Creature $QVR2_SCRIPT_NAME: healed from.*" game.err | tail -n 1)"
  else
    heals=$((heals + 1))
  fi
}

# walk_end NAME: "X Y" where the host's log last showed the walk of NAME end.
walk_end() {
  grep -o "Creature $1: \(walked to\|stops walking at\).*" game.err | tail -n 1 |
    sed -n 's/.*\(walked to\|stops walking at\) \([0-9]*\),\([0-9]*\),.*/\2 \3/p'
}

# strike_guard: once the fireball has burst, the member walks to the foot
# of the middle door (330, 272) and clicks the door where it is drawn
# closed (the bar across its cells, 256..384 by 218..230), which opens,
# steps into the doorway (312, 224), from where
# it sees the guard's corner of the room beyond, and clicks the guard (its
# figure above its feet at 520, 140), which it walks up to and strikes; the
# click goes again, after a while for the walk and the blows, until the
# guard strikes back or is hurt. The member then steps back (330, 280), and
# the guard comes after it. The player then strikes the guard down (Ctrl+Y) where
# the host's log last showed it, the pointer on the side of its figure away
# from the member, whose figure overlaps it where they stand close.
strike_guard() {
  local walk="Creature $QVR2_SCRIPT_NAME: \(walked to\|stops walking at\)" guard back mark deadline gx gy mx my dx dy steps
  guard="Creature Tomb_Guard: \(walked to\|stops walking at\)"
  # A blow that misses the guard is a blow too: its first blow back, or the
  # member's that hurt it, ends the attack.
  back="Creature \(Tomb_Guard: hurt from\|$QVR2_SCRIPT_NAME: hurt from .* by Tomb_Guard\)"
  game_walk_to AR0300 330 272 "$QVR2_SCRIPT_NAME"
  game_centre_first
  mark=$(log_lines)
  # shellcheck disable=SC2046
  "$xclick" Quorvel $(game_screen 312 224) || true
  game_wait_frame_past "$mark" game.err "the door's opening"
  game_walk_to AR0300 312 224 "$QVR2_SCRIPT_NAME"
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "$back" game.err; do
    kill -0 "$game_pid" 2>/dev/null || fail "host ended before the blow on the guard"
    [ "$SECONDS" -lt "$deadline" ] || { shot host stuck.png; fail "host: the member never struck the guard"; }
    # shellcheck disable=SC2046
    "$xclick" Quorvel $(game_screen 520 126) || true
    log_within "$back" 1 20 || true
  done
  echo "host: $(grep -o "$back.*" game.err | head -n 1)"
  steps=$(grep -c "$walk" game.err || true)
  # shellcheck disable=SC2046
  act_until "$guard" 1 "the guard's walk after the member" 10 $(game_screen 330 280)
  # Struck down in the middle of a walk, the guard would fall where the
  # guest's copy has not come yet (a copy moves only while it lives): it is
  # struck down only once its walk has brought it within three cells of the
  # member and the guest shows that walk's end (guard_agrees). The guest
  # may tell the end only when its minute of like lines is up, and the guard
  # strikes on meanwhile, healed against (heal_member).
  deadline=$((SECONDS + 2 * ${GAME_WAIT:-300}))
  while :; do
    kill -0 "$game_pid" 2>/dev/null || fail "host ended before the guard came up"
    read -r gx gy <<< "$(walk_end Tomb_Guard)"
    read -r mx my <<< "$(walk_end "$QVR2_SCRIPT_NAME")"
    dx=$(((gx - mx) / 16)) dy=$(((gy - my) / 12))
    # The member's step back ends first: till then its last walk is the one
    # up to the guard.
    [ "$(grep -c "$walk" game.err || true)" -le "$steps" ] || [ "${dx#-}" -gt 3 ] || [ "${dy#-}" -gt 3 ] ||
      ! guard_agrees || break
    [ "$SECONDS" -lt "$deadline" ] || { shot host stuck.png; fail "host: the guard stands at $gx, $gy, the member at $mx, $my"; }
    ! grep -q "Creature $QVR2_SCRIPT_NAME: dies at" game.err || fail "host: the guard struck the member down"
    heal_member || sleep 0.2
  done
  echo "host: the guard came after the member: $(grep -o "$guard.*" game.err | tail -n 1)"
  game_centre_first
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Creature Tomb_Guard: dies at" game.err; do
    kill -0 "$game_pid" 2>/dev/null || fail "host ended before the guard's fall"
    [ "$SECONDS" -lt "$deadline" ] || { shot host stuck.png; fail "host: the guard did not fall"; }
    read -r gx gy <<< "$(walk_end Tomb_Guard)"
    read -r mx _ <<< "$(walk_end "$QVR2_SCRIPT_NAME")"
    ! grep -q "Creature $QVR2_SCRIPT_NAME: dies at" game.err || fail "host: the guard struck the member down"
    if heal_member; then continue; fi
    # It goes on after the member when the member moves: a blow waits
    # while the host shows it walking (its sequence 10).
    if grep -o "Creature Tomb_Guard: shows animation .*" game.err | tail -n 1 | grep -q " sequence 10,"; then
      sleep 0.2
      continue
    fi
    if [ "${mx:-0}" -le "$gx" ]; then gx=$((gx + 12)); else gx=$((gx - 12)); fi
    # shellcheck disable=SC2046
    "$xclick" Quorvel --move $(game_screen "$gx" $((gy - 14))) || true
    "$xclick" Quorvel --keys ctrl+y || true
    log_within "Creature Tomb_Guard: dies at" 1 3 || true
  done
  echo "host: $(grep -o "Creature Tomb_Guard: dies at.*" game.err | tail -n 1)"
}

# living NAME TEXT: as last, among the lines before the guard's death on
# NAME: a copy moves only while the hit points it was sent are 1 or more,
# and what is told of it after its fall is no walk of its own.
living() {
  sed '/Creature Tomb_Guard: dies at/q' "$work/$1/game.err" | grep -o -- "$2.*" | tail -n 1 || true
}

# guard_agrees: whether the guard's last walk on the guest while it lived
# ended within two cells of where its last walk on the host ended, and
# both machines show it facing the same way; sets have and shown to those ends and facings. A walk
# cut where the guard comes within reach of its foe ends at the facing of
# the step it was on, and each machine cuts it a step apart: the facing it
# takes then, toward the foe, is the one to agree.
guard_agrees() {
  local walk='Creature Tomb_Guard: \(walked to\|stops walking at\|put at\) ' looks='Creature Tomb_Guard: shows animation .*, facing '
  local hx hy hf gx gy gf dx dy
  have=$(living host "$walk" | sed -e 's/.*\(walked to\|stops walking at\|put at\) //' -e 's/, facing.*//')
  shown=$(living guest "$walk" | sed -e 's/.*\(walked to\|stops walking at\|put at\) //' -e 's/, facing.*//')
  hf=$(living host "$looks" | sed -n 's/.*, facing \([0-9]*\),.*/\1/p')
  gf=$(living guest "$looks" | sed -n 's/.*, facing \([0-9]*\),.*/\1/p')
  [ -n "$have" ] && [ -n "$shown" ] && [ -n "$hf" ] || return 1
  have="$have, shown facing $hf" shown="$shown, shown facing $gf"
  IFS=, read -r hx hy _ <<< "$have"
  IFS=, read -r gx gy _ <<< "$shown"
  dx=$((hx / 16 - gx / 16))
  dy=$((hy / 12 - gy / 12))
  [ "$hf" = "$gf" ] && [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}

session_play() {
  session_console_line "kestra:EnableCheatKeys(1)" "the debug keys"
  host_walks into_ar0300
  wait_log guest "Session party move: arrived in AR0300 at FromAR0200" "the guest's arrival in AR0300"
  world host AR0300
  world guest AR0300
  host_walks wake_caster
  wait_log host "Projectile 104: bursts at" "the fireball's burst on the host"
  # The guest writes twenty of the host's lines a minute, and counts the
  # rest of a kind into one line once its minute is up: the fight waits for
  # the fireball's hit points to be told on both, or the fight's lines would
  # leave out its last.
  peer_settled "hit points"
  host_walks strike_guard
  # The fireball: fired by the host's caster, burst on both machines once.
  wait_log host "Projectile 104: bursts at" "the fireball's burst on the host"
  wait_log guest "Projectile 104: bursts at" "the fireball's burst on the guest"
  wait_log host "Creature Tomb_Guard: \\(walked to\\|stops walking at\\)" "the guard's walk on the host"
  # The harm, the hit points sent and the walks come to rest. (AR0100's
  # watchdog, which the host keeps, turns round for ever: its look never
  # comes to rest.)
  local told='Creature [A-Za-z_]*: \(hurt\|hit points\|dies\|walked to\|stops walking\|put at\)'
  settled host "$told"
  settled guest "$told"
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
  # The guest writes at most twenty of the host's lines a minute and counts
  # the rest: a creature's line may be among those counted, never written,
  # and only as many creatures as were left out can go unseen that way.
  local unseen=() left
  for name in $sent; do
    [ "$(log_count guest "Creature $name: hit points .*, as its controller has them")" -ge 1 ] || unseen+=("$name")
  done
  left=$(grep -o "Player slot [0-9]*: [0-9]* more lines were left out" "$work/guest/game.err" |
    awk '{n += $4} END {print n + 0}' || true)
  [ "${#unseen[@]}" -le "$left" ] ||
    fail "the guest never took the hit points of ${unseen[*]} from the host (its log left out $left lines)"
  echo "the guest took the host's hit points of every creature sent: $(echo $sent)${unseen[*]:+ (${unseen[*]} among the $left lines its log left out)}"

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
  local near=0
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if guard_agrees; then near=1; break; fi
    sleep 0.2
  done
  [ -n "$have" ] || fail "the guard never walked on the host"
  [ -n "$shown" ] || fail "the guard never walked on the guest"
  [ "$near" -eq 1 ] || fail "the guard stands at $have on the host and at $shown on the guest"
  echo "the guard's walk ended at $have on the host and $shown on the guest"
}

# The session's crossing into AR0200 comes first.
SESSION_PLAY_CHEATS=1
set -- "$1" "$2" --cross
. "$(dirname "$0")/qvmain_session.sh"
