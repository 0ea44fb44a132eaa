#!/usr/bin/env bash
# Two games on loopback, each in its own work folder with its own settings
# and virtual display, play a session's start as two players would: the
# host ("+host") hosts a new TCP/IP game through New Game, the new-game
# pop-up and the session pop-up; the other ("+connect 127.0.0.1") finds the
# session, joins it and takes its player name; both reach the multiplayer
# party screen. The host imports the sample character QVR2 into slot 0 and
# presses Done once the joined player has the party and is ready; both
# games then reach the world screen on the start area, whose view is drawn
# in many colours in each window. Both end cleanly on a terminate request.
#
# With --menu neither game is given a session switch: each chooses TCP/IP in
# the protocol pop-up, the host then hosts through New Game, and the other
# joins through Join, its question and the TCP/IP pop-up, whose address,
# like the session's and the players' names, comes from its settings.
#
# With --dialog the host's member then talks to the keeper of the start
# area: both machines show each state of the conversation; the guest, whose
# player does not lead it, watches and its reply keys choose nothing, while
# the host's replies lead through QTALK into QTALK2 and end it on both,
# each state under the same speaker's name on both machines.
#
# With --cross the session goes on: the host's member, who starts in the
# upper room of AR0100, walks down the road south into the travel region
# "To_AR0200"; the host
# saves the game first and both machines arrive with the party at AR0200's
# entrance, each saying so in its log and showing the area; the host alone
# writes AR0100 back, once.
#
# With --store the party crosses into AR0200 as with --cross, where the host's
# member talks with Odile and her first answer opens her store QSHOP, which the guest,
# fetching the host's copy, shows too (and leaves at once: the customer is
# not its player's); the host buys a sword and leaves; a second talk opens
# the store again on both, and both then count the same units in stock, one
# fewer than before the purchase, and the same party gold, the sword's price
# less.
#
# A test of its own that plays on in the session sources this script with the
# function session_play (runs once both games show the world screen, and
# after the steps its switch asks for, before they are ended), and with
# SESSION_PLAY_CHEATS set where its host's player asks for the console and
# its debug keys (SESSION_CHEATS in the host's settings).
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"
menu=0
dialog=0
cross=0
store=0
[ "${3:-}" = "--menu" ] && menu=1
[ "${3:-}" = "--store" ] && store=1
[ "${3:-}" = "--dialog" ] && dialog=1
[ "${3:-}" = "--cross" ] && cross=1

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window.
PROTOCOL=(400 228)      # connection screen, main panel button 0
TCPIP=(405 254)         # protocol pop-up 1, the TCP/IP toggle
PROTOCOL_DONE=(490 365) # protocol pop-up 1, Done
JOIN=(400 378)          # connection screen, main panel button 3
JOIN_YES=(310 365)      # join question 22, its first button
ADDRESS_DONE=(490 365)  # TCP/IP pop-up 5, Done

session_setup qvsession
SESSION_HOST_SETTINGS=""
[ -z "${SESSION_PLAY_CHEATS:-}" ] || SESSION_HOST_SETTINGS="$SESSION_CHEATS"
if [ "$store" -eq 1 ]; then
  # A hosted game starts with the host's multiplayer defaults, and stores
  # are shared with every player only where the host restricts them: the
  # host's settings say so, as the player would on the party screen.
  SESSION_HOST_SETTINGS=$'Restrict Stores=1\n'"$SESSION_HOST_SETTINGS"
fi
if [ "$menu" -eq 1 ]; then
  # Neither game is given a session switch: both choose TCP/IP in the
  # protocol pop-up, and the names and the address come from the settings.
  session_host_launch() {
    side host "$1" $'Session Name=Keep\nPlayer Name=Hal\n'
    run host
    wait_log host "Connection screen: first start"
    clicks host "Connection screen: protocol 2 chosen" 1 "the choice of TCP/IP" \
      "${PROTOCOL[@]}" "${TCPIP[@]}" "${PROTOCOL_DONE[@]}"
  }
  session_guest_launch() {
    side guest "$1" $'TCP/IP Address= 127.0.0.1 \nPlayer Name=Ann\n'
    run guest
    wait_log guest "Connection screen: first start"
    clicks guest "Connection screen: protocol 2 chosen" 1 "the choice of TCP/IP" \
      "${PROTOCOL[@]}" "${TCPIP[@]}" "${PROTOCOL_DONE[@]}"
    clicks guest "Connection screen: joining the session at" 1 "the join from the menu" \
      "${JOIN[@]}" "${JOIN_YES[@]}" "${ADDRESS_DONE[@]}"
  }
fi

session_host
session_join
grep -q 'TCP/IP Address=127.0.0.1$' "$work/guest/Quorvel.ini" || fail "the address is not stored trimmed"
session_party_start
[ -n "$(ls -A "$work/guest/mpsave/default" 2>/dev/null)" ] || fail "the guest's mpsave/default is empty"

# host_keys_until TEXT COUNT WHAT KEYS: the host types KEYS until both logs
# hold TEXT COUNT times.
host_keys_until() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(log_count host "$1")" -ge "$2" ] && [ "$(log_count guest "$1")" -ge "$2" ]; do
    alive host "$3"; alive guest "$3"
    [ "$SECONDS" -lt "$deadline" ] || fail "$3 did not show on both machines within ${GAME_WAIT:-300} s"
    [ "$(log_count host "$1")" -ge "$2" ] || keys host "$4"
    for _ in $(seq 1 20); do
      [ "$(log_count host "$1")" -ge "$2" ] && [ "$(log_count guest "$1")" -ge "$2" ] && return 0
      sleep 0.25
    done
  done
}

# host_cross: the host's player sends its member, who starts in AR0100's
# upper room, down the road south into the travel region "To_AR0200", and
# the party arrives in AR0200 on the host. The road lies below the view: the
# player scrolls down to it. The region's click is given again only while
# nothing came of the last for a while: the walk down the road takes many
# seconds.
host_cross() {
  session_scroll_south host AR0100
  read -r -a REGION <<< "$(game_screen 392 1588)"  # AR0100's region "To_AR0200", its box 240..400 by 1576..1599
  deadline=$((SECONDS + 2 * ${GAME_WAIT:-300}))
  until [ "$(log_count host "Session party move: arrived in AR0200 at FromAR0100")" -ge 1 ]; do
    alive host "the crossing"
    alive guest "the crossing"
    [ "$SECONDS" -lt "$deadline" ] || { shot host stuck.png; fail "host: the crossing did not happen"; }
    DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel "${REGION[@]}" || true
    within host "Session party move: arrived in AR0200" 1 40 || true
  done
}

if [ "$cross" -eq 1 ] || [ "$store" -eq 1 ]; then host_cross; fi
if [ "$dialog" -eq 1 ]; then
  # As in the single-player dialog test: the member walks up above the
  # keeper at 300, 220 (64 pixels right of its place in the window), then
  # each click on the keeper that finds it unseen sends the member closer.
  # A click that was taken as an order to talk is given time to end in the
  # talk: a second one would open the conversation again once it ends.
  DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel 364 180 || true
  CLICK_PATIENCE=30 clicks host "Dialog QTALK: state 0" 1 "the host's talk with the keeper" 364 210
  wait_log guest "Dialog QTALK: state 0" "the guest showing the keeper's first words"
  # The host's speaker is the same creature on the guest, not whichever one
  # has its id there.
  [ "$(log_count guest "Dialog QTALK: state 0, spoken by Keeper$")" -eq 1 ] ||
    fail "the guest shows the keeper's words under another name: $(grep "Dialog QTALK: state 0" "$work/guest/game.err")"
  [ -z "${QV_TEST_SHOT:-}" ] || shot_after guest "Dialog QTALK: state 0" dialog.png
  # The guest only watches: its number keys take no reply. The key goes
  # again while the guest neither refused it nor a reply reached the host
  # (the window may not hold the keyboard at the first press).
  refused="World screen: reply key 1 refused: another player leads the conversation"
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(log_count guest "$refused")" -ge 1 ] || [ "$(log_count host "Dialog QTALK: state 1")" -ge 1 ]; do
    alive guest "the guest's reply key"
    [ "$SECONDS" -lt "$deadline" ] || fail "guest: the reply key was neither refused nor taken within ${GAME_WAIT:-300} s"
    keys guest 1
    within guest "$refused" 1 5 || true
  done
  [ "$(log_count host "Dialog QTALK: state 1")" -eq 0 ] || fail "the watching guest chose a reply"
  host_keys_until "Dialog QTALK: state 1" 1 "the first reply" 1
  host_keys_until "Dialog QTALK2: state 0" 1 "the reply into the second dialog" 1
  host_keys_until "Dialog QTALK2: the conversation ends" 1 "the end reply" 2
  [ "$(log_count host "Dialog QTALK: state 0")" -eq 1 ] || fail "the conversation opened twice on the host"
  # Every state shows on the guest with the speaker the host shows.
  spoken() { grep -o "Dialog [A-Z0-9]*: state .*" "$work/$1/game.err"; }
  [ "$(spoken host)" = "$(spoken guest)" ] ||
    fail "the guest's states or speakers differ from the host's: $(spoken host) / $(spoken guest)"
  echo "both machines showed the conversation the host led"
fi
if [ "$cross" -eq 1 ]; then
  wait_log guest "Session party move: arrived in AR0200 at FromAR0100" "the guest's arrival"
  [ "$(log_count host 'Saving the game into .\\mpsave\\000000000-Auto-Save')" -eq 1 ] ||
    fail "the host crossed without its one auto-save"
  [ "$(log_count guest 'Saving the game into')" -eq 0 ] || fail "the guest saved the game"
  [ "$(log_count guest "Session party move: arrived in AR0200")" -eq 1 ] || fail "the guest arrived more than once"
  # The area left is the host's to keep: written once there, never by the guest.
  [ "$(log_count host "Area AR0100 written back into")" -eq 1 ] ||
    fail "the host wrote AR0100 back $(log_count host "Area AR0100 written back into") times"
  [ "$(log_count guest "written back into")" -eq 0 ] || fail "the guest wrote an area back"
  echo "both machines arrived in AR0200"
  world host AR0200
  world guest AR0200
fi
if [ "$store" -eq 1 ]; then
  world host AR0200
  ODILE=(504 176)       # AR0200's Odile at (440, 180)
  STORE_ROW=(267 135)   # store panel 2, the store's first row (control 5): the swords
  BUY=(264 381)         # store panel 2, Buy (control 2)
  DONE=(609 498)        # store panel 3, Done (control 0)
  # units N NAME: the counted units of the Nth showing of QSHOP on NAME.
  units() { grep -o "Store screen: shown for QSHOP on panel 2, [0-9]* counted units" "$work/$2/game.err" | sed -n "$1p"; }
  # The walk to Odile and the talk take a while: a second order to talk
  # would open her store a second time once the first visit ends.
  CLICK_PATIENCE=15 clicks host "Dialog QSELL: state 0" 1 "the host's talk with Odile" "${ODILE[@]}"
  host_keys_until "Store screen: shown for QSHOP on panel 2" 1 "Odile's store" 1
  [ "$(units 1 guest)" = "$(units 1 host)" ] || fail "the stores differ at first: $(units 1 host) / $(units 1 guest)"
  clicks host "Store screen: bought QSWORD" 1 "the host's purchase of a sword" "${STORE_ROW[@]}" "${BUY[@]}"
  drawn=$(log_count host "World screen: a frame of .* is drawn")
  clicks host "Store screen: left QSHOP" 1 "the host leaving the store" "${DONE[@]}"
  wait_drawn host $((drawn + 1))
  # The talk glided the host's view toward Odile: she is clicked where she
  # now stands on its screen.
  game_glided AR0200 "$work/host/game.err"
  # shellcheck disable=SC2046
  CLICK_PATIENCE=15 clicks host "Dialog QSELL: state 0" 2 "the host's second talk with Odile" $(game_screen 440 150)
  host_keys_until "Store screen: shown for QSHOP on panel 2" 2 "Odile's store again" 1
  [ -z "${QV_TEST_SHOT:-}" ] || shot_after host "Store screen: shown for QSHOP on panel 2" store.png
  [ "$(units 2 guest)" = "$(units 2 host)" ] || fail "the stores differ after the purchase: $(units 2 host) / $(units 2 guest)"
  before=$(units 1 host | grep -o '[0-9]* counted' | grep -o '[0-9]*')
  after=$(units 2 host | grep -o '[0-9]* counted' | grep -o '[0-9]*')
  [ "$after" -eq $((before - 1)) ] || fail "the purchase took $((before - after)) units from the stock"
  # The price went to the guest with the unit: both purses show it paid.
  gold() { grep -o "Store screen: shown for QSHOP on panel 2, .*, party gold [0-9]*" "$work/$2/game.err" | sed -n "$1p" | grep -o '[0-9]*$'; }
  price=$(grep -o "Store screen: bought QSWORD for [0-9]* gold" "$work/host/game.err" | head -n 1 | grep -o '[0-9]* gold' | grep -o '[0-9]*')
  [ "$(gold 2 guest)" = "$(gold 2 host)" ] || fail "the party gold differs after the purchase: $(gold 2 host) / $(gold 2 guest)"
  [ "$(gold 2 host)" -eq $(($(gold 1 host) - price)) ] || fail "the party paid $(($(gold 1 host) - $(gold 2 host))) for a sword of $price"
  echo "both machines show the same stock after the purchase: $(units 2 guest), and $(gold 2 guest) gold"
fi
if declare -F session_play > /dev/null; then session_play; fi
stop guest
stop host
echo "session ok"
