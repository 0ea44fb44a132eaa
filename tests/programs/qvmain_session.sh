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
# lower room of AR0100, is sent into the travel region "To_AR0200"; the host
# saves the game first and both machines arrive with the party at AR0200's
# entrance, each saying so in its log and showing the area; the host alone
# writes AR0100 back, once.
#
# With --store the party starts in AR0200 beside Odile: the host's member
# talks with her and her first answer opens her store QSHOP, which the guest,
# fetching the host's copy, shows too (and leaves at once: the customer is
# not its player's); the host buys a sword and leaves; a second talk opens
# the store again on both, and both then count the same units in stock, one
# fewer than before the purchase.
#
# A test of its own that plays on in the session sources this script with the
# functions session_prepare DATA (changes a copy of the sample sources before
# both sides are built) and session_play (runs once both games show the
# world screen, before they are ended).
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"
build="$1"
source="$2"
menu=0
dialog=0
cross=0
store=0
[ "${3:-}" = "--menu" ] && menu=1
[ "${3:-}" = "--store" ] && store=1
[ "${3:-}" = "--dialog" ] && dialog=1
[ "${3:-}" = "--cross" ] && cross=1

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window.
NEW_GAME=(400 278)      # connection screen, main panel button 2
KIND_DONE=(490 365)     # new-game pop-up 24, Done
HOST_START=(490 365)    # session pop-up 6, the start button
SLOT_ONE=(440 125)      # party screen, character button of slot 0
CREATE=(290 275)        # character pop-up 3, Create
IMPORT=(160 498)        # creation screen, Import
FIRST_FILE=(260 124)    # import pop-up 20, the first line of its list
IMPORT_DONE=(464 478)   # import pop-up 20, Done
APPEARANCE=(180 372)    # creation screen, Appearance
NAME=(180 413)          # creation screen, Name
POPUP_DONE=(464 479)    # the colour, voice and name pop-ups, Done
ACCEPT=(620 498)        # creation screen, Accept
PARTY_DONE=(634 375)    # party screen, Done
READY_ONE=(115 125)     # party screen, the ready toggle of slot 0
NAME_DONE=(490 365)     # player-name pop-up 8, Done
PROTOCOL=(400 228)      # connection screen, main panel button 0
TCPIP=(405 254)         # protocol pop-up 1, the TCP/IP toggle
PROTOCOL_DONE=(490 365) # protocol pop-up 1, Done
JOIN=(400 378)          # connection screen, main panel button 3
JOIN_YES=(310 365)      # join question 22, its first button
ADDRESS_DONE=(490 365)  # TCP/IP pop-up 5, Done

work_setup "$source" qvsession
trap 'session_cleanup' EXIT
data="$source/data"
if [ "$cross" -eq 1 ]; then
  # The road south is the party's own: the wolf of AR0100 keeps to its den,
  # no rest encounter comes, and the first member starts near the region.
  data="$work/sources"
  cp -r "$source/data" "$data"
  sed -i -e 's/"QWOLFATK"/"WOLFDEN"/' \
    -e 's/"enabled": 1, "dayChance": 5, "nightChance": 20/"enabled": 0, "dayChance": 0, "nightChance": 0/' \
    "$data/areas/AR0100.json"
  sed -i -e 's/^START_XPOS            140/START_XPOS            320/' \
    -e 's/^START_YPOS            60 /START_YPOS            400/' "$data/rules/STARTPOS.2DA"
  grep -q '^START_YPOS            400' "$data/rules/STARTPOS.2DA" || { echo "the start is unchanged"; exit 1; }
fi
if [ "$store" -eq 1 ]; then
  # The party starts in AR0200 a step from Odile, as in the store test.
  data="$work/sources"
  cp -r "$source/data" "$data"
  sed -i -e 's/^START_AREA            AR0100/START_AREA            AR0200/' \
    -e 's/^START_XPOS            140/START_XPOS            380/' \
    -e 's/^START_YPOS            60/START_YPOS            200/' "$data/rules/STARTARE.2DA"
  sed -i -e 's/^START_XPOS            140/START_XPOS            380/' \
    -e 's/^START_YPOS            60 /START_YPOS            200/' "$data/rules/STARTPOS.2DA"
  grep -q '^START_AREA            AR0200' "$data/rules/STARTARE.2DA" || { echo "the start area is unchanged"; exit 1; }
  grep -q '^START_YPOS            200' "$data/rules/STARTPOS.2DA" || { echo "the start is unchanged"; exit 1; }
fi
declare -A pids displays xvfbs
session_cleanup() {
  for n in "${!pids[@]}"; do kill -KILL "${pids[$n]}" 2>/dev/null || true; done
  for n in "${!xvfbs[@]}"; do kill "${xvfbs[$n]}" 2>/dev/null || true; wait "${xvfbs[$n]}" 2>/dev/null || true; done
  rm -rf "$work"
}
if declare -F session_prepare > /dev/null; then
  data="$work/sources"
  cp -r "$source/data" "$data"
  session_prepare "$data"
fi

# side NAME PORT [SETTINGS]: a work folder $work/NAME with the sample data, its own
# settings (the session's port and SETTINGS lines of its section), runtime folder and virtual display.
side() {
  local dir="$work/$1"
  mkdir -p "$dir/runtime"
  chmod 700 "$dir/runtime"
  "$build/qvbuild" "$data" "$dir" > "$dir/qvbuild.log"
  # The hunting wolf would go for the party in the gate: it keeps to its den.
  [ "$dialog" -eq 1 ] && cp "$dir/override/WOLFDEN.BCS" "$dir/override/QWOLFATK.BCS"
  printf '[Program Options]\nFull Screen=0\nResolution=800\n\n[Multiplayer]\nPort=%s\n%s\n[Alias]\nHD0:=.\\\nCD1:=.\\cd1\\\n' \
    "$2" "${3:-}" > "$dir/Quorvel.ini"
  : > "$dir/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$dir/xvfb.display" 2> "$dir/xvfb.err" &
  xvfbs[$1]=$!
  local deadline=$((SECONDS + ${GAME_WAIT:-90}))
  until [ -n "$(tr -d '[:space:]' < "$dir/xvfb.display")" ]; do
    kill -0 "${xvfbs[$1]}" 2>/dev/null || { echo "the virtual display of $1 did not start"; cat "$dir/xvfb.err"; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "the virtual display of $1 did not start in time"; exit 1; }
    sleep 0.1
  done
  displays[$1]=":$(tr -d '[:space:]' < "$dir/xvfb.display")"
}

# run NAME ARG...: starts the game of side NAME with its arguments.
run() {
  local name="$1" dir="$work/$1"
  shift
  (cd "$dir" && DISPLAY="${displays[$name]}" XDG_RUNTIME_DIR="$dir/runtime" SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 exec "$build/QvMain" "$@" > game.out 2> game.err) &
  pids[$name]=$!
}

# log_count NAME TEXT: how often the log of NAME holds TEXT.
log_count() { grep -c -- "$2" "$work/$1/game.err" 2>/dev/null || true; }

# wait_log NAME TEXT [WHAT]: waits until the log of NAME holds TEXT.
wait_log() {
  local deadline=$((SECONDS + ${GAME_WAIT:-90}))
  until [ "$(log_count "$1" "$2")" -ge 1 ]; do
    alive "$1" "${3:-$2}"
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: ${3:-the log never said: $2} (nothing in ${GAME_WAIT:-90} s)"
    sleep 0.2
  done
}

alive() { kill -0 "${pids[$1]}" 2>/dev/null || fail "$1 ended before $2"; }

fail() {
  echo "FAIL: $*"
  for n in "${!pids[@]}"; do
    [ -n "${QV_TEST_SHOT:-}" ] && DISPLAY="${displays[$n]}" import -window root "${QV_TEST_SHOT%.png}-$n.png" 2>/dev/null
    echo "== $n"; cat "$work/$n/game.err"
  done
  exit 1
}

# clicks NAME TEXT COUNT WHAT X Y [X Y]...: clicks the points in the window
# of NAME in turn until its log holds TEXT COUNT times.
clicks() {
  local name="$1" text="$2" count="$3" what="$4"
  shift 4
  local deadline=$((SECONDS + ${GAME_WAIT:-90}))
  local args=("$@")
  until [ "$(log_count "$name" "$text")" -ge "$count" ]; do
    alive "$name" "$what"
    [ "$SECONDS" -lt "$deadline" ] || fail "$name: $what did not happen within ${GAME_WAIT:-90} s"
    for ((i = 0; i < ${#args[@]}; i += 2)); do
      DISPLAY="${displays[$name]}" "$build/tests/qv_xclick" Quorvel "${args[i]}" "${args[i + 1]}" || true
      sleep 0.5
    done
  done
}

# world NAME: the world screen of NAME shows the start area in many colours.
world() {
  local colours=0 shot="$work/$1/world.png"
  for _ in $(seq 1 60); do
    sleep 1
    DISPLAY="${displays[$1]}" import -window root "$shot" 2>/dev/null || continue
    colours=$(convert "$shot" -crop 600x400+100+60 -format '%k' info: 2>/dev/null || echo 0)
    [ "$colours" -gt 200 ] && break
  done
  [ -n "${QV_TEST_SHOT:-}" ] && cp "$shot" "${QV_TEST_SHOT%.png}-$1.png"
  [ "$colours" -gt 200 ] || fail "the world screen of $1 shows $colours colours"
}

# stop NAME: a terminate request ends the game cleanly, the sanitizers quiet.
stop() {
  game_pid="${pids[$1]}"
  kill -TERM "$game_pid"
  game_wait_exit "$work/$1/game.err"
  unset "pids[$1]"
}

# The host, on a port no other test holds: a port taken already ends the
# hosting with its message, and the next try takes another.
port=0
for _ in $(seq 1 5); do
  try=$((20000 + RANDOM % 12000))
  if [ "$menu" -eq 1 ]; then
    side host "$try" $'Session Name=Keep\nPlayer Name=Hal\n'
    run host
    wait_log host "Connection screen: first start"
    clicks host "Connection screen: protocol 2 chosen" 1 "the choice of TCP/IP" \
      "${PROTOCOL[@]}" "${TCPIP[@]}" "${PROTOCOL_DONE[@]}"
  else
    side host "$try"
    run host +host Keep +hostname Keep +name Hal
    wait_log host "Connection screen: first start"
  fi
  deadline=$((SECONDS + ${GAME_WAIT:-90}))
  until [ "$(log_count host "Multiplayer party screen: shown")" -ge 1 ] ||
    [ "$(log_count host "the session could not be hosted")" -ge 1 ]; do
    alive host "the hosting"
    [ "$SECONDS" -lt "$deadline" ] || fail "host: the hosting did not end within ${GAME_WAIT:-90} s"
    # One press for the step the host stands at: a press meant for a pop-up
    # that is not up yet (the first ones come while the start-up movies
    # play) lands on the menu, where Done's place is Join's button.
    if [ "$(log_count host "Connection screen: pop-up 24 shown")" -eq 0 ]; then
      point="${NEW_GAME[*]}"
    elif [ "$(log_count host "Connection screen: pop-up 6 shown")" -eq 0 ]; then
      point="${KIND_DONE[*]}"
    else
      point="${HOST_START[*]}"
    fi
    # shellcheck disable=SC2086
    DISPLAY="${displays[host]}" "$build/tests/qv_xclick" Quorvel $point || true
    sleep 1
  done
  if [ "$(log_count host "Multiplayer party screen: shown")" -ge 1 ]; then port=$try; break; fi
  stop host
  kill "${xvfbs[host]}"; wait "${xvfbs[host]}" 2>/dev/null || true; unset "xvfbs[host]"
  rm -rf "$work/host"
done
[ "$port" -ne 0 ] || fail "no port to host on"
echo "the host is at the party screen on port $port"

if [ "$menu" -eq 1 ]; then
  side guest "$port" $'TCP/IP Address= 127.0.0.1 \nPlayer Name=Ann\n'
  run guest
  wait_log guest "Connection screen: first start"
  clicks guest "Connection screen: protocol 2 chosen" 1 "the choice of TCP/IP" \
    "${PROTOCOL[@]}" "${TCPIP[@]}" "${PROTOCOL_DONE[@]}"
  clicks guest "Connection screen: joining the session at" 1 "the join from the menu" \
    "${JOIN[@]}" "${JOIN_YES[@]}" "${ADDRESS_DONE[@]}"
else
  side guest "$port"
  run guest +connect " 127.0.0.1 " +name Ann
fi
wait_log guest "Connection screen: 1 sessions found" "the session was not found"
clicks guest "Multiplayer party screen: shown" 1 "the join" "${NAME_DONE[@]}"
grep -q 'TCP/IP Address=127.0.0.1$' "$work/guest/Quorvel.ini" || fail "the address is not stored trimmed"
echo "the guest joined and is at the party screen"

clicks host "Character creation: started for slot 0" 1 "the creation of slot 0" "${SLOT_ONE[@]}" "${CREATE[@]}"
clicks host "Character creation: imported" 1 "the import of QVR2" "${IMPORT[@]}" "${FIRST_FILE[@]}" "${IMPORT_DONE[@]}"
clicks host "Multiplayer party screen: shown" 2 "the accept" "${APPEARANCE[@]}" "${POPUP_DONE[@]}" \
  "${POPUP_DONE[@]}" "${NAME[@]}" "${POPUP_DONE[@]}" "${ACCEPT[@]}"
echo "slot 0 holds the imported character"

# The host marks the character ready; Done comes on once the guest has the
# party and is ready too.
clicks host "Multiplayer party screen: slot 0 is ready" 1 "the ready mark" "${READY_ONE[@]}"
# For a developer who runs the test by hand: the guest's party screen.
[ -n "${QV_TEST_SHOT:-}" ] && sleep 2 && DISPLAY="${displays[guest]}" import -window root "${QV_TEST_SHOT%.png}-party-guest.png"
clicks host "Multiplayer party screen: the game has started" 1 "the game start" "${PARTY_DONE[@]}"
wait_log guest "Multiplayer party screen: the game has started" "the guest's start"
echo "both games have started"
world host
world guest
[ -n "$(ls -A "$work/guest/mpsave/default" 2>/dev/null)" ] || fail "the guest's mpsave/default is empty"

# keys NAME KEYS: types KEYS into the window of NAME.
keys() { DISPLAY="${displays[$1]}" "$build/tests/qv_xclick" Quorvel --keys "$2" || true; }

# host_keys_until TEXT COUNT WHAT KEYS: the host types KEYS until both logs
# hold TEXT COUNT times.
host_keys_until() {
  local deadline=$((SECONDS + ${GAME_WAIT:-90}))
  until [ "$(log_count host "$1")" -ge "$2" ] && [ "$(log_count guest "$1")" -ge "$2" ]; do
    alive host "$3"; alive guest "$3"
    [ "$SECONDS" -lt "$deadline" ] || fail "$3 did not show on both machines within ${GAME_WAIT:-90} s"
    [ "$(log_count host "$1")" -ge "$2" ] || keys host "$4"
    for _ in $(seq 1 20); do
      [ "$(log_count host "$1")" -ge "$2" ] && [ "$(log_count guest "$1")" -ge "$2" ] && return 0
      sleep 0.25
    done
  done
}

if [ "$dialog" -eq 1 ]; then
  # As in the single-player dialog test: the member walks up above the
  # keeper at 300, 220 (64 pixels right of its place in the window), then
  # each click on the keeper that finds it unseen sends the member closer.
  DISPLAY="${displays[host]}" "$build/tests/qv_xclick" Quorvel 364 180 || true
  sleep 3
  clicks host "Dialog QTALK: state 0" 1 "the host's talk with the keeper" 364 210
  wait_log guest "Dialog QTALK: state 0" "the guest showing the keeper's first words"
  # The host's speaker is the same creature on the guest, not whichever one
  # has its id there.
  [ "$(log_count guest "Dialog QTALK: state 0, spoken by Keeper$")" -eq 1 ] ||
    fail "the guest shows the keeper's words under another name: $(grep "Dialog QTALK: state 0" "$work/guest/game.err")"
  [ -n "${QV_TEST_SHOT:-}" ] && sleep 1 && DISPLAY="${displays[guest]}" import -window root "${QV_TEST_SHOT%.png}-dialog-guest.png"
  # The guest only watches: its number keys take no reply.
  keys guest 1
  sleep 3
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
  # The region's click is given again only while nothing came of the last:
  # a walk takes a few seconds.
  REGION=(384 470)      # AR0100's region "To_AR0200" at (320, 470)
  deadline=$((SECONDS + ${GAME_WAIT:-90}))
  until [ "$(log_count host "Session party move: arrived in AR0200 at FromAR0100")" -ge 1 ]; do
    alive host "the crossing"
    alive guest "the crossing"
    [ "$SECONDS" -lt "$deadline" ] || fail "host: the crossing did not happen within ${GAME_WAIT:-90} s"
    DISPLAY="${displays[host]}" "$build/tests/qv_xclick" Quorvel "${REGION[@]}" || true
    for _ in $(seq 1 32); do
      [ "$(log_count host "Session party move: arrived in AR0200")" -ge 1 ] && break
      sleep 0.25
    done
  done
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
  world host
  world guest
fi
if [ "$store" -eq 1 ]; then
  ODILE=(504 176)       # AR0200's Odile at (440, 180)
  STORE_ROW=(267 135)   # store panel 2, the store's first row (control 5): the swords
  BUY=(264 381)         # store panel 2, Buy (control 2)
  DONE=(609 498)        # store panel 3, Done (control 0)
  # units N NAME: the counted units of the Nth showing of QSHOP on NAME.
  units() { grep -o "Store screen: shown for QSHOP on panel 2, [0-9]* counted units" "$work/$2/game.err" | sed -n "$1p"; }
  clicks host "Dialog QSELL: state 0" 1 "the host's talk with Odile" "${ODILE[@]}"
  host_keys_until "Store screen: shown for QSHOP on panel 2" 1 "Odile's store" 1
  [ "$(units 1 guest)" = "$(units 1 host)" ] || fail "the stores differ at first: $(units 1 host) / $(units 1 guest)"
  clicks host "Store screen: bought QSWORD" 1 "the host's purchase of a sword" "${STORE_ROW[@]}" "${BUY[@]}"
  clicks host "Store screen: left QSHOP" 1 "the host leaving the store" "${DONE[@]}"
  sleep 2
  clicks host "Dialog QSELL: state 0" 2 "the host's second talk with Odile" "${ODILE[@]}"
  host_keys_until "Store screen: shown for QSHOP on panel 2" 2 "Odile's store again" 1
  [ -n "${QV_TEST_SHOT:-}" ] && sleep 1 && DISPLAY="${displays[host]}" import -window root "${QV_TEST_SHOT%.png}-store-host.png"
  [ "$(units 2 guest)" = "$(units 2 host)" ] || fail "the stores differ after the purchase: $(units 2 host) / $(units 2 guest)"
  before=$(units 1 host | grep -o '[0-9]* counted' | grep -o '[0-9]*')
  after=$(units 2 host | grep -o '[0-9]* counted' | grep -o '[0-9]*')
  [ "$after" -eq $((before - 1)) ] || fail "the purchase took $((before - after)) units from the stock"
  echo "both machines show the same stock after the purchase: $(units 2 guest)"
fi
if declare -F session_play > /dev/null; then session_play; fi
stop guest
stop host
echo "session ok"
