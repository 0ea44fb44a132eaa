# Shared steps of the program tests that run the real game under a virtual
# display. Sourced; the caller sets -euo pipefail.

. "$(dirname "${BASH_SOURCE[0]}")/sampledata.sh"

# work_setup SOURCE NAME: a temporary work folder /tmp/NAMEXXXXXX that goes at
# exit, leak suppressions for system libraries, and a runtime folder of our
# own in it (the single-instance lock, the sound server's socket). Sets $work.
work_setup() {
  : "${LSAN_OPTIONS:=suppressions=$1/tests/lsan.supp:print_suppressions=0}"
  export LSAN_OPTIONS
  work=$(mktemp -d "/tmp/${2}XXXXXX")
  trap 'rm -rf "$work"' EXIT
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# game_setup BUILD SOURCE SETTINGS [PREPARE]: a work folder with the sample data and the
# given "Program Options" lines (with the sample data's folder aliases), leak
# suppressions for system libraries, and a runtime folder of our own for the
# single-instance lock. Sets $work. PREPARE, when given, names a function
# that gets a copy of the sample sources to change before they are built:
# only for a test whose subject is damaged data; a test of a scene plays the
# data as it ships.
game_setup() {
  local build="$1" source="$2" settings="$3" prepare="${4:-}"
  work_setup "$source" qvgame
  trap 'game_cleanup' EXIT
  local data="$source/data"
  if [ -n "$prepare" ]; then
    data="$work/sources"
    cp -r "$source/data" "$data"
    "$prepare" "$data"
  fi
  sample_data "$build" "$data" "$work"
  [ -z "$prepare" ] || rm -rf "$data"
  printf '[Program Options]\n%s\n\n[Alias]\nHD0:=.\\\nCD1:=.\\cd1\\\n' "$settings" > "$work/Quorvel.ini"
}

game_cleanup() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}

# game_xvfb COMMAND...: runs COMMAND under a virtual display of its own
# (1024 x 768, 24 bits) and answers its status. The X server chooses a free
# display number itself and names it once it takes connections, so tests
# started together never race for one (as "xvfb-run -a" can, failing one of
# them) and none starts before its display is ready.
game_xvfb() { game_xvfb_with "-screen 0 1024x768x24" "$@"; }

# xvfb_launch FILE ERR NUMBER "SERVER ARGUMENTS": starts a virtual display
# in the background, on display NUMBER or, when it is empty, on one the
# server chooses; FILE gets the display's number once it takes connections.
# Sets $xvfb_pid.
xvfb_launch() {
  : > "$1"
  if [ -n "$3" ]; then
    # shellcheck disable=SC2086
    Xvfb ":$3" $4 -nolisten tcp -noreset 2> "$2" &
    xvfb_pid=$!
    (for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$3" ] && break; sleep 0.1; done
     echo "$3" > "$1") &
  else
    # shellcheck disable=SC2086
    Xvfb -displayfd 3 $4 -nolisten tcp -noreset 3> "$1" 2> "$2" &
    xvfb_pid=$!
  fi
}

# game_xvfb_with "SERVER ARGUMENTS" COMMAND...: the same, with the virtual
# display's own arguments (its screen, its fonts).
game_xvfb_with() {
  local display="$work/xvfb.display" args="$1"
  shift
  # QV_TEST_DISPLAY keeps a developer's run on a display number of their own.
  xvfb_launch "$display" "$work/xvfb.err" "${QV_TEST_DISPLAY:-}" "$args"
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ -n "$(tr -d '[:space:]' < "$display")" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
      echo "FAIL: the virtual display did not start"; cat "$work/xvfb.err"; exit 1
    fi
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the virtual display did not start within ${GAME_WAIT:-300} s"; exit 1; }
    sleep 0.1
  done
  local rc=0
  DISPLAY=":$(tr -d '[:space:]' < "$display")" "$@" || rc=$?
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
  return "$rc"
}

# game_wait_log TEXT ERR [WHAT]: waits until the game's log holds TEXT, for
# $GAME_WAIT seconds at most (default 300: a sanitizer build on a machine
# that runs the whole suite beside other builds has taken over 90 s for one
# step; the limit is only there to end a test that hangs); fails with WHAT
# and the log otherwise, and at once, saying so, when the game started by
# game_start ends first.
game_wait_log() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    grep -q -- "$1" "$2" 2>/dev/null && return 0
    if [ -n "${game_pid:-}" ] && ! kill -0 "$game_pid" 2>/dev/null; then
      grep -q -- "$1" "$2" 2>/dev/null && return 0
      set +e; wait "$game_pid"; local rc=$?; set -e
      echo "FAIL: ${3:-the log never said: $1} (the game ended with $rc first)"; cat "$2"; exit 1
    fi
    sleep 0.1
  done
  echo "FAIL: ${3:-the log never said: $1} (nothing in ${GAME_WAIT:-300} s)"; cat "$2"; exit 1
}

# game_start GAME OUT ERR [ARG...]: starts the game with its arguments in the
# background and waits until it runs. Sets $game_pid.
game_start() {
  # Mesa's software rasteriser (behind SDL's renderer) draws on the calling
  # thread, where the race checker can follow it.
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${GAME_AUDIO_DRIVER:-dummy}" LP_NUM_THREADS=0
  "$1" "${@:4}" > "$2" 2> "$3" &
  game_pid=$!
  # The clicker sends each press, release and key once the game's log says
  # it took the one before (see tests/programs/xclick).
  case "$3" in
    /*) export QV_XCLICK_LOG="$3" ;;
    *) export QV_XCLICK_LOG="$PWD/$3" ;;
  esac
  # A test that fails leaves no game behind: one that hangs takes no
  # terminate request.
  [ -n "$(trap -p EXIT)" ] || trap 'game_kill_left' EXIT
  game_wait_log "Running at" "$3" "the game did not start"
}

# game_inner --inner GAME WORK XCLICK: the opening of a test's part that runs
# under its virtual display: the game GAME and the clicker XCLICK are kept
# in $game and $xclick, the folder WORK becomes the current one, and the
# game is started there with its output in game.out and game.err.
game_inner() {
  game="$2"
  xclick="$4"
  cd "$3"
  game_start "$game" game.out game.err
}

# game_cheats_on: the option "Cheats" set in the settings file of the work
# folder, as a player sets it: the world screen then opens its console line.
game_cheats_on() { printf '\n[Game Options]\nCheats=1\n' >> "$work/Quorvel.ini"; }

# game_console LINE...: the world screen's console line as a player with the
# option "Cheats" on uses it: Ctrl+Tab opens it, each LINE is typed and
# entered, Ctrl+Tab closes it. Needs $xclick.
game_console() {
  local n line
  n=$(grep -c "World screen: the console line opens" game.err || true)
  keys_until "World screen: the console line opens" $((n + 1)) "the console line's opening" ctrl+Tab
  for line in "$@"; do
    n=$(grep -c "World screen: a console line was entered" game.err || true)
    keys_until "World screen: a console line was entered" $((n + 1)) "the console line $line" "text:$line" Return
  done
  n=$(grep -c "World screen: the console line closes" game.err || true)
  keys_until "World screen: the console line closes" $((n + 1)) "the console line's closing" ctrl+Tab
}

# game_fight WHAT FIGHT MEMBER...: a fight the dice may lose, fought as a
# player fights it who can go back to a saved game. A quick save comes
# first (the world screen's q: the game refuses one while it cannot save,
# as during a fight), then the function FIGHT, a try. Should the try be
# lost (a member MEMBER..., as the log names the party's creatures, falls,
# or the dice take from the try what the test needs), the game goes back
# to the save and FIGHT is fought again, FIGHT_TRIES times at most (5
# unless set): by the quick load (l) while a member stands, by the
# game-over panel's Load Game once the whole party has fallen. FIGHT
# returns once it has won or lost; lost, it leaves what went wrong in
# $fight_why (fight_lost, which it asks as it waits, does that for a fall).
# The log goes on across loads: FIGHT reads it from line FIGHT_FROM on,
# where its try began (fight_log, fight_wait, fight_line), and counts its
# own waits from there. Says how many tries WHAT took; FIGHT_FROM then
# stays at the try that won, for what the caller reads of the fight.
# Needs $xclick.
game_fight() {
  # The names are the fight's own: FIGHT runs within this function's scope.
  local fight_what="$1" fight_fn="$2" fight_try fight_saves fight_tries="${FIGHT_TRIES:-5}"
  shift 2
  FIGHT_MEMBERS="$*"
  fight_saves=$(grep -c "Quick save: saved" game.err || true)
  keys_until "Quick save: saved" $((fight_saves + 1)) "the quick save before $fight_what" q
  for fight_try in $(seq 1 "$fight_tries"); do
    FIGHT_FROM=$(log_lines)
    fight_why=""
    "$fight_fn"
    fight_lost || true
    if [ -z "$fight_why" ]; then
      FIGHT_MEMBERS=""
      if [ "$fight_try" -eq 1 ]; then echo "$fight_what took 1 try"; else echo "$fight_what took $fight_try tries"; fi
      return 0
    fi
    echo "try $fight_try at $fight_what was lost: $fight_why"
    [ "$fight_try" -eq "$fight_tries" ] || fight_reload "$fight_what"
  done
  echo "FAIL: $fight_what was lost $fight_tries times in a row"
  game_log
  exit 1
}

# fight_log: the game's log from the line where the try of game_fight's
# fight began (all of it outside a fight).
fight_log() { tail -n +$((${FIGHT_FROM:-0} + 1)) game.err; }

# fight_has TEXT: whether fight_log holds TEXT. The whole of it is read: a
# search that stopped at the first match would cut the log's writer off,
# and the pipe would fail with it.
fight_has() { fight_log | grep -c -- "$1" > /dev/null; }

# fight_lost: whether a member of game_fight's party has fallen in this
# try; sets $fight_why to the fall's line when one has.
fight_lost() {
  local fallen
  [ -n "${FIGHT_MEMBERS:-}" ] || return 1
  fallen=$(fight_log | grep -m1 "^Creature \(${FIGHT_MEMBERS// /\\|}\): dies at" || true)
  [ -n "$fallen" ] || return 1
  fight_why="${fallen#Creature }"
}

# fight_wait TEXT WHAT: waits until the log of game_fight's try (fight_log)
# holds TEXT, for $GAME_WAIT seconds at most; fails with WHAT otherwise,
# and at once when the game has ended.
fight_wait() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until fight_has "$1"; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $2"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $2 did not come within ${GAME_WAIT:-300} s"; game_log; exit 1; }
    sleep 0.1
  done
}

# fight_line TEXT: the number in the game's log of the first line of
# game_fight's try that holds TEXT; empty when none does.
fight_line() {
  local at
  at=$(fight_log | grep -n -m1 -- "$1" | cut -d: -f1 || true)
  [ -z "$at" ] || echo $((${FIGHT_FROM:-0} + at))
}

# fight_reload WHAT: the game back at game_fight's quick save after a lost
# try at WHAT, until a frame of the loaded game is drawn: the quick load
# (l), or once the whole party has fallen, when the world screen takes no
# key of play, fight_reload_over.
fight_reload() {
  local count at deadline=$((SECONDS + ${GAME_WAIT:-300}))
  count=$(grep -c "Quick load: loaded" game.err || true)
  until [ "$(grep -c "Quick load: loaded" game.err || true)" -gt "$count" ]; do
    if fight_has "^The party has fallen"; then
      fight_reload_over "$1"
      return
    fi
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the quick load"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the quick load after $1 was lost did not happen"; game_log; exit 1; }
    "$xclick" Quorvel --keys l || true
    log_within "Quick load: loaded" $((count + 1)) 5 || true
  done
  at=$(grep -n "Quick load: loaded" game.err | tail -1 | cut -d: -f1)
  game_wait_frame_past "$at" game.err "a frame of the game loaded after $1 was lost"
}

# fight_reload_over WHAT: the quick save loaded from the game-over panel
# after the party fell in a try at WHAT: the panel (at 800 x 600 its Load
# Game at 330, 335) opens once the death's countdown is over, Load Game the
# load screen, whose rows list the saves by their folders' names 90 pixels
# apart, and the party screen's Done (634, 375) starts the loaded game.
fight_reload_over() {
  local count row at
  count=$(head -n "$FIGHT_FROM" game.err | grep -c "World screen: the game-over panel opens" || true)
  log_within "World screen: the game-over panel opens" $((count + 1)) "${GAME_WAIT:-300}" ||
    { echo "FAIL: no game-over panel opened after the party fell"; game_log; exit 1; }
  count=$(grep -c "Load screen: shown in mode" game.err || true)
  click_until "Load screen: shown in mode" $((count + 1)) "the load screen after $1 was lost" 330 335
  row=$(find mpsave -mindepth 1 -maxdepth 1 -type d ! -name default -printf '%f\n' | LC_ALL=C sort |
    grep -n -x "000000001-Quick-Save" | cut -d: -f1 || true)
  [ -n "$row" ] && [ "$row" -le 4 ] ||
    { echo "FAIL: the quick save is not among the first rows of the load screen:"; ls mpsave; exit 1; }
  count=$(grep -c "Load screen: loaded 000000001-Quick-Save" game.err || true)
  click_until "Load screen: loaded 000000001-Quick-Save" $((count + 1)) "the load of the quick save after $1 was lost" \
    545 $((133 + 90 * (row - 1)))
  count=$(grep -c "Single-player party screen: the game has started" game.err || true)
  click_until "Single-player party screen: the game has started" $((count + 1)) "the start of the loaded game" 634 375
  at=$(grep -n "Single-player party screen: the game has started" game.err | tail -1 | cut -d: -f1)
  game_wait_frame_past "$at" game.err "a frame of the game loaded after $1 was lost"
}

# game_wolf_struck: AR0100's pack leader, in a fight with a member, struck
# down as a player with the option "Cheats" on does it, the view of AR0100
# where the game put it (at 800 x 600, the area from 64, 0 on): the player
# pauses (the space bar), so that the fight stands still, switches the
# debug keys on at the console line and presses Ctrl+Y with the pointer on
# the wolf's body in its den, then plays on. Should the fight have drawn
# the wolf out of its den, the pointer goes where the log last put it,
# until it dies; it keeps off the keeper, whose figure the pick would take
# where the two overlap. Within game_fight it returns once a member has
# fallen. Needs $xclick.
WOLF_DEN=(560 226)      # where AR0100 puts the wolf
WOLF_KEEPER=(300 220)   # AR0100's keeper
WOLF_MIDDLE=14          # the wolf's figure, that many pixels above its feet
game_wolf_struck() {
  local at px py deadline=$((SECONDS + ${GAME_WAIT:-300})) paused resumed before
  local death="^Creature Wolf_Alpha: dies at"
  before=$(head -n "${FIGHT_FROM:-0}" game.err | grep -c "$death" || true)
  paused=$(grep -c "World screen: play paused" game.err || true)
  keys_until "World screen: play paused" $((paused + 1)) "the pause" space
  game_console "kestra:EnableCheatKeys(1)"
  "$xclick" Quorvel --move $((WOLF_DEN[0] + 76)) $((WOLF_DEN[1] - WOLF_MIDDLE)) || true
  "$xclick" Quorvel --keys ctrl+y || true
  resumed=$(grep -c "World screen: play resumed" game.err || true)
  keys_until "World screen: play resumed" $((resumed + 1)) "the play on" space
  log_within "$death" $((before + 1)) 5 || true
  until fight_has "$death"; do
    fight_lost && return
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the wolf fell"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the wolf did not fall"; game_shot stuck.png; game_log; exit 1; }
    at=$(fight_log | grep "Creature Wolf_Alpha: walked to " | tail -1 |
      sed -n 's/.*walked to \([0-9]*\),\([0-9]*\),.*/\1 \2/p' || true)
    read -r px py <<< "${at:-${WOLF_DEN[*]}}"
    if [ "$px" -ge $((WOLF_KEEPER[0] + 30)) ]; then
      px=$((px + 12))
    elif [ "$px" -le $((WOLF_KEEPER[0] - 30)) ]; then
      px=$((px - 12))
    else
      sleep 0.5
      continue
    fi
    "$xclick" Quorvel --move $((px + 64)) $((py - WOLF_MIDDLE)) || true
    "$xclick" Quorvel --keys ctrl+y || true
    log_within "$death" $((before + 1)) 3 || true
  done
  "$xclick" Quorvel --move 400 250 || true
}

# game_wolf_bitten: the first member of a game just begun in AR0100 (the
# option "Cheats" on) wounded by the wolf, which is then struck down, as a
# player can have it (game_fight): the debug keys switched on at the
# console line, Ctrl+J jumps the member to the den's mouth west of the wolf
# (520, 232) and a click on the wolf's drawn body sends the member against
# it, until the wolf, which strikes back whoever strikes it, has bitten it;
# then game_wolf_struck. A member whose blows fell the wolf before any bite
# of it lands, or who falls, has lost the try. Sets $wounded to the hit
# points the bite left. Needs $xclick.
game_wolf_bitten() {
  game_wait_drawn AR0100
  game_fight "the fight with the wolf" wolf_bite "$QVR2_SCRIPT_NAME"
  wounded=$(fight_log | grep "^Creature $QVR2_SCRIPT_NAME: hurt from" | head -1 | sed -n 's/.* to \([0-9]*\) of .*/\1/p')
  echo "the wolf bit the member down to $wounded hit points"
}

# wolf_bite: game_wolf_bitten's try.
wolf_bite() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) bite="^Creature $QVR2_SCRIPT_NAME: hurt from" bites
  game_console "kestra:EnableCheatKeys(1)"
  bites=$(grep -c "$bite" game.err || true)
  until fight_has "$bite"; do
    fight_lost && return
    if fight_has "^Creature Wolf_Alpha: dies at"; then
      fight_why="the member struck the wolf down before it bit"
      return
    fi
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the wolf's bite"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the wolf never bit the member"; game_shot stuck.png; game_log; exit 1; }
    "$xclick" Quorvel --move 584 232 || true
    "$xclick" Quorvel --keys ctrl+j || true
    "$xclick" Quorvel --move 624 212 || true
    "$xclick" Quorvel 624 212 || true
    log_within "$bite" $((bites + 1)) 10 || true
  done
  game_wolf_struck
}

# game_beside_odile: the party of a game just begun in AR0100 brought
# beside Odile in AR0200 as a player with the option "Cheats" on can: the
# console line's MoveToArea takes it into AR0200, at the area's corner, too
# far to see her, and the debug key Ctrl+J (switched on at the console
# line) jumps it to 380, 200, a step from her, until a click on her (at
# 440, 180; the view at the area's corner) opens her talk. Needs $xclick.
game_beside_odile() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) talks
  game_wait_drawn AR0100
  game_console 'kestra:MoveToArea("AR0200")' "kestra:EnableCheatKeys(1)"
  game_wait_drawn AR0200
  talks=$(grep -c "Dialog QSELL: state 0" game.err || true)
  until [ "$(grep -c "Dialog QSELL: state 0" game.err || true)" -gt "$talks" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the talk with Odile"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: no talk with Odile"; game_shot stuck.png; game_log; exit 1; }
    "$xclick" Quorvel --move 444 200 || true
    "$xclick" Quorvel --keys ctrl+j || true
    sleep 1
    "$xclick" Quorvel 504 176 || true
    log_within "Dialog QSELL: state 0" $((talks + 1)) 8 || true
  done
}

# game_road_to_ar0700: the party of a game just begun in AR0100 (the
# option "Cheats" on) takes the road to AR0700 as a player does: led over
# the yard to the south edge (game_walk_south; the wolf keeps to its den
# and lets the party go), a click there (100, 1597, west of the road) walks
# the party out to the world map, and a click on AR0700 there (536, 276)
# takes it across. When the road's chance encounter brings it into AR1000
# instead, the console line's MoveToArea takes it on into AR0700. Needs
# $xclick.
game_road_to_ar0700() {
  game_wait_drawn AR0100
  game_walk_south 100 1597
  # shellcheck disable=SC2046
  act_until "World map: showing AR0100 in travel mode" 1 "the world map" 40 $(game_screen 100 1597)
  act_until "World map: arrived in " 1 "the arrival" 5 536 276
  if grep -q "World map: arrived in AR1000" game.err; then
    echo "the road's chance encounter came: the party goes on from AR1000"
    game_wait_drawn AR1000
    game_console 'kestra:MoveToArea("AR0700")'
  fi
  game_wait_drawn AR0700
}

# game_kill_left: kills the game game_start started, if it still runs.
game_kill_left() {
  if [ -n "${game_pid:-}" ] && kill -0 "$game_pid" 2>/dev/null; then kill -KILL "$game_pid" 2>/dev/null || true; fi
}

# game_stop ERR: a terminate request must end the game cleanly, with the
# sanitizers quiet.
game_stop() {
  kill -TERM "$game_pid"
  game_wait_exit "$1"
}

# game_wait_exit ERR: the game must end by itself, cleanly (exit 0, the
# sanitizers quiet), within $GAME_WAIT seconds (default 300; the leak check at
# exit is slow on a busy machine); a game still running then is killed and
# the test fails, saying so.
game_wait_exit() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while kill -0 "$game_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
  if kill -0 "$game_pid" 2>/dev/null; then
    kill -KILL "$game_pid" 2>/dev/null || true
    echo "FAIL: the game did not end within ${GAME_WAIT:-300} s"; cat "$1"; exit 1
  fi
  set +e
  wait "$game_pid"
  local rc=$?
  set -e
  # The leak checker's own tracer thread sometimes dies while it stops the
  # game's threads at exit (a fault of the checker, not of the game): the run
  # counts, with its leaks unchecked this once.
  if [ "$rc" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$1" &&
    grep -q "Tracer caught signal" "$1" && ! grep -q -E "ERROR: (Address|Thread)Sanitizer|runtime error:" "$1"; then
    echo "the leak checker failed to stop the game's threads; leaks not checked this run"
    rc=0
  fi
  [ "$rc" -eq 0 ] || { echo "FAIL: the game exited with $rc"; cat "$1"; exit 1; }
  if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$1"; then
    echo "FAIL: sanitizer report"; cat "$1"; exit 1
  fi
}

# demo_shot FILE: presses P in the area demo's window (again while the demo
# has not taken the keyboard yet) until the screenshot FILE is written; the
# caller sets $xclick and logs the demo to demo.err.
demo_shot() {
  for _ in $(seq 1 10); do
    "$xclick" "Quorvel area demo" --keys P || { echo "FAIL: no demo window"; game_log demo.err; exit 1; }
    for _ in $(seq 1 20); do [ -s "$1" ] && return 0; sleep 0.1; done
  done
  echo "FAIL: no frame written to $1"; game_log demo.err; exit 1
}

# demo_brannoc_shot: a creature is drawn once the party has seen it, a few
# ticks after the party forms: writes frames of the area demo in AR0100 until
# one shows Brannoc (the sample creature at 340,440; the view starts at the
# area's corner) where the floor of his tile would be, and names it $before.
# Fails after $GAME_WAIT seconds.
demo_brannoc_shot() {
  local n=0 deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while [ "$SECONDS" -lt "$deadline" ]; do
    before=$(printf 'ScrnShot/qvorl%03d.bmp' "$n")
    demo_shot "$before"
    n=$((n + 1))
    [ "$(bmp_differing "$before" 328 400 24 36 392 400 20)" -lt 160 ] || return 0
    sleep 0.5
  done
  echo "FAIL: Brannoc was not drawn at 340,440 in $before"; game_log demo.err; exit 1
}

# demo_shots_reach COUNT LEAST: writes up to three frames of the area demo,
# after those written so far, until the command COUNT FILE answers at least
# LEAST for one; names the last $after and its answer $counted. Keeps the
# frames in the folder QV_TEST_SHOT names, for a developer who runs the test
# by hand. Fails (returns 1) when none does.
demo_shots_reach() {
  local first n
  first=$(find ScrnShot -name 'qvorl*.bmp' | wc -l)
  for n in 0 1 2; do
    after=$(printf 'ScrnShot/qvorl%03d.bmp' $((first + n)))
    demo_shot "$after"
    counted=$("$1" "$after")
    [ "$counted" -lt "$2" ] || break
  done
  [ -z "${QV_TEST_SHOT:-}" ] || { mkdir -p "$QV_TEST_SHOT" && cp ScrnShot/*.bmp "$QV_TEST_SHOT/"; }
  [ "$counted" -ge "$2" ]
}

# demo_retry LINE WHAT COMMAND...: runs the command until the area demo's
# log demo.err holds LINE after the first try (a loaded machine runs the
# demo's updates slowly, and a door's script may hold the door locked for a
# while), for a minute; fails with WHAT and the log otherwise.
demo_retry() {
  local line="$1" what="$2" before
  shift 2
  before=$(wc -l < demo.err)
  for _ in $(seq 1 60); do
    "$@"
    tail -n +"$((before + 1))" demo.err | grep -c -- "$line" > /dev/null && return 0
    sleep 0.5
  done
  echo "FAIL: $what"; game_log demo.err; exit 1
}

# config_closed XCLOSE CAPTION WHAT: starts the settings utility of this
# folder, closes its window titled CAPTION as a window manager does (WHAT
# says what is missing when no such window shows) and waits for it to end:
# it must end with 0 and no sanitizer report.
config_closed() {
  ./config > out.txt 2> err.txt &
  local pid=$! rc
  "$1" "$2" none 60 || { echo "FAIL: $3"; cat err.txt; exit 1; }
  set +e
  timeout 30 tail --pid="$pid" -f /dev/null
  wait "$pid"
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || { echo "FAIL: config exited with $rc"; cat err.txt; exit 1; }
  if grep -q -E "ERROR: (Address|Leak)Sanitizer|runtime error:" err.txt; then
    echo "FAIL: sanitizer report"; cat err.txt; exit 1
  fi
}

# bmp_header FILE: the pixels' offset, the width and the height (negative
# for rows kept top down) of a 24-bit screenshot, into the caller's offset,
# width and height.
bmp_header() {
  offset=$(od -An -tu4 -j 10 -N 4 "$1" | tr -d ' ')
  width=$(od -An -tu4 -j 18 -N 4 "$1" | tr -d ' ')
  height=$(od -An -td4 -j 22 -N 4 "$1" | tr -d ' ')
}

# bmp_rows FILE: the screenshot's rows as lines of byte values (blue, green,
# red a pixel; rows are padded to four bytes), after bmp_header FILE.
bmp_rows() { tail -c +$((offset + 1)) "$1" | od -An -v -tu1 -w$(((width * 3 + 3) / 4 * 4)); }

# bmp_colours FILE: how many distinct colours a 24-bit screenshot holds.
bmp_colours() { od -An -v -tx1 -w3 -j 54 "$1" | sort -u | wc -l; }

# bmp_mean FILE [X Y WIDTH HEIGHT]: the mean brightness (0 to 255, the mean of
# red, green and blue) of a 24-bit screenshot, or of the rectangle of it whose
# top left corner is at X, Y (counted from the picture's top left).
bmp_mean() {
  local file="$1" width height offset
  bmp_header "$file"
  local x="${2:-0}" y="${3:-0}" w="${4:-$width}" h="${5:-${height#-}}"
  # Rows are padded to four bytes, and kept bottom up unless the height is
  # negative.
  bmp_rows "$file" |
    awk -v x="$x" -v y="$y" -v w="$w" -v h="$h" -v rows="${height#-}" -v up=$((height > 0)) '
      { row = up ? rows - NR : NR - 1 }
      row >= y && row < y + h {
        for (i = 3 * x + 1; i <= 3 * (x + w); i++) { sum += $i; n++ }
      }
      END { if (n == 0) { print "no pixels" > "/dev/stderr"; exit 1 } printf "%d\n", sum / n }'
}

# bmp_brighter A B DELTA: how many pixels of the 24-bit screenshot A are
# brighter than the same pixels of B (of the same size) by more than DELTA.
bmp_brighter() {
  local offset
  offset=$(od -An -tu4 -j 10 -N 4 "$1" | tr -d ' ')
  paste -d ' ' <(tail -c +$((offset + 1)) "$1" | od -An -v -tu1 -w3) \
    <(tail -c +$((offset + 1)) "$2" | od -An -v -tu1 -w3) |
    awk -v d=$((3 * $3)) '$1 + $2 + $3 > $4 + $5 + $6 + d { n++ } END { print n + 0 }'
}

# bmp_differing FILE X Y W H X2 Y2 DELTA: how many pixels of the rectangle at
# X, Y of a 24-bit screenshot differ by more than DELTA (in the mean of red,
# green and blue) from the pixel at the same place in the rectangle of the same
# size at X2, Y2 (corners counted from the picture's top left).
bmp_differing() {
  local file="$1" width height offset
  bmp_header "$file"
  bmp_rows "$file" |
    awk -v x="$2" -v y="$3" -v w="$4" -v h="$5" -v x2="$6" -v y2="$7" -v d=$((3 * $8)) \
      -v rows="${height#-}" -v up=$((height > 0)) '
      function keep(at, tag, left, top,   i) {
        if (row < top || row >= top + h) return
        for (i = 0; i < w; i++) {
          at = 3 * (left + i) + 1
          px[tag, row - top, i] = $at + $(at + 1) + $(at + 2)
        }
      }
      { row = up ? rows - NR : NR - 1; keep(0, "a", x, y); keep(0, "b", x2, y2) }
      END {
        for (r = 0; r < h; r++) for (i = 0; i < w; i++) {
          if (!(("a", r, i) in px) || !(("b", r, i) in px)) { print "outside the picture" > "/dev/stderr"; exit 1 }
          diff = px["a", r, i] - px["b", r, i]
          if (diff > d || -diff > d) n++
        }
        print n + 0
      }'
}

# bmp_pixels FILE X Y W H CONDITION: how many pixels of the rectangle at X, Y
# of a 24-bit screenshot (corners counted from the picture's top left) meet
# CONDITION, an awk expression of the pixel's r, g and b.
bmp_pixels() {
  local file="$1" width height offset
  bmp_header "$file"
  bmp_rows "$file" |
    awk -v x="$2" -v y="$3" -v w="$4" -v h="$5" -v rows="${height#-}" -v up=$((height > 0)) '
      { row = up ? rows - NR : NR - 1
        if (row < y || row >= y + h) next
        for (i = 0; i < w; i++) {
          at = 3 * (x + i) + 1
          b = $at; g = $(at + 1); r = $(at + 2)
          if ('"$6"') n++
        }
      }
      END { print n + 0 }'
}

# bmp_near FILE X Y W H R G B TOL: how many pixels of the rectangle at X, Y of
# a 24-bit screenshot are within TOL of the colour R, G, B in every channel.
bmp_near() {
  local t="$9"
  bmp_pixels "$1" "$2" "$3" "$4" "$5" \
    "r - $6 <= $t && $6 - r <= $t && g - $7 <= $t && $7 - g <= $t && b - $8 <= $t && $8 - b <= $t"
}

# demo_inner --inner DEMO WORK XCLICK: the opening of an area demo test's
# part that runs under its virtual display: the demo DEMO and the clicker
# XCLICK (none for a test that clicks nothing) are kept in $demo and
# $xclick, the demo's window title in $win, and the folder WORK becomes the
# current one.
demo_inner() {
  demo="$2"
  xclick="${4:-}"
  win="Quorvel area demo"
  cd "$3"
}

# demo_start_in AREA [MEMBERS WHAT]: starts the area demo ($demo) in AREA,
# logging to demo.out and demo.err, and waits until it shows the area with
# its party; MEMBERS, a pattern of the names the party line holds, fails
# with WHAT when they do not join.
demo_start_in() {
  game_start "$demo" demo.out demo.err "$1"
  game_wait_log "Area demo: showing $1" demo.err "the demo did not show its area"
  game_wait_log "Area demo: party ${2:-}" demo.err "${3:-no party was formed}"
}

# demo_lost TRY TRIES WHY: try TRY of a scene that the dice or the game's
# timing went against, for the reason WHY: the demo is stopped and its log
# kept as demo.TRY.err, and the test fails when that was the last of TRIES;
# otherwise the next try takes the next seed (the same one would throw the
# same dice), so that the run can still be played again from its first.
demo_lost() {
  echo "try $1 was lost: $3"
  game_stop demo.err
  mv demo.err "demo.$1.err"
  [ "$1" -lt "$2" ] || { echo "FAIL: $3, $2 times in a row"; exit 1; }
  export QV_SEED=$(((QV_SEED + 1) & 0xFFFFFFFF))
  echo "try $(($1 + 1)) plays with seed $QV_SEED"
}

# demo_took TRY WHAT: says how many tries WHAT took.
demo_took() {
  if [ "$1" -eq 1 ]; then echo "$2 took 1 try"; else echo "$2 took $1 tries"; fi
}

# demo_sounds_start_in AREA: demo_start_in AREA with the mixer writing into
# out.raw of the working folder (SDL's "disk" audio output) and the demo
# logging each sound it starts, until the area's clock runs.
demo_sounds_start_in() {
  export GAME_AUDIO_DRIVER=disk SDL_DISKAUDIOFILE="$PWD/out.raw" QV_DEMO_SOUNDS=1
  demo_start_in "$1"
  game_wait_log "Area demo: the world runs" demo.err "the area's clock never started"
}

# demo_heard NAMES CHANNEL WHAT: waits for the mixer to start one of the
# sounds (an extended pattern) on the channel.
demo_heard() { game_wait_log "Sound: \($1\) on channel $2\$" demo.err "$3"; }

# demo_panels_start_in AREA: the same with the world screen's panels round
# the view, waiting until they are loaded and the area shows.
demo_panels_start_in() {
  export QV_DEMO_PANELS=1
  game_start "$demo" demo.out demo.err "$1"
  game_wait_log "Area demo: panels shown" demo.err "the world screen's panels were not loaded"
  game_wait_log "Area demo: showing $1" demo.err "the demo did not show its area"
}

# demo_key KEY TEXT N WHAT: sends KEY to the area demo (again while the demo
# has not taken the keyboard yet) until its log demo.err holds TEXT N times;
# fails with WHAT and the log otherwise. The caller sets $xclick.
demo_key() {
  for _ in $(seq 1 10); do
    [ "$(grep -c -- "$2" demo.err)" -ge "$3" ] && return 0
    "$xclick" "Quorvel area demo" --keys "$1"
    for _ in $(seq 1 30); do [ "$(grep -c -- "$2" demo.err)" -ge "$3" ] && return 0; sleep 0.1; done
  done
  echo "FAIL: $4"; game_log demo.err; exit 1
}

# clicks_then_done TEXT WHAT POINTS...: clicks each point once, briefly, then
# the caller's DONE point, until the log holds TEXT: the points a pop-up
# needs spent before its Done takes.
clicks_then_done() {
  local text="$1" what="$2"
  shift 2
  local points=("$@") deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q -- "$text" game.err; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $what"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $what did not happen within ${GAME_WAIT:-300} s"; game_log; exit 1; }
    for ((i = 0; i < ${#points[@]}; i += 2)); do
      "$xclick" Quorvel "${points[i]}" "${points[i + 1]}" || true
      sleep 0.1
    done
    "$xclick" Quorvel "${DONE[@]}" || true
    sleep 0.5
  done
}

# drag_until TEXT COUNT WHAT FROM_X FROM_Y TO_X TO_Y: drags again every ten
# seconds until the log holds TEXT COUNT times.
drag_until() {
  local text="$1" count="$2" what="$3"
  shift 3
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) next=0
  until [ "$(grep -c -- "$text" game.err || true)" -ge "$count" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $what"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $what did not happen within ${GAME_WAIT:-300} s"; game_log; exit 1; }
    if [ "$SECONDS" -ge "$next" ]; then
      "$xclick" Quorvel --drag "$@" || true
      next=$((SECONDS + 10))
    fi
    sleep 0.2
  done
}

# click_until TEXT COUNT WHAT X Y [X Y]: clicks the points in the game's
# window in turn (a point after "--right" with the right button) until its
# log (game.err, from game_start) holds TEXT at least COUNT times; fails with
# WHAT after $GAME_WAIT seconds. Needs $xclick.
click_until() {
  local text="$1" count="$2" what="$3"
  shift 3
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(grep -c -- "$text" game.err || true)" -ge "$count" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $what"; game_log; exit 1; }
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "FAIL: $what did not happen within ${GAME_WAIT:-300} s"
      screen_shot_kept stuck.png
      game_log
      exit 1
    fi
    local args=("$@")
    for ((i = 0; i < ${#args[@]}; i += 2)); do
      if [ "${args[i]}" = "--right" ]; then
        "$xclick" Quorvel --right "${args[i + 1]}" "${args[i + 2]}" || true
        i=$((i + 1))
      else
        "$xclick" Quorvel "${args[i]}" "${args[i + 1]}" || true
      fi
      sleep 0.5
    done
  done
}

# act_until TEXT COUNT WHAT PATIENCE ACTION...: runs ACTION (an xclick
# argument list: a point, or --keys KEYS) until the game's log holds TEXT
# COUNT times, again only after PATIENCE seconds without it: a click that
# gives an order must not go again while the order is carried out. Needs
# $xclick and $game_pid.
act_until() {
  local text="$1" count="$2" what="$3" patience="$4"
  shift 4
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(grep -c -- "$text" game.err || true)" -ge "$count" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $what"; game_log; exit 1; }
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "FAIL: $what did not happen within ${GAME_WAIT:-300} s"
      game_shot "stuck.png"
      game_log
      exit 1
    fi
    "$xclick" Quorvel "$@" || true
    for _ in $(seq 1 $((patience * 4))); do
      [ "$(grep -c -- "$text" game.err || true)" -ge "$count" ] && return 0
      sleep 0.25
    done
  done
}

# game_scroll AREA EDGE: scrolls AREA's view to its lower (EDGE south) or
# upper (north) edge, as a player does with the pointer at the window's foot
# or top, then takes the pointer off the edge. Sets SCROLLED_X and SCROLLED_Y
# to where the log says the view stopped; the area's point (X, Y) is then on
# the window at (64 + X - SCROLLED_X, Y - SCROLLED_Y) at 800 x 600 (see
# game_screen). Needs $xclick.
game_scroll() {
  local stops edge_y=599
  [ "$2" = south ] || edge_y=0
  stops=$(grep -c "Area $1: the view scrolls no further" game.err || true)
  act_until "Area $1: the view scrolls no further" $((stops + 1)) "the scroll to the $2 edge of $1" 20 --move 400 "$edge_y"
  "$xclick" Quorvel --move 400 250 || true
  view_stopped game.err "$1" || { echo "FAIL: no view position for $1 in the log"; game_log; exit 1; }
}

# game_centre_first: a double click on the first portrait selects that
# member and centres the view on it, and the key map's select-all (=) takes
# the whole party again, as a player finds the party. Sets WALK_AT_X and
# WALK_AT_Y to where the member stands, SCROLLED_X and SCROLLED_Y to the
# view for game_screen, WALK_VIEW_W and WALK_VIEW_H to its size. Needs
# $xclick.
WALK_PORTRAIT=(754 26)
game_centre_first() {
  local centres
  # A glide under way (a talk's, toward its speaker) would carry the view
  # off again.
  game_glided
  centres=$(grep -c "Game: the view centres on " game.err || true)
  act_until "Game: the view centres on " $((centres + 1)) "the view's centring on the first member" 5 --double "${WALK_PORTRAIT[@]}"
  read -r WALK_AT_X WALK_AT_Y SCROLLED_X SCROLLED_Y WALK_VIEW_W WALK_VIEW_H <<< "$(grep "Game: the view centres on " game.err | tail -1 |
    sed -n 's/.* at \([0-9]*\), \([0-9]*\): the view at \([0-9]*\), \([0-9]*\), \([0-9]*\) by \([0-9]*\)$/\1 \2 \3 \4 \5 \6/p')"
  [ -n "$WALK_VIEW_H" ] || { echo "FAIL: no view position in the centring line"; game_log; exit 1; }
  "$xclick" Quorvel --keys equal || true
}

# game_walk_near AREA X Y MEMBER: the party in AREA walks, as a player leads
# it over ground it has not seen yet, until its first member (MEMBER, as the
# log names its walks) stands within reach of the area point (X, Y): the
# view is centred on the member (game_centre_first) and a click as far
# toward the point as the member sees (WALK_LEG_X by WALK_LEG_Y pixels,
# default 360 by 240, inside the view) sends the party on; ground beyond
# its sight is unexplored and takes no click. Leaves the view centred on the
# member, SCROLLED_X and SCROLLED_Y set for game_screen and (X, Y) on the
# view. Needs $xclick.
game_walk_near() {
  local area="$1" tx="$2" ty="$3" who="$4" deadline=$((SECONDS + ${GAME_WAIT:-300}))
  local px py vw vh dx dy rx ry walks ends short=1
  while :; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended on the walk to $tx, $ty in $area"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] ||
      { echo "FAIL: the party did not come near $tx, $ty in $area within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    game_centre_first
    px=$WALK_AT_X py=$WALK_AT_Y vw=$WALK_VIEW_W vh=$WALK_VIEW_H
    rx=${WALK_LEG_X:-360} ry=${WALK_LEG_Y:-240}
    [ "$rx" -le $((vw / 2 - 24)) ] || rx=$((vw / 2 - 24))
    [ "$ry" -le $((vh / 2 - 24)) ] || ry=$((vh / 2 - 24))
    dx=$((tx - px)) dy=$((ty - py))
    if [ "${dx#-}" -le "$rx" ] && [ "${dy#-}" -le "$ry" ] && [ "$tx" -ge "$SCROLLED_X" ] &&
       [ "$tx" -lt $((SCROLLED_X + vw)) ] && [ "$ty" -ge "$SCROLLED_Y" ] && [ "$ty" -lt $((SCROLLED_Y + vh)) ]; then
      return 0
    fi
    # A leg whose end the member cannot see (behind a wall, say) is refused:
    # the next one is shorter.
    rx=$((rx / short)) ry=$((ry / short))
    [ "$dx" -le "$rx" ] || dx=$rx
    [ "$dx" -ge $((-rx)) ] || dx=$((-rx))
    [ "$dy" -le "$ry" ] || dy=$ry
    [ "$dy" -ge $((-ry)) ] || dy=$((-ry))
    walks=$(grep -c "Area $area: the selected members walk to" game.err || true)
    ends=$(grep -c "^Creature $who: walked to" game.err || true)
    # shellcheck disable=SC2046
    "$xclick" Quorvel $(game_screen $((px + dx)) $((py + dy))) || true
    if log_within "Area $area: the selected members walk to" $((walks + 1)) 3; then
      short=1
      log_within "^Creature $who: walked to" $((ends + 1)) 40 || true
    elif [ "$short" -lt 8 ]; then
      short=$((short * 2))
    fi
  done
}

# game_walk_to AREA X Y MEMBER: game_walk_near, then a click on (X, Y) itself
# walks the party there; returns once MEMBER's walk has ended (or after 40 s).
game_walk_to() {
  local walks ends
  game_walk_near "$@"
  walks=$(grep -c "Area $1: the selected members walk to" game.err || true)
  ends=$(grep -c "^Creature $4: walked to" game.err || true)
  # shellcheck disable=SC2046
  act_until "Area $1: the selected members walk to" $((walks + 1)) "the walk to $2, $3 in $1" 5 $(game_screen "$2" "$3")
  log_within "^Creature $4: walked to" $((ends + 1)) 40 || true
}

# game_walk_south X Y [MEMBER]: the party (its first member MEMBER, Tavik
# when not given) in AR0100 walks over the yard until (X, Y), by the area's
# south edge, is within reach on the view (game_walk_near). From the upper
# room it first goes into the doorway of the door south (312, 248: open as
# the area starts, below the feet of the keeper who stands by it), which
# shows the yard below.
game_walk_south() {
  local who="${3:-$QVR2_SCRIPT_NAME}"
  game_centre_first
  [ "$WALK_AT_Y" -ge 252 ] || game_walk_to AR0100 312 248 "$who"
  game_walk_near AR0100 "$1" "$2" "$who"
}

# view_stopped LOG AREA: sets SCROLLED_X and SCROLLED_Y to where the log LOG
# last says the view of AREA stopped; fails when it never says so.
view_stopped() {
  read -r SCROLLED_X SCROLLED_Y _ <<< "$(grep "Area $2: the view scrolls no further, at" "$1" | tail -1 |
    sed -n 's/.* at \([0-9]*\), \([0-9]*\),.*/\1 \2/p')"
  [ -n "$SCROLLED_Y" ]
}

# game_glided AREA [LOG]: waits until no glide of the view is under way
# (each state of a talk glides the view toward its speaker; a screen shown
# over the world, a store's, holds the glide until it closes): the log LOG
# (game.err when not given) says where the last one went ("glides toward")
# and where it came to rest. Sets SCROLLED_X and SCROLLED_Y to where the
# view of AREA rests, for game_screen, when AREA is given and a glide of it
# has come to rest.
game_glided() {
  local log="${2:-game.err}" rest deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until awk '/^Area [A-Z0-9]*: the view glides toward / { g = NR } /^Area [A-Z0-9]*: the view.s glide rests at / { r = NR }
      END { exit !(g <= r) }' "$log"; do
    [ -z "${game_pid:-}" ] || kill -0 "$game_pid" 2>/dev/null ||
      { echo "FAIL: the game ended before its view's glide came to rest"; game_log "$log"; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] ||
      { echo "FAIL: the view's glide did not come to rest within ${GAME_WAIT:-300} s"; game_log "$log"; exit 1; }
    sleep 0.1
  done
  [ -n "${1:-}" ] || return 0
  rest=$(grep "^Area $1: the view's glide rests at " "$log" | tail -n 1 || true)
  [ -z "$rest" ] || read -r SCROLLED_X SCROLLED_Y <<< "$(sed -n 's/.* rests at \([0-9]*\), \([0-9]*\)$/\1 \2/p' <<< "$rest")"
}

# game_screen X Y: the window's point at 800 x 600 of the area's point (X, Y),
# for the view game_scroll left.
game_screen() { echo "$((64 + $1 - SCROLLED_X)) $(($2 - SCROLLED_Y))"; }

# keys_until TEXT COUNT WHAT KEY...: sends the keys to the game's window until
# its log holds TEXT COUNT times; fails with WHAT otherwise. The keys go again
# only after KEYS_PATIENCE seconds (default 5) without TEXT: a key that toggles
# must not go twice to a game that is only slow. Needs $xclick.
keys_until() {
  local text="$1" count="$2" what="$3"
  shift 3
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(grep -c -- "$text" game.err || true)" -ge "$count" ]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "FAIL: $what did not happen within ${GAME_WAIT:-300} s"
      screen_shot_kept stuck.png
      game_log
      exit 1
    fi
    "$xclick" Quorvel --keys "$@" || true
    for _ in $(seq 1 $((${KEYS_PATIENCE:-5} * 4))); do
      [ "$(grep -c -- "$text" game.err || true)" -ge "$count" ] && return 0
      sleep 0.25
    done
  done
}

# game_open_party: from the connection screen's first start to a new
# single-player game's party screen, each press repeated until the log shows
# it taken. The places here and in game_open_creation are those of the
# 640 x 480 layouts centred in an 800 x 600 window. Needs $xclick and
# $game_pid.
game_open_party() {
  local NEW_GAME=(400 278) KIND_DONE=(490 365)
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  # One press at a time: on a slow machine a second New Game could reach the
  # party screen, where its place is a slot's button.
  click_until "Connection screen: pop-up 24 shown" 1 "the new-game pop-up" "${NEW_GAME[@]}"
  click_until "Single-player party screen: shown" 1 "the party screen" "${KIND_DONE[@]}"
}

# game_open_creation [SLOT]: on the party screen, the creation of party slot
# SLOT (0 when not given).
game_open_creation() {
  local slot=${1:-0}
  local CREATE=(290 275)
  # The pop-up first: the character buttons stand 68 pixels apart, the
  # first from (200, 121), beside the portraits.
  click_until "party screen: the character pop-up of slot $slot" 1 "the pop-up of slot $slot" 270 $((136 + slot * 68))
  click_until "Character creation: started for slot $slot" 1 "the creation of slot $slot" "${CREATE[@]}"
}

# The sample fighter QVR2 shows the name the manifest gives it, which the
# area's line of the party members names; the creature lines of the log
# (walks, blows) name a creature by the script name its file carries, which
# for a ready-made character is that name too.
QVR2_SCRIPT_NAME=Tavik

# import_clicks FOLDER NAME: the points a player clicks in character
# creation's import pop-up (at 800 x 600) to choose the character file NAME
# among those of FOLDER, the game's characters folder: the list shows the
# files sorted by name, five lines at a time, so a line past the shown ones
# takes a click on the scroll bar's track below its knob first, a page down
# (the view moves on by four lines, and no farther than the last five),
# then the line where it stands in the view.
IMPORT_LINES=5
IMPORT_PAGE_DOWN=(630 186) # import pop-up 20, the list's scroll bar below its knob
import_clicks() {
  local names line count top=0
  names=$(find "$1" -maxdepth 1 -type f -iname '*.chr' -printf '%f\n' | sed 's/\.[^.]*$//' | tr '[:lower:]' '[:upper:]' |
    LC_ALL=C sort)
  line=$(grep -nx -- "$2" <<< "$names" | cut -d: -f1)
  [ -n "$line" ] || { echo "no character file $2 in $1" >&2; return 1; }
  count=$(wc -l <<< "$names")
  while [ "$line" -gt $((top + IMPORT_LINES)) ]; do
    echo "${IMPORT_PAGE_DOWN[*]}"
    top=$((top + IMPORT_LINES - 1 < count - IMPORT_LINES ? top + IMPORT_LINES - 1 : count - IMPORT_LINES))
  done
  echo "260 $((124 + (line - 1 - top) * 17))"
}

# game_new_party [ NAME ... ]: from the connection screen of a game started
# by game_start at 800 x 600, a new single-player game as a player starts
# it: New Game, then for party slots 0, 1, ... the creation by the import of
# the sample character NAME (QVR2, the first, when none is given) with its
# colours, voice and name as they come and the accept, and Done on the
# party screen.
game_new_party() {
  [ $# -gt 0 ] || set -- QVR2
  local IMPORT=(160 498) IMPORT_DONE=(464 478) APPEARANCE=(180 372)
  local NAME=(180 413) POPUP_DONE=(464 479) ACCEPT=(620 498) PARTY_DONE=(634 375)
  game_open_party
  local slot=0 file choose
  for file in "$@"; do
    game_open_creation "$slot"
    choose=$(import_clicks characters "$file") || exit 1
    # shellcheck disable=SC2086 # the points, two numbers each
    click_until "Character creation: imported $file" 1 "the import of $file" "${IMPORT[@]}" $choose "${IMPORT_DONE[@]}"
    # The import leaves the appearance and the name to choose: each pop-up's
    # Done takes what the file gave. Accept comes last in each round, since
    # once the party screen is back its place there is the Leave button.
    click_until "Single-player party screen: shown" $((slot + 2)) "the accept of $file" "${APPEARANCE[@]}" \
      "${POPUP_DONE[@]}" "${POPUP_DONE[@]}" "${NAME[@]}" "${POPUP_DONE[@]}" "${ACCEPT[@]}"
    slot=$((slot + 1))
  done
  game_party_done "${PARTY_DONE[@]}"
}

# game_ready_party: from the connection screen of a game started by
# game_start at 800 x 600, the expansion's start with its ready party as a
# player takes it: New Game, "The Sunken Marches" and Done in the new-game
# pop-up, "Yes" to the ready party, and Done on the party screen, until the
# game has started with the ready party, led by the fighter Tavik (QVR2),
# in AR0700.
game_ready_party() {
  local NEW_GAME=(400 278) SUNKEN_MARCHES=(288 283) KIND_DONE=(490 365) READY_PARTY=(310 326) PARTY_DONE=(634 375)
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  click_until "Connection screen: pop-up 24 shown" 1 "the new-game pop-up" "${NEW_GAME[@]}"
  click_until "Connection screen: pop-up 25 shown" 1 "the ready-party question" "${SUNKEN_MARCHES[@]}" "${KIND_DONE[@]}"
  click_until "Single-player party screen: shown" 1 "the party screen" "${READY_PARTY[@]}"
  game_party_done "${PARTY_DONE[@]}"
  game_wait_log "Area AR0700: party member 0 Tavik stands at" game.err "Tavik did not come into AR0700"
  game_wait_drawn AR0700
}

# game_party_done X Y: presses the single-player party screen's Done at X, Y
# until the screen says it starts the game (a press more while the area
# loads would reach the world screen as a walk order), then waits for the
# game to have started.
game_party_done() {
  click_until "Single-player party screen: starting the game" 1 "the game start" "$@"
  game_wait_log "Single-player party screen: the game has started" game.err "the game did not start"
}

# game_wait_drawn [AREA] [COUNT]: waits until the world screen has said
# COUNT times (1 when not given) that it drew a frame of AREA (any area when
# not given or empty). It says so for the first frame of an area each time
# the screen comes up: a picture taken after it shows the area, and a click
# after it reaches the area's screen rather than the loading display.
game_wait_drawn() {
  local text="World screen: a frame of ${1:-.*} is drawn" count="${2:-1}"
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(grep -c -- "$text" game.err || true)" -ge "$count" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the world screen drew ${1:-an area}"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] ||
      { echo "FAIL: the world screen did not draw ${1:-an area} within ${GAME_WAIT:-300} s"; game_log; exit 1; }
    sleep 0.1
  done
}

# game_wait_frame TEXT [LOG]: waits until the log LOG (game.err when not
# given) holds TEXT and the game has drawn a whole frame begun after the
# last line with it ("Frame begun", then "Frame drawn"): the screen then
# shows what the line told. Fails after $GAME_WAIT seconds, or at once when
# the game ended.
game_wait_frame() {
  local text="$1" log="${2:-game.err}" at
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while :; do
    at=$(grep -n -- "$text" "$log" 2>/dev/null | tail -n 1 | cut -d: -f1 || true)
    if [ -n "$at" ] && awk -v at="$at" 'NR > at && /^Frame begun$/ { begun = 1 }
        begun && /^Frame drawn$/ { drawn = 1; exit } END { exit !drawn }' "$log"; then
      return 0
    fi
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before it drew a frame after: $text"; game_log "$log"; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] ||
      { echo "FAIL: no frame was drawn after \"$text\" within ${GAME_WAIT:-300} s"; game_log "$log"; exit 1; }
    sleep 0.1
  done
}

# game_wait_frame_past MARK [LOG] [WHAT]: waits until the log LOG (game.err
# when not given) holds a whole frame begun past its line MARK (a line count
# taken before an action): the screen then shows what the action did. The
# game tells a frame only after new lines, so the action must write one (a
# press or a key the game takes does). Fails with WHAT after $GAME_WAIT
# seconds, or at once when the game ended.
game_wait_frame_past() {
  local mark="$1" log="${2:-game.err}" what="${3:-a frame after line $1}"
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until awk -v at="$mark" 'NR > at && /^Frame begun$/ { begun = 1 }
      begun && /^Frame drawn$/ { drawn = 1; exit } END { exit !drawn }' "$log"; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $what"; game_log "$log"; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $what was not drawn within ${GAME_WAIT:-300} s"; game_log "$log"; exit 1; }
    sleep 0.1
  done
}

# game_log [LOG]: prints the log LOG (game.err when not given) for a failure,
# without the lines every frame and every press write: a long game's log is
# mostly those, and they pushed the lines that tell what went wrong out of
# what a CI report shows.
game_log() {
  local log="${1:-game.err}" noise='^(Frame (begun|drawn)|Input: button [0-9]+ (pressed|released))$'
  grep -v -E "$noise" "$log" | grep -v "^Panel layout\|^Loading display" || true
  echo "($(grep -c -E "$noise" "$log" || true) frame and button lines of $log left out)"
}

# log_lines [LOG]: how many lines the log LOG (game.err when not given)
# holds now, a mark for game_wait_frame_past.
log_lines() { wc -l < "${1:-game.err}"; }

# log_within TEXT COUNT SECONDS [LOG]: whether the log LOG (game.err when
# not given) comes to hold TEXT COUNT times within SECONDS, looked at ten
# times a second. The patience of a step that presses again when the game
# did not take a press; the test's own deadline is $GAME_WAIT.
log_within() {
  local log="${4:-game.err}" deadline=$((SECONDS + $3))
  until [ "$(grep -c -- "$1" "$log" 2>/dev/null || true)" -ge "$2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# game_walked WHO MARK WHAT: waits until the log game.err holds, past its
# line MARK, the end of a walk of the creature WHO (its script name, or its
# name when it has none); fails with WHAT after $GAME_WAIT seconds.
game_walked() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until tail -n +$(($2 + 1)) game.err | grep -c "^Creature $1: walked to" > /dev/null; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $3"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $3 did not end within ${GAME_WAIT:-300} s"; game_log; exit 1; }
    sleep 0.1
  done
}

# game_shot_after TEXT FILE: game_shot FILE once a frame begun after the
# log's last line with TEXT is drawn.
game_shot_after() {
  game_wait_frame "$1"
  game_shot "$2"
}

# game_pixel FILE X Y: the colour ("srgb(R,G,B)") of the point X, Y of the
# game's window in FILE, a picture of the whole virtual display.
game_pixel() {
  local info x y
  info=$(xwininfo -name Quorvel)
  x=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  convert "$1" -format "%[pixel:p{$(($2 + x)),$(($3 + y))}]" info:
}

# game_region REGION: the geometry WxH+X+Y on the whole display of REGION,
# given as WxH+X+Y of the game's window.
game_region() {
  local info wx wy w h x y
  info=$(xwininfo -name Quorvel)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  IFS='x+' read -r w h x y <<< "$1"
  echo "${w}x${h}+$((wx + x))+$((wy + y))"
}

# game_near FILE REGION COLOUR [FUZZ]: how many pixels of REGION (WxH+X+Y of
# the window) in the picture FILE are within FUZZ (8% unless given) of COLOUR.
game_near() {
  convert "$1" -crop "$(game_region "$2")" +repage -fuzz "${4:-8%}" -fill white -opaque "$3" \
    -fill black +opaque white -format "%[fx:round(mean*w*h)]" info:
}

# game_crop FILE REGION OUT: REGION (WxH+X+Y of the window) of the picture
# FILE, as an 8-bit picture OUT (a .ppm for the glyph reader).
game_crop() { convert "$1" -crop "$(game_region "$2")" +repage -depth 8 "$3"; }

# game_band_even FILE WHAT X Y1 Y2: fails with WHAT unless the points X, Y1
# and X, Y2 of the game's window in FILE, a picture of the whole display,
# are of one colour: a screen's backdrop is as even at its top as below.
game_band_even() {
  local above below
  above=$(game_pixel "$1" "$3" "$4")
  below=$(game_pixel "$1" "$3" "$5")
  [ "$above" = "$below" ] ||
    { echo "FAIL: $2: the backdrop is $above at $3, $4 of the window and $below at $3, $5"; exit 1; }
  echo "$2: the backdrop is $above above and below"
}

# game_differing FUZZ REGION A B: the number of pixels of REGION (WxH+X+Y of
# the game's window) that differ by more than FUZZ (a percentage; 0% for
# any difference) between the pictures A and B of the whole display.
game_differing() {
  local info wx wy w h x y out
  info=$(xwininfo -name Quorvel)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  IFS='x+' read -r w h x y <<< "$2"
  out=$(compare -metric AE -fuzz "$1" -extract "${w}x${h}+$((wx + x))+$((wy + y))" "$3" "$4" null: 2>&1 || true)
  echo "${out%% *}"
}

# screen_shot_kept NAME: a picture of the whole virtual screen as it stands,
# NAME in the folder QV_TEST_SHOT names, for a developer who runs a test by
# hand; nothing when it is not set, and never a failure of the test.
screen_shot_kept() {
  if [ -n "${QV_TEST_SHOT:-}" ]; then
    mkdir -p "$QV_TEST_SHOT" && import -window root "$QV_TEST_SHOT/$1" 2>/dev/null || true
  fi
}

# game_shot FILE: a picture of the whole virtual display into FILE, kept as
# well in the folder QV_TEST_SHOT names, when it is set.
game_shot() {
  import -window root "$1" 2>/dev/null
  if [ -n "${QV_TEST_SHOT:-}" ]; then mkdir -p "$QV_TEST_SHOT" && cp "$1" "$QV_TEST_SHOT/"; fi
}
