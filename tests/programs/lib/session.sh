# Shared steps of the program tests that play a session of two games on
# loopback, each in its own work folder with its own settings and virtual
# display: the host ("+host") and the guest ("+connect 127.0.0.1"). Sourced
# with the test's arguments, the build folder and the source folder, once the
# caller has set -euo pipefail: it brings the steps of lib/game.sh, and sets
# $build, $source and $data (the sample sources the games' data is built
# from, $source/data).
#
# The game start they share: the host hosts on a free port, the guest
# joins, the host imports the sample character QVR2 into slot 0, marks it
# ready and presses Done, and both reach the world screen (session_start).
# In session_start_guest the host hands slot 1 to the guest's player as
# well, the guest imports the sample character QVX1 into it and marks it
# ready, and the party of two starts.

. "$(dirname "${BASH_SOURCE[0]}")/game.sh"
build="$1"
source="$2"
data="$source/data"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window.
SESSION_NEW_GAME=(400 278)    # connection screen, main panel button 2
SESSION_KIND_DONE=(490 365)   # new-game pop-up 24, Done
SESSION_HOST_START=(490 365)  # session pop-up 6, the start button
SESSION_SLOT_ONE=(440 134)    # party screen, character button of slot 0
SESSION_CREATE=(290 275)      # character pop-up 3, Create
SESSION_IMPORT=(160 498)      # creation screen, Import
SESSION_IMPORT_DONE=(464 478) # import pop-up 20, Done
SESSION_APPEARANCE=(180 372)  # creation screen, Appearance
SESSION_NAME=(180 413)        # creation screen, Name
SESSION_POPUP_DONE=(464 479)  # the colour, voice and name pop-ups, Done
SESSION_ACCEPT=(620 498)      # creation screen, Accept
SESSION_PARTY_DONE=(634 375)  # party screen, Done
SESSION_READY_ONE=(115 134)   # party screen, the ready toggle of slot 0
SESSION_NAME_DONE=(490 365)   # player-name pop-up 8, Done
SESSION_PLAYER_TWO=(250 198)  # party screen, player button of slot 1
SESSION_TO_GUEST=(405 255)    # modify-player pop-up 4, the second player
SESSION_SLOT_TWO=(440 198)    # party screen, character button of slot 1
SESSION_READY_TWO=(115 198)   # party screen, the ready toggle of slot 1
SESSION_PORTRAIT_ONE=(754 26) # world screen, the first portrait (slot 0's member)
SESSION_PORTRAIT_TWO=(754 88) # world screen, the second portrait (slot 1's member)

declare -A pids displays xvfbs

# session_setup NAME: the work folder /tmp/NAMEXXXXXX that goes at exit with
# both games and their displays.
session_setup() {
  work_setup "$source" "$1"
  trap 'session_cleanup' EXIT
}

session_cleanup() {
  for n in "${!pids[@]}"; do kill -KILL "${pids[$n]}" 2>/dev/null || true; done
  for n in "${!xvfbs[@]}"; do kill "${xvfbs[$n]}" 2>/dev/null || true; wait "${xvfbs[$n]}" 2>/dev/null || true; done
  rm -rf "$work"
}

# side NAME PORT [SETTINGS]: a work folder $work/NAME with the sample data
# built from $data, its own settings (the session's port and SETTINGS lines
# of its section), runtime folder and virtual display.
side() {
  local dir="$work/$1"
  mkdir -p "$dir/runtime"
  chmod 700 "$dir/runtime"
  sample_data "$build" "$data" "$dir" > "$dir/qvbuild.log"
  if declare -F session_side_built > /dev/null; then session_side_built "$dir"; fi
  printf '[Program Options]\nFull Screen=0\nResolution=800\n\n[Multiplayer]\nPort=%s\n%s\n[Alias]\nHD0:=.\\\nCD1:=.\\cd1\\\n' \
    "$2" "${3:-}" > "$dir/Quorvel.ini"
  : > "$dir/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3> "$dir/xvfb.display" 2> "$dir/xvfb.err" &
  xvfbs[$1]=$!
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ -n "$(tr -d '[:space:]' < "$dir/xvfb.display")" ]; do
    kill -0 "${xvfbs[$1]}" 2>/dev/null || { echo "FAIL: the virtual display of $1 did not start"; cat "$dir/xvfb.err"; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the virtual display of $1 did not start in time"; exit 1; }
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
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(log_count "$1" "$2")" -ge 1 ]; do
    alive "$1" "${3:-$2}"
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: ${3:-the log never said: $2} (nothing in ${GAME_WAIT:-300} s)"
    sleep 0.2
  done
}

alive() { kill -0 "${pids[$1]}" 2>/dev/null || fail "$1 ended before $2"; }

# last NAME TEXT: the last line of the log of NAME holding TEXT, from TEXT on.
last() { grep -o -- "$2.*" "$work/$1/game.err" | tail -n 1 || true; }

# settled NAME TEXT [WAITS]: waits until the log of NAME has held the same
# number of lines with TEXT for five seconds, at most WAITS (1 when not
# given) times the usual wait. No line tells that a stream of them has
# ended: five seconds without one is the sign.
settled() {
  local deadline=$((SECONDS + ${3:-1} * ${GAME_WAIT:-300})) before=-1 since=$SECONDS now
  while :; do
    now=$(log_count "$1" "$2")
    if [ "$now" -ne "$before" ]; then before=$now; since=$SECONDS; fi
    [ $((SECONDS - since)) -ge 5 ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: the lines with \"$2\" never came to rest"
    sleep 0.2
  done
}

# peer_settled TEXT: waits until the logs of the host and the guest have held
# the same number of lines with TEXT for 65 seconds. A line that the other
# machine's message makes the game write is written whole the first time
# only; the game then counts the same lines and writes the last of them with
# its count once their minute is up. So only a little more than a minute
# without a new line says that every line of a stream has been told.
peer_settled() {
  local deadline=$((SECONDS + 2 * ${GAME_WAIT:-300})) before=-1 since=$SECONDS now
  while :; do
    now="$(log_count host "$1") $(log_count guest "$1")"
    if [ "$now" != "$before" ]; then before=$now; since=$SECONDS; fi
    [ $((SECONDS - since)) -ge 65 ] && return 0
    alive host "the lines with \"$1\" to come to rest"
    alive guest "the lines with \"$1\" to come to rest"
    [ "$SECONDS" -lt "$deadline" ] || fail "the lines with \"$1\" never came to rest"
    sleep 0.2
  done
}

# within NAME TEXT COUNT SECONDS: whether the log of NAME comes to hold
# TEXT COUNT times within SECONDS: the patience of a press given again when
# the game did not take it.
within() {
  local deadline=$((SECONDS + $4))
  until [ "$(log_count "$1" "$2")" -ge "$3" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

fail() {
  echo "FAIL: $*"
  for n in "${!pids[@]}"; do
    [ -z "${QV_TEST_SHOT:-}" ] || { mkdir -p "$QV_TEST_SHOT" && DISPLAY="${displays[$n]}" import -window root "$QV_TEST_SHOT/$n.png"; } 2>/dev/null || true
    echo "== $n"; cat "$work/$n/game.err"
  done
  exit 1
}

# clicks NAME TEXT COUNT WHAT X Y [X Y]...: clicks the points in the window
# of NAME in turn until its log holds TEXT COUNT times.
clicks() {
  local name="$1" text="$2" count="$3" what="$4"
  shift 4
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  local args=("$@") waited
  until [ "$(log_count "$name" "$text")" -ge "$count" ]; do
    alive "$name" "$what"
    [ "$SECONDS" -lt "$deadline" ] || fail "$name: $what did not happen within ${GAME_WAIT:-300} s"
    for ((i = 0; i < ${#args[@]}; i += 2)); do
      DISPLAY="${displays[$name]}" QV_XCLICK_LOG="$work/$name/game.err" "$build/tests/qv_xclick" Quorvel "${args[i]}" "${args[i + 1]}" || true
      sleep 0.5
    done
    # CLICK_PATIENCE seconds pass before the clicks go again: a click that
    # gives an order, such as a walk to talk, must not give it twice while
    # the first is carried out.
    waited=0
    while [ "$waited" -lt $((${CLICK_PATIENCE:-0} * 5)) ] && [ "$(log_count "$name" "$text")" -lt "$count" ]; do
      sleep 0.2
      waited=$((waited + 1))
    done
  done
}

# keys NAME KEY...: types the keys into the window of NAME.
keys() {
  local name="$1"
  shift
  DISPLAY="${displays[$name]}" QV_XCLICK_LOG="$work/$name/game.err" "$build/tests/qv_xclick" Quorvel --keys "$@" || true
}

# click NAME X Y: a click at X Y in the window of NAME.
click() {
  DISPLAY="${displays[$1]}" QV_XCLICK_LOG="$work/$1/game.err" "$build/tests/qv_xclick" Quorvel "$2" "$3" || true
}

# point NAME X Y: the pointer goes to X Y in the window of NAME.
point() { DISPLAY="${displays[$1]}" "$build/tests/qv_xclick" Quorvel --move "$2" "$3" || true; }

# player_keys_until NAME TEXT COUNT WHAT KEY...: the player of NAME types
# the keys until its log holds TEXT COUNT times, again only after five
# seconds without it: a key that toggles must not go twice to a game that
# is only slow.
player_keys_until() {
  local name="$1" text="$2" count="$3" what="$4"
  shift 4
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(log_count "$name" "$text")" -ge "$count" ]; do
    alive "$name" "$what"
    [ "$SECONDS" -lt "$deadline" ] || fail "$name: $what did not happen within ${GAME_WAIT:-300} s"
    keys "$name" "$@"
    within "$name" "$text" "$count" 5 || true
  done
}

# session_scroll_south NAME AREA: the player of NAME scrolls the view of
# AREA to its lower edge with the pointer at the window's foot, then takes
# the pointer off the edge. Sets SCROLLED_X and SCROLLED_Y to where its log
# says the view stopped, for game_screen.
session_scroll_south() {
  local name="$1" text="Area $2: the view scrolls no further" stops
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  stops=$(log_count "$name" "$text")
  until [ "$(log_count "$name" "$text")" -gt "$stops" ]; do
    alive "$name" "the scroll to the lower edge of $2"
    [ "$SECONDS" -lt "$deadline" ] || fail "$name: the view of $2 did not reach its lower edge within ${GAME_WAIT:-300} s"
    DISPLAY="${displays[$name]}" QV_XCLICK_LOG="$work/$name/game.err" "$build/tests/qv_xclick" Quorvel --move 400 599 || true
    within "$name" "$text" $((stops + 1)) 20 || true
  done
  DISPLAY="${displays[$name]}" QV_XCLICK_LOG="$work/$name/game.err" "$build/tests/qv_xclick" Quorvel --move 400 250 || true
  view_stopped "$work/$name/game.err" "$2" || fail "$name: no view position for $2 in the log"
}

# world NAME [AREA]: the world screen of NAME shows the area AREA (the
# first area it draws when not given) in many colours, in a picture taken
# once the game says it drew the area.
world() {
  local colours shot="$work/$1/world.png"
  wait_log "$1" "World screen: a frame of ${2:-.*} is drawn" "the world screen's first frame of ${2:-the area}"
  DISPLAY="${displays[$1]}" import -window root "$shot" 2>/dev/null || fail "no picture of the display of $1"
  colours=$(convert "$shot" -crop 600x400+100+60 -format '%k' info: 2>/dev/null || echo 0)
  [ -z "${QV_TEST_SHOT:-}" ] || { mkdir -p "$QV_TEST_SHOT" && cp "$shot" "$QV_TEST_SHOT/$1.png"; } || true
  [ "$colours" -gt 200 ] || fail "the world screen of $1 shows $colours colours"
}

# wait_drawn NAME COUNT: waits until the world screen of NAME has said COUNT
# times that it drew a frame of its area: once each time the screen comes
# back, so a click after it reaches the area, not the screen before.
wait_drawn() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(log_count "$1" "World screen: a frame of .* is drawn")" -ge "$2" ]; do
    alive "$1" "the world screen's frame"
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: the world screen drew no area within ${GAME_WAIT:-300} s"
    sleep 0.2
  done
}

# on_display NAME REGION: the region WxH+X+Y of the window of NAME as a
# region of the picture of its display, where the window stands.
on_display() {
  local info wx wy w h x y
  info=$(DISPLAY="${displays[$1]}" xwininfo -name Quorvel)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  IFS='x+' read -r w h x y <<< "$2"
  echo "${w}x${h}+$((wx + x))+$((wy + y))"
}

# shot_after NAME TEXT FILE: shot NAME FILE once NAME has drawn a frame
# begun after its log's last line with TEXT (see game_wait_frame).
shot_after() {
  game_pid="${pids[$1]}" game_wait_frame "$2" "$work/$1/game.err"
  shot "$1" "$3"
}

# shot NAME FILE: a picture of the display of NAME into $work/NAME/FILE,
# kept as well in the folder QV_TEST_SHOT names when it is set.
shot() {
  DISPLAY="${displays[$1]}" import -window root "$work/$1/$2" 2>/dev/null || true
  [ -z "${QV_TEST_SHOT:-}" ] || { mkdir -p "$QV_TEST_SHOT" && cp "$work/$1/$2" "$QV_TEST_SHOT/$1-$2"; } 2>/dev/null || true
}

# stop NAME: a terminate request ends the game cleanly, the sanitizers quiet.
stop() {
  game_pid="${pids[$1]}"
  kill -TERM "$game_pid"
  game_wait_exit "$work/$1/game.err"
  unset "pids[$1]"
}

# session_host: the host hosts on a port no other test holds (a port taken
# already ends the hosting with its message, and the next try takes
# another) and stands at the party screen; $port is its port. A test may
# define session_host_launch PORT to start the host its own way (it ends
# once the host's connection screen has started). SESSION_HOST_SETTINGS,
# when set, holds lines for the host's "Multiplayer" section.
session_host() {
  local try point next deadline
  port=0
  for _ in $(seq 1 5); do
    try=$((20000 + RANDOM % 12000))
    if declare -F session_host_launch > /dev/null; then
      session_host_launch "$try"
    else
      side host "$try" "${SESSION_HOST_SETTINGS:-}"
      run host +host Keep +hostname Keep +name Hal
      wait_log host "Connection screen: first start"
    fi
    deadline=$((SECONDS + ${GAME_WAIT:-300}))
    until [ "$(log_count host "Multiplayer party screen: shown")" -ge 1 ] ||
      [ "$(log_count host "the session could not be hosted")" -ge 1 ]; do
      alive host "the hosting"
      [ "$SECONDS" -lt "$deadline" ] || fail "host: the hosting did not end within ${GAME_WAIT:-300} s"
      # One press for the step the host stands at: a press meant for a
      # pop-up that is not up yet (the first ones come while the start-up
      # movies play) lands on the menu, where Done's place is Join's button.
      if [ "$(log_count host "Connection screen: pop-up 24 shown")" -eq 0 ]; then
        point="${SESSION_NEW_GAME[*]}" next="Connection screen: pop-up 24 shown"
      elif [ "$(log_count host "Connection screen: pop-up 6 shown")" -eq 0 ]; then
        point="${SESSION_KIND_DONE[*]}" next="Connection screen: pop-up 6 shown"
      else
        point="${SESSION_HOST_START[*]}" next="Multiplayer party screen: shown\|the session could not be hosted"
      fi
      # shellcheck disable=SC2086
      DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel $point || true
      within host "$next" 1 5 || true
    done
    if [ "$(log_count host "Multiplayer party screen: shown")" -ge 1 ]; then port=$try; break; fi
    stop host
    kill "${xvfbs[host]}"; wait "${xvfbs[host]}" 2>/dev/null || true; unset "xvfbs[host]"
    rm -rf "$work/host"
  done
  [ "$port" -ne 0 ] || fail "no port to host on"
  echo "the host is at the party screen on port $port"
}

# session_join: the guest finds the session of $port, joins it and takes its
# player name. A test may define session_guest_launch PORT to start the
# guest its own way.
session_join() {
  if declare -F session_guest_launch > /dev/null; then
    session_guest_launch "$port"
  else
    side guest "$port"
    run guest +connect " 127.0.0.1 " +name Ann
  fi
  wait_log guest "Connection screen: 1 sessions found" "the session was not found"
  clicks guest "Multiplayer party screen: shown" 1 "the join" "${SESSION_NAME_DONE[@]}"
  # The screen shows before the party comes from the host; while its notice
  # is up nothing is clicked.
  wait_log guest "Multiplayer party screen: the party has arrived" "the party's download"
  echo "the guest joined and is at the party screen"
}

# session_member NAME SLOT FILE SLOT_POINT READY_POINT: the player of NAME
# imports FILE into its party slot SLOT from the party screen, choosing it
# in the import list where its game's characters folder puts it
# (import_clicks), and marks the slot ready. SESSION_READIES keeps, for a
# load, "NAME SLOT X Y": each slot filled and the point of its ready toggle.
declare -a SESSION_READIES
session_member() {
  local name="$1" slot="$2" file="$3" shown choose
  choose=$(import_clicks "$work/$name/characters" "$file") || fail "$name: no character file $file to import"
  shown=$(($(log_count "$name" "Multiplayer party screen: shown") + 1))
  clicks "$name" "Character creation: started for slot $slot" 1 "the creation of slot $slot" \
    "${@:4:2}" "${SESSION_CREATE[@]}"
  # shellcheck disable=SC2086 # the points, two numbers each
  clicks "$name" "Character creation: imported $file" 1 "the import of $file" \
    "${SESSION_IMPORT[@]}" $choose "${SESSION_IMPORT_DONE[@]}"
  clicks "$name" "Multiplayer party screen: shown" "$shown" "the accept" "${SESSION_APPEARANCE[@]}" \
    "${SESSION_POPUP_DONE[@]}" "${SESSION_POPUP_DONE[@]}" "${SESSION_NAME[@]}" "${SESSION_POPUP_DONE[@]}" \
    "${SESSION_ACCEPT[@]}"
  echo "$name: slot $slot holds the imported character $file"
  clicks "$name" "Multiplayer party screen: slot $slot is ready" 1 "the ready mark of slot $slot" "${@:6:2}"
  SESSION_READIES+=("$name $slot $6 $7")
}

# session_party_done: Done comes on once every slot is ready; both games
# start and show the world screen.
session_party_done() {
  # For a developer who runs the test by hand: the guest's party screen.
  [ -z "${QV_TEST_SHOT:-}" ] || shot_after guest "Multiplayer party screen: " party.png
  # Done is pressed again only while the host has not begun the start: the
  # start runs for many seconds, and a press given meanwhile would land on
  # the world screen as an order to walk.
  clicks host "Multiplayer party screen: starting the game" 1 "the game start" "${SESSION_PARTY_DONE[@]}"
  wait_log host "Multiplayer party screen: the game has started" "the host's start"
  wait_log guest "Multiplayer party screen: the game has started" "the guest's start"
  echo "both games have started"
  world host
  world guest
}

# session_party_start: the host imports QVR2 into slot 0 and marks it ready;
# Done comes on once the guest has the party and is ready too, and both
# games start and show the world screen.
session_party_start() {
  session_member host 0 QVR2 "${SESSION_SLOT_ONE[@]}" "${SESSION_READY_ONE[@]}"
  session_party_done
}

# session_guest_member: the host hands slot 1 to the guest's player through
# the slot's player button and the modify-player pop-up; the guest imports
# the sample character SESSION_GUEST_FILE (QVX1, Kedrun, when the test sets
# none) into it from its own party screen and marks it ready.
session_guest_member() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) popups
  until [ "$(log_count host "Multiplayer party screen: slot 1 handed to player 1")" -ge 1 ]; do
    alive host "the hand-over of slot 1"
    [ "$SECONDS" -lt "$deadline" ] || fail "host: slot 1 was not handed over within ${GAME_WAIT:-300} s"
    # The second press only while the pop-up is up: on the main panel its
    # place is slot 3's character button.
    popups=$(log_count host "Multiplayer party screen: pop-up 4 shown")
    if [ "$popups" -gt "$(log_count host "Multiplayer party screen: slot . handed to")" ]; then
      DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel "${SESSION_TO_GUEST[@]}" || true
      within host "Multiplayer party screen: slot 1 handed to player 1" 1 5 || true
    else
      DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel "${SESSION_PLAYER_TWO[@]}" || true
      within host "Multiplayer party screen: pop-up 4 shown" $((popups + 1)) 5 || true
    fi
  done
  echo "the host handed slot 1 to the guest's player"
  [ -z "${QV_TEST_SHOT:-}" ] || { shot_after host "Multiplayer party screen: slot 1 handed to player 1" handed.png
    shot_after guest "Multiplayer party screen: " handed.png; }
  # The guest's first click on its party screen is taken, once the hand-over
  # has reached it.
  wait_log guest "Multiplayer party screen: the character button of slot 1 takes clicks" "the guest's slot 1"
  first_press guest "Multiplayer party screen: the character pop-up of slot 1" "the first click on slot 1" \
    "${SESSION_SLOT_TWO[@]}"
  session_member guest 1 "${SESSION_GUEST_FILE:-QVX1}" "${SESSION_SLOT_TWO[@]}" "${SESSION_READY_TWO[@]}"
}

# session_guest_walk NAME X Y: the guest's player picks its member NAME by
# the second portrait (the session's start, and each crossing, selects the
# protagonist, the host's member, whom the guest's player may not order) and
# clicks the ground at X Y of the window, again after a while without a
# walk, until the guest's log shows one of NAME's; the walk then shows on
# the host. session_walk holds the pattern of NAME's walk lines.
session_guest_walk() {
  local before_guest before_host deadline=$((SECONDS + ${GAME_WAIT:-300}))
  session_walk="Creature $1: \(walked to\|stops walking at\|put at\) "
  before_guest=$(log_count guest "$session_walk")
  before_host=$(log_count host "$session_walk")
  until [ "$(log_count guest "$session_walk")" -gt "$before_guest" ]; do
    alive guest "the walk of $1"
    [ "$SECONDS" -lt "$deadline" ] || { shot guest stuck.png; fail "guest: $1 never walked"; }
    click guest "${SESSION_PORTRAIT_TWO[@]}"
    click guest "$2" "$3"
    within guest "$session_walk" $((before_guest + 1)) 10 || true
  done
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(log_count host "$session_walk")" -gt "$before_host" ]; do
    alive host "the walk of $1 on the host"
    [ "$SECONDS" -lt "$deadline" ] || fail "host: the walk of $1 never showed within ${GAME_WAIT:-300} s"
    sleep 0.2
  done
  echo "guest: $(last guest "$session_walk"); on the host: $(last host "$session_walk")"
}

# first_press NAME TEXT WHAT X Y: the player of NAME clicks X Y once the
# game reads presses; the press it reads first must bring TEXT. The press
# goes again only while the game has not reported one (qv_xclick gives up
# on a game too busy to read it). The screen's answer to a click comes in
# the update that reads its release, so it is at most a moment behind.
first_press() {
  local name="$1" text="$2" what="$3" pressed deadline=$((SECONDS + ${GAME_WAIT:-300}))
  shift 3
  pressed=$(log_count "$name" "Input: button 0 released")
  until [ "$(log_count "$name" "Input: button 0 released")" -gt "$pressed" ]; do
    alive "$name" "$what"
    [ "$SECONDS" -lt "$deadline" ] || fail "$name: $what was never read within ${GAME_WAIT:-300} s"
    DISPLAY="${displays[$name]}" QV_XCLICK_LOG="$work/$name/game.err" "$build/tests/qv_xclick" Quorvel "$@" || true
  done
  within "$name" "$text" 1 20 || fail "$name: $what was read and ignored"
}

# SESSION_CHEATS: the lines of the host's settings (SESSION_HOST_SETTINGS)
# that give its player the console and its debug keys, for a player who asks
# for them.
SESSION_CHEATS=$'\n[Game Options]\nCheats=1'

# session_console_line LINE WHAT: the host's player opens the console line
# (Ctrl+Tab), enters LINE and closes it again.
session_console_line() {
  local opened entered closed
  opened=$(log_count host "World screen: the console line opens")
  entered=$(log_count host "World screen: a console line was entered")
  closed=$(log_count host "World screen: the console line closes")
  player_keys_until host "World screen: the console line opens" $((opened + 1)) "the console line's opening" ctrl+Tab
  player_keys_until host "World screen: a console line was entered" $((entered + 1)) "$2" "text:$1" Return
  player_keys_until host "World screen: the console line closes" $((closed + 1)) "the console line's closing" ctrl+Tab
}

# session_quick_save: the host's player quick-saves (Q) into
# 000000001-Quick-Save; a save the game refuses ends the test.
SESSION_QUICK_SAVE=000000001-Quick-Save
session_quick_save() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) saved refused
  saved=$(log_count host "Quick save: saved")
  refused=$(log_count host "Quick save: not saved")
  until [ "$(log_count host "Quick save: saved")" -gt "$saved" ]; do
    alive host "the quick save"
    [ "$SECONDS" -lt "$deadline" ] || fail "host: the quick save did not happen within ${GAME_WAIT:-300} s"
    [ "$(log_count host "Quick save: not saved")" -eq "$refused" ] || fail "host: the quick save was refused"
    keys host q
    within host "Quick save: saved" $((saved + 1)) 10 || true
  done
  [ -f "$work/host/mpsave/$SESSION_QUICK_SAVE/QUORVEL.GAM" ] ||
    fail "no quick save on the host's disk: $(cd "$work/host" && find . -name QUORVEL.GAM)"
  echo "the host saved"
}

# session_quick_load: the host's player loads the quick save as a session
# loads a game (the world screen's quick load is for single play alone):
# the options screen (O), its Load, the load question's Load and the load
# button of the load screen's first row. Both games go to the party screen,
# where each player marks ready again the slots it filled (session_member)
# and the host presses Done; both world screens then draw the loaded game.
# SESSION_LOAD_SCREEN is the load screen's line that said how many saved
# games it lists.
SESSION_OPTIONS_LOAD=(400 158)   # options screen, main panel button 5
SESSION_LOAD_QUESTION=(332 360)  # the load question's Load beside Cancel
SESSION_FIRST_LOAD=(545 133)     # load screen, the load button of the list's first row
session_quick_load() {
  local count entry name slot x y side deadline
  declare -A parties drawn
  for side in host guest; do
    parties[$side]=$(log_count "$side" "Multiplayer party screen: shown")
    drawn[$side]=$(log_count "$side" "World screen: a frame of .* is drawn")
  done
  player_keys_until host "Options screen: shown" $(($(log_count host "Options screen: shown") + 1)) "the options screen" o
  clicks host "Options screen: pop-up 4 shown" $(($(log_count host "Options screen: pop-up 4 shown") + 1)) \
    "the load question" "${SESSION_OPTIONS_LOAD[@]}"
  clicks host "Load screen: shown in mode 3" $(($(log_count host "Load screen: shown in mode 3") + 1)) \
    "the load screen" "${SESSION_LOAD_QUESTION[@]}"
  SESSION_LOAD_SCREEN=$(last host "Load screen: shown in mode 3")
  clicks host "Multiplayer party screen: shown" $((parties[host] + 1)) "the load" "${SESSION_FIRST_LOAD[@]}"
  [ "$(last host "Load screen: loaded")" = "Load screen: loaded $SESSION_QUICK_SAVE" ] ||
    fail "host: another game than the quick save was loaded: $(last host "Load screen: loaded")"
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(log_count guest "Multiplayer party screen: shown")" -gt "${parties[guest]}" ]; do
    alive guest "the guest's party screen after the load"
    [ "$SECONDS" -lt "$deadline" ] || fail "guest: no party screen within ${GAME_WAIT:-300} s of the load"
    sleep 0.2
  done
  # The loaded party waits for every slot's ready mark before Done comes on.
  for entry in "${SESSION_READIES[@]}"; do
    read -r name slot x y <<< "$entry"
    count=$(log_count "$name" "Multiplayer party screen: slot $slot is ready")
    clicks "$name" "Multiplayer party screen: slot $slot is ready" $((count + 1)) \
      "the ready mark of the loaded slot $slot" "$x" "$y"
  done
  count=$(log_count host "Multiplayer party screen: starting the game")
  clicks host "Multiplayer party screen: starting the game" $((count + 1)) "the loaded game's start" \
    "${SESSION_PARTY_DONE[@]}"
  for side in host guest; do
    wait_drawn "$side" $((drawn[$side] + 1))
  done
  echo "the host loaded the quick save, and both games play it"
}

# A fight whose throws may go either way is played as a player plays it: a
# save before it, and on a lost fight the load of that save and another try.
# session_tries TRIES WHAT STEP [ARG...]: the host's player quick-saves, and
# STEP ARG... plays the fight, each try on the lines its logs hold from the
# try's start (in_try). A STEP that lost it sets session_lost to how; the
# host's player then loads the save (session_quick_load) and STEP plays
# again, TRIES times at most. Says how many tries it took.
declare -A tried
# in_try NAME TEXT: the lines of NAME's log since the try under way began
# that hold TEXT (all of them outside session_tries).
in_try() { tail -n +$((${tried[$1]:-0} + 1)) "$work/$1/game.err" | grep -- "$2" || true; }
session_tries() {
  local tries="$1" what="$2" try side
  shift 2
  session_quick_save
  for ((try = 1; try <= tries; try++)); do
    for side in host guest; do tried[$side]=$(wc -l < "$work/$side/game.err"); done
    session_lost=""
    "$@"
    if [ -z "$session_lost" ]; then
      echo "$what: won in try $try of at most $tries"
      return 0
    fi
    echo "$what: lost in try $try ($session_lost)"
    if [ "$try" -lt "$tries" ]; then session_quick_load; fi
  done
  fail "$what: lost in each of $tries tries"
}

# AR0100's wolf, which the host runs, keeps to its den in the start room's
# east corner and does nothing of its own accord: whoever strikes it, it
# strikes back, and goes after that one while it sees them.
SESSION_UPPER_ROOM=(264 110)  # AR0100's upper room at (200, 110)
SESSION_WOLF_DEN=(560 226)    # AR0100's Wolf_Alpha as the area places it
SESSION_KEEPER_AT=(300 220)   # AR0100's keeper
SESSION_WOLF_MIDDLE=14        # the wolf's figure, that many pixels above its feet

# session_wolf_at NAME: where the game of NAME shows the wolf in the try
# under way, as "X Y" of the area: on the host where its log last showed it
# (or where it last told the guest the wolf stands), on the guest where the
# guest last showed or put it; at its den while it has not moved.
session_wolf_at() {
  local at place='s/.*\(walked to\|stops walking at\|put at\) \([0-9]*\),\([0-9]*\),.*/\2 \3/p'
  if [ "$1" = host ]; then
    at=$(in_try host "Creature Wolf_Alpha: \(walked to\|stops walking at\) " | tail -n 1 | sed -n "$place")
    [ -n "$at" ] || at=$(in_try guest "Creature Wolf_Alpha: put at [0-9]*,[0-9]*, .*, as its controller has it" |
      tail -n 1 | sed -n "$place")
  else
    at=$(in_try guest "Creature Wolf_Alpha: \(walked to\|stops walking at\|put at\) " | tail -n 1 | sed -n "$place")
  fi
  echo "${at:-${SESSION_WOLF_DEN[*]}}"
}

# session_upper_room: the host's member walks into AR0100's upper room, in
# sight of the den and the pile by the start: the party screen's last click
# may have sent it into the lower one, from where they are out of sight and
# cannot be pointed at. Comes before any scroll of the host's view, whose
# start shows the upper room.
session_upper_room() {
  local walks
  walks=$(log_count host "Area AR0100: the selected members walk to")
  clicks host "Area AR0100: the selected members walk to" $((walks + 1)) "the walk into the upper room" \
    "${SESSION_UPPER_ROOM[@]}"
}

# session_wolf_down: the host's player, whose settings hold SESSION_CHEATS,
# sends its member into the upper room (session_upper_room), switches the
# debug keys on at the console line and strikes the wolf down (Ctrl+Y, the
# pointer over it) where the host shows it (session_wolf_at).
session_wolf_down() {
  local deadline px py dx dy
  session_upper_room
  session_console_line "kestra:EnableCheatKeys(1)" "the debug keys"
  deadline=$((SECONDS + 2 * ${GAME_WAIT:-300}))
  until [ -n "$(in_try host "Creature Wolf_Alpha: dies at")" ]; do
    alive host "the wolf's fall"
    [ "$SECONDS" -lt "$deadline" ] || { shot host stuck.png; fail "host: the wolf did not fall"; }
    read -r px py <<< "$(session_wolf_at host)"
    # A wolf that goes after a member who walks off may pass the keeper:
    # where their figures overlap his is the one picked, so the pointer goes
    # to the side of the wolf's figure away from him, and waits while the
    # wolf stands in front of him.
    dx=$((px - SESSION_KEEPER_AT[0]))
    dy=$((py - SESSION_KEEPER_AT[1]))
    if [ "${dy#-}" -lt 40 ]; then
      if [ "$dx" -ge 30 ]; then
        px=$((px + 12))
      elif [ "$dx" -le -30 ]; then
        px=$((px - 12))
      else
        sleep 0.5
        continue
      fi
    fi
    point host $((px + 64)) $((py - SESSION_WOLF_MIDDLE))
    keys host ctrl+y
    within host "Creature Wolf_Alpha: dies at" $(($(log_count host "Creature Wolf_Alpha: dies at") + 1)) 3 || true
  done
  echo "host: $(in_try host "Creature Wolf_Alpha: dies at" | tail -n 1)"
  [ -z "$(in_try host "Creature .*: dies at" | grep -v "Creature Wolf_Alpha: ")" ] ||
    fail "host: another creature fell with the wolf: $(in_try host "Creature .*: dies at")"
}

# session_wolf_bitten NAME: the host's member NAME, the first, wounded by
# AR0100's wolf as the host's player (whose settings hold SESSION_CHEATS)
# can have it, then the wolf struck down (session_wolf_down). The wolf bites
# only whoever strikes it: the member strikes it first, and the dice may
# have her blows fell it before it bites, so the fight is played in tries
# (session_tries).
session_wolf_bitten() {
  session_tries 4 "the wolf's bite on $1" session_wolf_bite "$1"
  session_wolf_down
}

# session_wolf_bite NAME: one try of session_wolf_bitten. The debug keys
# switched on at the console line, the player picks the member by its
# portrait (after a load the game takes a click on the foe it was last
# ordered against for the same order again, and gives none, until the
# selection changes), Ctrl+J jumps her to the den's mouth west of it (520,
# 232), behind the wall, while the wolf stands in its den, and a click on
# the wolf's drawn body where the host shows it (session_wolf_at) sends her
# against it; the wolf strikes back for as long as it sees her. Once her
# first blow has landed, she stands off a step (a click on the ground of the
# den's mouth, or beside it when she stands there) and the wolf comes after
# her, until it has bitten: a member who went on striking could kill it
# first (two blows of the sample ranger's). A wolf that falls before it
# bites loses the try.
SESSION_DEN_MOUTH=(584 232)   # AR0100's den mouth (520, 232) in the window
SESSION_STAND_OFF=(552 232)   # the ground west of it, (488, 232)
session_wolf_bite() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) bite="Creature $1: hurt from" px py
  local struck="Creature Wolf_Alpha: hurt from .* by $1\$" off=0
  session_console_line "kestra:EnableCheatKeys(1)" "the debug keys"
  until [ -n "$(in_try host "$bite")" ]; do
    alive host "the wolf's bite"
    [ "$SECONDS" -lt "$deadline" ] || {
      shot host stuck.png
      fail "host: the wolf never bit $1; the last orders: $(grep "the selected members" "$work/host/game.err" | tail -n 3)"
    }
    if [ -n "$(in_try host "Creature Wolf_Alpha: dies at")" ]; then
      session_lost="the wolf fell before it bit $1: $(in_try host "Creature Wolf_Alpha: hurt from" | tr '\n' ';')"
      return 0
    fi
    if [ -n "$(in_try host "$struck")" ]; then
      if [ "$off" -eq 0 ]; then px=${SESSION_DEN_MOUTH[0]} py=${SESSION_DEN_MOUTH[1]}; off=1
      else px=${SESSION_STAND_OFF[0]} py=${SESSION_STAND_OFF[1]}; off=0; fi
      click host "$px" "$py"
      within host "$bite" $(($(log_count host "$bite") + 1)) 10 || true
      continue
    fi
    read -r px py <<< "$(session_wolf_at host)"
    click host "${SESSION_PORTRAIT_ONE[@]}"
    if [ "$px $py" = "${SESSION_WOLF_DEN[*]}" ]; then
      point host "${SESSION_DEN_MOUTH[@]}"
      keys host ctrl+j
    fi
    px=$((px + 64)) py=$((py - SESSION_WOLF_MIDDLE))
    point host "$px" "$py"
    click host "$px" "$py"
    within host "$struck" $(($(log_count host "$struck") + 1)) 10 || true
  done
  echo "host: $(in_try host "$bite" | tail -n 1)"
}

# session_ring_pile: the host's player, whose settings hold SESSION_CHEATS,
# sends its member into the upper room (session_upper_room), makes a ring at
# the console line (it goes into the first member's backpack, the host's)
# and has that member put it into the ground pile by the start, after the
# pile's gold, through the container panel, which the player then closes;
# the member steps off the pile.
SESSION_PILE=(164 50)          # AR0100's ground pile at (100, 50); it stands at
                               # (103, 53) once laid on its search square
SESSION_PILE_GOLD=(91 537)     # container panel, the pile's first slot (control 0)
SESSION_PILE_SLOT=(133 537)    # container panel, the pile's second slot (control 1)
SESSION_PILE_BACKPACK=(91 579) # container panel, the backpack's first slot (control 10)
SESSION_PILE_DONE=(701 533)    # container panel, Done (control 51)
SESSION_PILE_AWAY=(164 120)    # the floor south of the pile, area point (100, 120)
session_ring_pile() {
  local closed walks
  session_upper_room
  session_console_line 'kestra:CreateItem("QRING")' "the ring's making"
  session_pile_open host
  clicks host "Container at 103,53 changed here: holds .*QRING" 1 "the ring put into the pile" \
    "${SESSION_PILE_BACKPACK[@]}"
  closed=$(log_count host "Container panel: closed")
  clicks host "Container panel: closed" $((closed + 1)) "the panel's Done" "${SESSION_PILE_DONE[@]}"
  # The member stands on the pile, and a click there would pick him: he
  # steps off it.
  walks=$(log_count host "Area AR0100: the selected members walk to")
  clicks host "Area AR0100: the selected members walk to" $((walks + 1)) "the step off the pile" \
    "${SESSION_PILE_AWAY[@]}"
  echo "the pile holds the ring after its gold"
}

# session_pile_open NAME: the member of NAME's player walks to AR0100's
# ground pile and opens it. A click on the pile goes again only after a
# while without the panel (in a session each click also gives the pile a
# free slot at its end).
session_pile_open() {
  local opened="Container panel: opened on container [0-9]*, kind 4" deadline count
  count=$(($(log_count "$1" "$opened") + 1))
  deadline=$((SECONDS + 3 * ${GAME_WAIT:-300}))
  until [ "$(log_count "$1" "$opened")" -ge "$count" ]; do
    alive "$1" "the pile's panel"
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: the pile's panel did not open"
    DISPLAY="${displays[$1]}" QV_XCLICK_LOG="$work/$1/game.err" "$build/tests/qv_xclick" Quorvel "${SESSION_PILE[@]}" || true
    within "$1" "$opened" "$count" 20 || true
  done
  echo "the pile's panel opened on the $1"
}

# session_pile_take TAKER OTHER: the member of TAKER's player walks to
# AR0100's ground pile (readied by session_ring_pile) and opens it, and the
# player takes the ring from its second slot into the backpack. On both
# machines the pile then holds its gold without the ring, the backpack holds
# the ring once; TAKER's Done closes the panel.
declare -A mark
# since NAME TEXT: the lines of the log of NAME past the mark made before
# the take that hold TEXT.
since() { tail -n +$((${mark[$1]} + 1)) "$work/$1/game.err" | grep -- "$2" || true; }
# rings LINES: how often LINES name the ring.
rings() { grep -o "QRING" <<< "$1" | wc -l; }
# wait_since NAME TEXT WHAT: waits until a line past the mark holds TEXT.
wait_since() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ -n "$(since "$1" "$2")" ]; do
    alive "$1" "$3"
    [ "$SECONDS" -lt "$deadline" ] || fail "$1: $3 did not show within ${GAME_WAIT:-300} s"
    sleep 0.2
  done
}
session_pile_take() {
  local taker=$1 other=$2 opened="Container panel: opened on container [0-9]*, kind 4" side piles backpack member closed
  session_pile_open "$taker"
  shot_after "$taker" "$opened" pile.png
  for side in host guest; do mark[$side]=$(wc -l < "$work/$side/game.err"); done
  clicks "$taker" "Container panel: QRING into the backpack" 1 "the ring taken from its slot" "${SESSION_PILE_SLOT[@]}"
  echo "the $taker's member took the ring"
  # The host controls the pile.
  wait_since host "Container at 103,53 changed here: holds MISC07 x25$" "the host's pile change"
  wait_since guest "Container at 103,53 sent by its controller: holds MISC07 x25$" "the guest's pile change"
  # The member that took it: other creatures' inventories may be told too.
  wait_since "$taker" "Inventory of .* sent to the other players: the backpack holds .*QRING" "the $taker's backpack"
  member=$(since "$taker" "Inventory of .* sent to the other players: the backpack holds .*QRING" | head -n 1 |
    sed 's/.*Inventory of \(.*\) sent to the other players:.*/\1/')
  wait_since "$other" "Inventory of $member taken from its controller: the backpack holds" "the $other's backpack"
  # A ring sent back into the pile would come as news of it: the pile's
  # lines come to rest on both machines first.
  peer_settled "Container at 103,53 "
  shot_after host "Container at 103,53 changed here" taken.png
  shot_after guest "Container at 103,53 sent by its controller" taken.png
  for side in host guest; do
    # From the pile's first state without the ring on (a free slot's news
    # from the clicks before may still come in just before it).
    piles=$(since "$side" "Container at 103,53 " | sed -n '/holds MISC07 x25$/,$p')
    backpack=$(since "$side" "Inventory of $member .*: the backpack holds" | tail -n 1)
    echo "$side: $(tail -n 1 <<< "$piles"); $backpack"
    [ "$(rings "$piles")" -eq 0 ] || fail "$side: the pile holds the ring again: $piles"
    grep -q "holds MISC07 x25$" <<< "$(tail -n 1 <<< "$piles")" || fail "$side: the pile lost its gold: $piles"
    [ "$(rings "$backpack")" -eq 1 ] || fail "$side: the backpack holds the ring $(rings "$backpack") times: $backpack"
  done
  closed=$(log_count "$taker" "Container panel: closed")
  clicks "$taker" "Container panel: closed" $((closed + 1)) "the panel's Done" "${SESSION_PILE_DONE[@]}"
}

# session_no_refusals: the host refused none of the guest's messages in the
# game's play, from its start on.
session_no_refusals() {
  local refusals
  refusals=$(awk '/Multiplayer party screen: the game has started/ { started = 1 } started && /refused/' \
    "$work/host/game.err")
  [ -z "$refusals" ] || fail "the host refused the guest's honest play: $refusals"
  echo "host: no message of the guest's refused"
}

# session_start: the whole start, from the hosting to both world screens.
session_start() {
  session_host
  session_join
  session_party_start
}

# session_start_guest: the start of a party of two, slot 0 the host's
# player's and slot 1 the guest's.
session_start_guest() {
  session_host
  session_join
  session_member host 0 QVR2 "${SESSION_SLOT_ONE[@]}" "${SESSION_READY_ONE[@]}"
  session_guest_member
  session_party_done
}
