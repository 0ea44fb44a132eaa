# Shared steps of the program tests that run several processes side by side,
# each reading commands from a pipe of its own and reporting on its standard
# output. Sourced; the caller sets -euo pipefail.

. "$(dirname "${BASH_SOURCE[0]}")/sampledata.sh"
#
# Each process NAME has its pipe NAME.in, its output NAME.out and its errors
# NAME.err in the folder $peers_dir ("." unless the caller sets it), a path
# from the folder the test works in. A wait_for without a time limit waits
# $peers_wait seconds (30 unless the caller sets it).

: "${peers_dir:=.}"
: "${peers_wait:=30}"
declare -A pids fds

# peers_setup TEMPLATE: a work folder made from the mktemp template, in
# $work; at the end every process still running is killed and the folder
# removed.
peers_setup() {
  work=$(mktemp -d "$1")
  trap peers_cleanup EXIT
}
# game_peers_setup SOURCE BUILD TEMPLATE: for game processes without a
# display: leak suppressions, SDL's dummy video and sound, a work folder
# (peers_setup) holding the sample data the build's builder writes, entered,
# with its settings kept as ../Quorvel.base for game_host.
game_peers_setup() {
  : "${LSAN_OPTIONS:=suppressions=$1/tests/lsan.supp:print_suppressions=0}"
  export LSAN_OPTIONS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
  peers_setup "$3"
  sample_data "$2" "$1/data" "$work/data" > "$work/qvbuild.log"
  cd "$work/data"
  cp Quorvel.ini ../Quorvel.base
}
# game_peers_start SOURCE BUILD TEMPLATE: game_peers_setup for the build's
# game peer, each process's files beside the data folder; `start NAME
# [options]` starts a game peer, `host NAME PLAYER` one that hosts.
game_peers_start() {
  peer="$2/qv_gamepeer"
  peers_dir=..
  game_peers_setup "$@"
}
start() { peer_start "$1" "$peer" "${@:2}"; }
host() { game_host "$@"; }
peers_cleanup() {
  for n in "${!pids[@]}"; do kill -9 "${pids[$n]}" 2>/dev/null || true; done
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  for f in "$peers_dir"/*.out; do echo "== $f"; grep -v "^clock [0-9]*$" "$f"; done
  for f in "$peers_dir"/*.err; do echo "== the last lines of $f"; tail -n 60 "$f"; done
  exit 1
}

# peer_start NAME PROGRAM [options]: a process reading commands from a pipe
# of its own.
peer_start() {
  local name="$1"
  shift
  mkfifo "$peers_dir/$name.in"
  "$@" < "$peers_dir/$name.in" > "$peers_dir/$name.out" 2> "$peers_dir/$name.err" &
  pids[$name]=$!
  exec {fd}> "$peers_dir/$name.in"
  fds[$name]=$fd
}
say() { echo "$2" >&"${fds[$1]}"; }
# wait_for NAME PATTERN [SECONDS]: until the process has reported a matching line.
wait_for() {
  local limit=$(( ${3:-$peers_wait} * 10 ))
  for _ in $(seq 1 "$limit"); do
    grep -q -E -- "$2" "$peers_dir/$1.out" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$1 never reported: $2"
}
# wait_count NAME PATTERN COUNT [SECONDS]: until the process has reported
# that many matching lines.
wait_count() {
  local limit=$(( ${4:-$peers_wait} * 10 ))
  for _ in $(seq 1 "$limit"); do
    [ "$(grep -c -E -- "$2" "$peers_dir/$1.out" 2>/dev/null)" -ge "$3" ] && return 0
    sleep 0.1
  done
  fail "$1 never reported $3 times: $2"
}
never() { if grep -q -E -- "$2" "$peers_dir/$1.out"; then fail "$1 reported: $2"; fi; }
count() { grep -c -E -- "$2" "$peers_dir/$1.out" || true; }
# quit NAME: the process ends by itself, cleanly, with the sanitizers quiet.
quit() {
  say "$1" quit
  exec {fds[$1]}>&-
  local rc=0
  wait "${pids[$1]}" || rc=$?
  unset "pids[$1]"
  [ "$rc" -eq 0 ] || { cat "$peers_dir/$1.err"; fail "$1 exited with $rc"; }
  if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$peers_dir/$1.err"; then
    cat "$peers_dir/$1.err"; fail "sanitizer report from $1"
  fi
}

# game_host NAME PLAYER [TIMEOUT]: a game peer (started by the script's own
# `start`) whose players are removed after TIMEOUT seconds of silence (5
# unless given), hosting on a port no other test holds; the data folder's settings are kept
# in ../Quorvel.base and each try writes its own port over them. Test ports lie
# below 32768, where the system picks no client's port: the hostile peers open
# many connections, and a host must not find its port taken by one of them.
game_host() {
  for _ in $(seq 1 30); do
    port=$(( 20000 + RANDOM % 12000 ))
    { cat ../Quorvel.base; printf '\n[Multiplayer]\nPort=%d\n' "$port"; } > Quorvel.ini
    start "$1" --timeout "${3:-5}"
    say "$1" "host Keep $2"
    wait_for "$1" "hosted|host failed"
    grep -q "^hosted" "../$1.out" && return 0
    quit "$1"
    rm -f "../$1.in" "../$1.out" "../$1.err"
  done
  fail "no port to host on"
}

# ready_again NAME: asks NAME whether it is ready, and once more after
# fifteen seconds without an answer; waits for the answer.
ready_again() {
  say "$1" ready
  local _
  for _ in $(seq 1 150); do
    grep -q -E -- "^ready" "$peers_dir/$1.out" 2>/dev/null && return 0
    sleep 0.1
  done
  say "$1" ready
  wait_for "$1" "^ready"
}

# answers NAME QUESTION PATTERN: asks NAME the question until its last answer
# to it matches.
answers() {
  for _ in $(seq 1 $((peers_wait * 2))); do
    say "$1" "$2"
    sleep 0.5
    [ "$(grep -F -- "$2 " "$peers_dir/$1.out" | tail -n 1 | grep -c -E -- "$3")" -ge 1 ] && return 0
  done
  fail "$1: the answer to $2 is not $3: $(grep -F -- "$2 " "$peers_dir/$1.out" | tail -n 1)"
}

# where NAME ID PATTERN: until the creature's place and hit points on NAME
# match.
where() { answers "$1" "where $2" "$3"; }
# log_count NAME PATTERN: how many lines of the log of NAME match.
log_count() { grep -c -E -- "$2" "$peers_dir/$1.err" || true; }

# guest_joins: the guest Ann, started and on a screen, joins the session
# that hal hosts, the host sees her, and the host and Ann are ready.
guest_joins() {
  say ann "join Ann"
  wait_for ann "^joined"
  wait_for hal "^player Ann joined"
  say hal ready
  wait_for hal "^ready"
  ready_again ann
}

# guest_and_third_join: the guest Ann and the third player Mal join the
# session that hal hosts, the host and Ann see both, and the host and Ann
# are ready; Mal's readiness is the caller's.
guest_and_third_join() {
  start ann
  say ann "join Ann"
  wait_for ann "^joined"
  start mal
  say mal "join Mal"
  wait_for mal "^joined"
  wait_for hal "^player Mal joined"
  wait_for hal "^player Ann joined"
  wait_for ann "^player Mal joined"
  say hal ready
  wait_for hal "^ready"
  ready_again ann
}

# in_play NAME...: each ready player in turn starts the game and forms the
# party, and is on the world screen before the next starts.
in_play() {
  local p
  for p in "$@"; do
    say "$p" game
    wait_for "$p" "^screen party"
    say "$p" formed
    wait_for "$p" "^screen world"
  done
}
# three_in_play: Mal is ready too, Ann and Mal start the game and wait on
# the world screen for the host, whose start takes all three to the party's
# formation; once formed, every player is on the world screen again.
three_in_play() {
  local p
  ready_again mal
  for p in ann mal; do say $p game; wait_for $p "^screen world"; done
  say hal game
  for p in hal ann mal; do wait_for $p "^screen party"; done
  for p in hal ann mal; do say $p formed; done
  wait_for hal "^screen world"
  for p in ann mal; do wait_count $p "^screen world" 2; done
}
# area_loaded AREA NAME...: each process loads the area (a client from the
# host's copy), all at once, and every one has it.
area_loaded() {
  local p
  for p in "${@:2}"; do say "$p" "area $1"; done
  for p in "${@:2}"; do wait_for "$p" "^area $1 1$" 60; done
}
# creature_id NAME N: the id in the Nth creature line NAME reported.
creature_id() { grep -E "^creature [0-9]+ " "$peers_dir/$1.out" | sed -n "$2p" | cut -d' ' -f2; }
# two_farmers: the host makes a farmer in AR0100 at 400,300, $id, and one in
# AR0200 at 300,300, $other, loading both areas.
two_farmers() {
  say hal "creature QFARMER AR0100 400 300"
  wait_for hal "^creature [0-9]+ "
  id=$(creature_id hal 1)
  say hal "creature QFARMER AR0200 300 300"
  wait_count hal "^creature [0-9]+ " 2
  other=$(creature_id hal 2)
}

# slot_of_mal NAME: $mal_slot becomes the player slot of Mal on the machine
# of NAME, which names its players in its own order (the host's third slot
# is Mal's).
slot_of_mal() {
  local asked id slot
  asked=$(count "$1" "^status ")
  say "$1" status
  wait_count "$1" "^status " $((asked + 1))
  asked=$(count hal "^status ")
  say hal status
  wait_count hal "^status " $((asked + 1))
  id=$(last hal "^status " | grep -o -E " id[0-9]+" | sed -n 3p | tr -d ' id')
  slot=$(last "$1" "^status " | grep -o -E " id[0-9]+" | grep -n -x " id$id" | cut -d: -f1)
  mal_slot=$((slot - 1))
}

# log_wait NAME PATTERN [SECONDS]: until the log of NAME holds a matching
# line, for $peers_wait seconds unless SECONDS is given.
log_wait() {
  for _ in $(seq 1 $((${3:-$peers_wait} * 10))); do
    grep -q -E -- "$2" "$peers_dir/$1.err" 2>/dev/null && return 0
    sleep 0.1
  done
  cat "$peers_dir/$1.err"
  fail "the log of $1 never said: $2"
}

# last NAME PATTERN: the last line NAME reported that matches.
last() { grep -E -- "$2" "$peers_dir/$1.out" | tail -n 1; }
# once NAME PATTERN: the log of NAME holds the line exactly once.
once() {
  log_wait "$1" "$2"
  [ "$(log_count "$1" "$2")" -eq 1 ] || fail "$(log_count "$1" "$2") lines on $1 for: $2"
}
# settled NAME: NAME has run every command sent to it so far.
settled() {
  local n=$((${settled_count:-0} + 1))
  settled_count=$n
  say "$1" "chat settled $n"
  wait_for "$1" "^chat \[.*\]:  settled $n$"
}
# hand_over NAME: the host Hal makes a creature NAME in AR0100, which every
# machine has loaded, and hands it to the guest Ann as the party screen does:
# $handed is its id on the host, $copy on Ann's machine.
hand_over() {
  say hal "creature $1 AR0100 440 300"
  wait_for hal "^creature [0-9]+ "
  handed=$(last hal "^creature [0-9]+ " | cut -d' ' -f2)
  answers ann "copy Hal $handed" "^copy Hal $handed [0-9]+$"
  copy=$(last ann "^copy Hal $handed " | cut -d' ' -f4)
  say hal "member $handed"
  wait_for hal "^member $handed slot 0$"
  say hal "slot 0 Ann"
  answers ann "owner $copy" "^owner $copy Ann$"
}
