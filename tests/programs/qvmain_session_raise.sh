#!/usr/bin/env bash
# A member raised on the host stands again on the guest. Two games on
# loopback start a session (lib/session.sh) on the sample data as it
# ships, in which the host's player has two members: the sample ranger
# QVZ1 (Maren) in slot 0 and the sample fighter QVR2 (Tavik) in slot 1.
# The host's player has the option "Cheats" on in its settings and, on the
# world screen, opens the console line (Ctrl+Tab): it switches the debug
# keys on. The party takes the road south from the start room to AR0200,
# Odile's area, through the travel region "To_AR0200", and pays the
# raise from the gold its two members brought. The party walks into the room,
# and Ctrl+Y, the pointer over Tavik, kills him: the host alone applies the
# death and sends his hit points and state, and the guest shows him dead.
# Maren talks with Odile, whose second answer opens her temple QTEMPLE;
# the host's player chooses Tavik's portrait, the raise's row and Buy, and
# leaves. The raise reaches the fallen Tavik on the host, which alone
# applies it and sends his hit points and state, and the guest shows him
# alive again with the hit points the host sent. Pictures of both views
# after the raise (Tavik standing beside Maren, his portrait red with his
# one hit point) are kept when QV_TEST_SHOT names a file. Both games end
# cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"

# At 800 x 600 the view, at the area's corner, starts at (64, 0) of the
# window; a creature's body stands above its feet.
START_ROOM=(224 110)    # AR0100's start room, its floor at (160, 110)
ROOM=(300 100)          # AR0200's floor at (236, 100)
ODILE=(504 176)         # AR0200's Odile at (440, 180)
TAVIK_PORTRAIT=(688 159) # store panel 1, the second portrait (control 1)
RAISE_ROW=(267 227)     # store panel 5, the third spell row (control 10): the raise
CURE_BUY=(534 425)      # store panel 5, Buy (control 5)
DONE=(609 498)          # store panel 3, Done (control 0)

# The host's settings: the console and its debug keys are for a player who
# asks for them.
SESSION_HOST_SETTINGS=$'\n[Game Options]\nCheats=1'
session_setup qvsessraise

session_host
session_join
session_member host 0 QVZ1 "${SESSION_SLOT_ONE[@]}" "${SESSION_READY_ONE[@]}"
session_member host 1 QVR2 "${SESSION_SLOT_TWO[@]}" "${SESSION_READY_TWO[@]}"
session_party_done

# party_walk POINT WHAT: the host's player selects the whole party (the
# key map's select-all) and clicks the floor at POINT (x y of the window),
# again until Tavik's walk there, past the mark, has ended; $tx, $ty are
# where he stands then. Both keys and click go again only after a while
# without the walk.
party_walk() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  for side in host guest; do mark[$side]=$(wc -l < "$work/$side/game.err"); done
  until [ -n "$(since host "^Creature Tavik: walked to")" ]; do
    alive host "$2"
    [ "$SECONDS" -lt "$deadline" ] || fail "host: $2 did not happen within ${GAME_WAIT:-300} s"
    DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel --keys equal || true
    DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel $1 || true
    for _ in $(seq 1 60); do [ -n "$(since host "^Creature Tavik: walked to")" ] && break; sleep 0.25; done
  done
  # "walked to X,Y, facing F"
  read -r tx ty < <(since host "^Creature Tavik: walked to" | tail -n 1 | sed 's/.* walked to \([0-9]*\),\([0-9]*\),.*/\1 \2/')
}

# The whole party is chosen, as the move takes the chosen members: a walk
# in the start room shows Tavik among them.
party_walk "${START_ROOM[*]}" "the party's walk in AR0100"
# The console: the debug keys, for the kill.
player_keys_until host "World screen: the console line opens" 1 "the console line's opening" ctrl+Tab
player_keys_until host "World screen: a console line was entered" 1 "the debug keys" "text:kestra:EnableCheatKeys(1)" Return
player_keys_until host "World screen: the console line closes" 1 "the console line's closing" ctrl+Tab
# The road to Odile's area: the host's player scrolls down to the road
# south and clicks its travel region "To_AR0200" (its box 240..400 by
# 1576..1599), again while nothing came of the last click for a while (the
# walk down from the upper room takes many seconds), until the party
# arrives at AR0200's entrance on both machines.
session_scroll_south host AR0100
read -r -a REGION <<< "$(game_screen 392 1588)"
deadline=$((SECONDS + 2 * ${GAME_WAIT:-300}))
until [ "$(log_count host "Session party move: arrived in AR0200 at FromAR0100")" -ge 1 ]; do
  alive host "the road to AR0200"
  alive guest "the road to AR0200"
  [ "$SECONDS" -lt "$deadline" ] || { shot host stuck.png; fail "host: the party did not reach AR0200 by the road"; }
  DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel "${REGION[@]}" || true
  within host "Session party move: arrived in AR0200" 1 40 || true
done
wait_log host "World screen: a frame of AR0200 is drawn" "the host's arrival in AR0200"
wait_log guest "World screen: a frame of AR0200 is drawn" "the guest's arrival in AR0200"

# The party comes in at the area's corner, behind the fog: it walks out
# into the room, within sight of Odile. Tavik's walk ends where his body
# will lie.
party_walk "${ROOM[*]}" "the party's walk in AR0200"
echo "host: Tavik stands at $tx,$ty"

# The kill, with the pointer over Tavik's body (the view still at the
# area's corner).
deadline=$((SECONDS + ${GAME_WAIT:-300}))
until [ -n "$(since host "Creature Tavik: dies at")" ]; do
  alive host "Tavik's death"
  [ "$SECONDS" -lt "$deadline" ] || fail "host: Tavik did not die within ${GAME_WAIT:-300} s"
  DISPLAY="${displays[host]}" "$build/tests/qv_xclick" Quorvel --move $((tx + 63)) $((ty - 12)) || true
  DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel --keys ctrl+y || true
  for _ in $(seq 1 20); do [ -n "$(since host "Creature Tavik: dies at")" ] && break; sleep 0.25; done
done
echo "host: $(since host "Creature Tavik: dies at")"
# The host alone applies the death, and sends his hit points and state.
wait_since host "Creature Tavik: hit points -\{0,1\}[0-9]* of [0-9]* sent to" "the host's sending of the death"
dead=$(since host "Creature Tavik: hit points -\{0,1\}[0-9]* of [0-9]* sent to" | tail -n 1 |
  sed 's/.*hit points \(-\{0,1\}[0-9]*\) of \([0-9]*\) sent to.*/\1 of \2/')
[ "${dead%% *}" -le 0 ] || fail "host: Tavik died with $dead hit points"
wait_since guest "Creature Tavik: hit points $dead, as its controller has them" "the guest's showing of the death's hit points"
# The guest plays the fall as the host tells it, or takes the dead state
# from his next update.
wait_since guest "Creature Tavik: dies at\|Creature Tavik: dead, as its controller has it" "the guest's showing of the death"
echo "guest: Tavik dead, with $dead hit points"

# Odile's temple, for Tavik.
CLICK_PATIENCE=15 clicks host "Dialog QSELL: state 0" 1 "the host's talk with Odile" "${ODILE[@]}"
player_keys_until host "Store screen: shown for QTEMPLE on panel 5" 1 "Odile's temple" 2
shot_after host "Store screen: shown for QTEMPLE on panel 5" temple.png
# The raise is of use only to the dead: its row takes a click once Tavik's
# portrait has made him the customer. Applying a spell takes no time: the
# raise may come before the temple is left. Every line looked at from here
# on comes after the mark.
for side in host guest; do mark[$side]=$(wc -l < "$work/$side/game.err"); done
clicks host "Store screen: cure SPPR504 bought for [1-9][0-9]* gold" 1 "the raise" \
  "${TAVIK_PORTRAIT[@]}" "${RAISE_ROW[@]}" "${CURE_BUY[@]}"
echo "host: $(last host "Store screen: cure SPPR504 bought")"
clicks host "Store screen: left QTEMPLE" 1 "leaving the temple" "${DONE[@]}"

# The host raises him and sends his hit points and state; the guest shows
# him alive with the hit points the host sent, and raises nobody itself.
wait_since host "Spell SPPR504: applied to object" "the raise on the host"
wait_since host "Creature Tavik: hit points [1-9][0-9]* of [0-9]* sent to" "the host's sending of the raised hit points"
raised=$(since host "Creature Tavik: hit points [1-9][0-9]* of [0-9]* sent to" | head -n 1 |
  sed 's/.*hit points \([0-9]*\) of \([0-9]*\) sent to.*/\1 of \2/')
[ "$raised" = "1 of ${dead##* }" ] || fail "host: Tavik was raised to $raised hit points"
wait_since guest "Creature Tavik: alive again, as its controller has it" "the guest's showing of the raise"
wait_since guest "Creature Tavik: hit points $raised, as its controller has them" "the guest's showing of the raised hit points"
[ -z "$(since guest "Spell SPPR504: applied")" ] || fail "the guest applied the raise itself"
[ -z "$(since guest "Creature Tavik: dead, as its controller has it")" ] || fail "the guest shows Tavik dead again"
echo "guest: Tavik alive again, with $raised hit points"
shot_after guest "Creature Tavik: alive again, as its controller has it" raised.png
shot_after host "Spell SPPR504: applied to object" raised.png

stop guest
stop host
echo "session raise ok"
