#!/usr/bin/env bash
# A third player leaves a session of two games in the middle of something.
# Two games on loopback (lib/session.sh: the host "+host", the guest
# "+connect 127.0.0.1") and a third player, a hostile peer (qv_gamepeer
# "Mal") that writes its messages itself, joins at the party screen and is
# ready before the game starts. Then, by the option given:
#
# --store: the host's member walks down the road south into AR0200, the
# party with it on every machine, to Odile. Mal demands the host's copy of her
# store QSHOP, sends its purchase of a sword and dies (kill -9) holding the
# copy, before it would send the party's gold. Each machine then shows the
# store with the same units in stock and the same party gold: the purchase
# is two messages on the wire, so the sword left the store unpaid (or, had
# its removal not come through, stayed), alike on both.
# --dialog: Mal takes the session's dialog lock, as its conversation begins,
# and dies holding it: the host's member talks to the keeper of the start
# area, and both machines show the conversation.
# --save: Mal stops answering and the host quick-saves; Mal dies while the
# host waits for its confirmation: the save completes, and a peer outside
# the session loads it.
# --cross: Mal stops answering and the host's member crosses into AR0200;
# Mal dies while the host waits for the players: both machines arrive.
#
# After each, the guest holds the party gold the host sent every player as
# Mal left, and the seat is free: an honest player ("Zed", another
# qv_gamepeer) joins and meets the guest in the session.
set -euo pipefail
. "$(dirname "$0")/lib/session.sh" "$@"
mode="${3:-}"
case "$mode" in
  --store | --dialog | --save | --cross) ;;
  *) echo "usage: $0 BUILD SOURCE --store|--dialog|--save|--cross"; exit 2 ;;
esac

session_setup qvleaver
if [ "$mode" = --store ]; then
  # Stores are shared with every player where the host restricts them.
  SESSION_HOST_SETTINGS='Restrict Stores=1'
fi

# The peers: qv_gamepeer processes in work folders of their own, each
# reading commands from a pipe and reporting on its standard output; peer
# NAME [OPTION...] starts one.
declare -A fds
peer() {
  local dir="$work/$1"
  mkdir -p "$dir"
  sample_data "$build" "$data" "$dir" > "$dir/qvbuild.log"
  printf '\n[Multiplayer]\nPort=%s\n' "$port" >> "$dir/Quorvel.ini"
  mkfifo "$dir/in"
  (cd "$dir" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec "$build/qv_gamepeer" "${@:2}" < in > out 2> game.err) &
  pids[$1]=$!
  exec {fd}> "$dir/in"
  fds[$1]=$fd
}
say() { echo "$2" >&"${fds[$1]}"; }
# heard NAME PATTERN: waits until the peer NAME reported a matching line.
heard() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q -E -- "$2" "$work/$1/out" 2>/dev/null; do
    alive "$1" "its report $2"
    [ "$SECONDS" -lt "$deadline" ] || { cat "$work/$1/out"; fail "$1 never reported: $2"; }
    sleep 0.1
  done
}
# heard_count NAME PATTERN COUNT: waits until the peer NAME reported COUNT
# matching lines.
heard_count() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(grep -c -E -- "$2" "$work/$1/out" 2>/dev/null)" -ge "$3" ]; do
    alive "$1" "its report $2"
    [ "$SECONDS" -lt "$deadline" ] || fail "$1 never reported $3 times: $2"
    sleep 0.1
  done
}
# dies NAME: the peer is killed at once, its connection left to the system
# to close.
dies() {
  kill -9 "${pids[$1]}"
  wait "${pids[$1]}" 2>/dev/null || true
  unset "pids[$1]"
  exec {fds[$1]}>&-
}
# ends NAME: the peer quits by itself, cleanly, with the sanitizers quiet.
ends() {
  say "$1" quit
  exec {fds[$1]}>&-
  local rc=0
  wait "${pids[$1]}" || rc=$?
  unset "pids[$1]"
  [ "$rc" -eq 0 ] || { cat "$work/$1/game.err"; fail "$1 exited with $rc"; }
  if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$work/$1/game.err"; then
    cat "$work/$1/game.err"; fail "sanitizer report from $1"
  fi
}
session_host
session_join
# The game's version text holds the hour it was built at, and a peer has
# none of its own: a first peer learns it from the host's refusal, and the
# peers claim it.
peer probe
say probe "join Pip"
heard probe "^version mismatch 1 host "
version=$(grep -o -E "^version mismatch 1 host [^ ]+" "$work/probe/out" | cut -d' ' -f5)
ends probe
peer mal --version "$version"
say mal "join Mal"
heard mal "^joined"
heard mal "^player Hal joined"
heard mal "^player Ann joined"
# A first ready may go before the host knows the player: asked again.
deadline=$((SECONDS + ${GAME_WAIT:-300}))
until grep -q "^ready" "$work/mal/out"; do
  [ "$SECONDS" -lt "$deadline" ] || { cat "$work/mal/out"; fail "Mal never became ready"; }
  say mal ready
  for _ in $(seq 1 50); do grep -q "^ready" "$work/mal/out" && break; sleep 0.1; done
done
# Mal loads no game: it stands on the world screen from here, and as the
# host waits for every player to have loaded the started game, Mal answers
# that it has.
say mal game
heard mal "^screen world"
(
  until grep -q "Multiplayer party screen: starting the game" "$work/host/game.err" 2>/dev/null; do sleep 0.2; done
  say mal "forge Hal SS S 65"
) &
pids[answer]=$!
session_party_start
wait "${pids[answer]}" 2>/dev/null || true
unset "pids[answer]"
echo "the game runs with Mal in the session"
# The road south lies below the view: the host's player scrolls down to it.
if [ "$mode" = --cross ] || [ "$mode" = --store ]; then
  session_scroll_south host AR0100
  read -r -a REGION <<< "$(game_screen 392 1588)"  # AR0100's region "To_AR0200", its box 240..400 by 1576..1599
fi
if [ "$mode" = --store ]; then
  # The region's click goes again only while nothing came of the last for a
  # while: the walk down the road takes many seconds. Once the host has
  # written back the area left, it waits for every player's arrival: Mal,
  # which loads no area, answers that it has arrived, as it answered the
  # game's start.
  deadline=$((SECONDS + 2 * ${GAME_WAIT:-300}))
  until [ "$(log_count host "Session party move: arrived in AR0200 at FromAR0100")" -ge 1 ]; do
    alive host "the crossing"
    [ "$SECONDS" -lt "$deadline" ] || fail "host: the crossing did not happen"
    if [ "$(log_count host "Area AR0100 written back into")" -ge 1 ]; then
      say mal "forge Hal SS S 51"
    else
      DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel "${REGION[@]}" || true
    fi
    within host "Session party move: arrived in AR0200" 1 20 || true
  done
  wait_log guest "Session party move: arrived in AR0200 at FromAR0100" "the guest's arrival"
  world host AR0200
fi
# The guest's count of the purses the host sent it: Mal's leave adds one.
held=$(log_count guest "Party gold: [0-9]*, as the host holds it")

if [ "$mode" = --store ]; then
  ODILE=(504 176)       # AR0200's Odile at (440, 180)
  DONE=(609 498)        # store panel 3, Done (control 0)
  # shown N NAME: the units and gold of the Nth showing of QSHOP on NAME.
  shown() { grep -o "Store screen: shown for QSHOP on panel 2, .*" "$work/$2/game.err" | sed -n "$1p"; }
  # The host opens the store once, so both know its stock and the gold.
  CLICK_PATIENCE=15 clicks host "Dialog QSELL: state 0" 1 "the host's talk with Odile" "${ODILE[@]}"
  player_keys_until host "Store screen: shown for QSHOP on panel 2" 1 "Odile's store" 1
  wait_log guest "Store screen: shown for QSHOP on panel 2" "Odile's store on the guest"
  drawn=$(log_count host "World screen: a frame of .* is drawn")
  clicks host "Store screen: left QSHOP" 1 "the host leaving the store" "${DONE[@]}"
  wait_drawn host $((drawn + 1))
  echo "before: $(shown 1 host) / $(shown 1 guest)"
  # Mal's purchase as the wire has it: the demand of the host's copy, then
  # the unit that leaves the store; it dies holding the demand, before it
  # would send the party's gold or give the copy back.
  forged=$(grep -c "^forged" "$work/mal/out" || true)
  say mal "forge Hal RD d1014 tQSHOP"
  say mal "forge all C79 tQSHOP 0 0 0 tQSWORD 0 0 d1"
  heard_count mal "^forged" $((forged + 2))
  dies mal
  wait_log host "Session: lost the connection of player \"Mal\"" "Mal's loss on the host"
  # The talk glided the host's view toward Odile: she is clicked where she
  # now stands on its screen.
  game_glided AR0200 "$work/host/game.err"
  # shellcheck disable=SC2046
  CLICK_PATIENCE=15 clicks host "Dialog QSELL: state 0" 2 "the host's second talk with Odile" $(game_screen 440 150)
  player_keys_until host "Store screen: shown for QSHOP on panel 2" 2 "Odile's store again" 1
  wait_log guest "Store screen: shown for QSHOP on panel 2.*" "Odile's store again on the guest"
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(grep -c "Store screen: shown for QSHOP on panel 2" "$work/guest/game.err")" -ge 2 ]; do
    alive guest "the store's second showing"
    [ "$SECONDS" -lt "$deadline" ] || fail "the guest never showed the store again"
    sleep 0.2
  done
  echo "after: $(shown 2 host) / $(shown 2 guest)"
  [ "$(shown 2 host)" = "$(shown 2 guest)" ] || fail "the machines differ: $(shown 2 host) / $(shown 2 guest)"
  units() { grep -o '[0-9]* counted' <<< "$1" | grep -o '[0-9]*'; }
  gold() { grep -o 'party gold [0-9]*' <<< "$1" | grep -o '[0-9]*'; }
  b=$(shown 1 host) a=$(shown 2 host)
  sold=$(($(units "$b") - $(units "$a"))) paid=$(($(gold "$b") - $(gold "$a")))
  case "$sold $paid" in
    "0 0" | "1 0") ;;
    *) fail "the cut purchase took $sold units from the store and $paid gold from the party" ;;
  esac
  echo "the cut purchase: $sold units sold for $paid gold on both machines"
fi
if [ "$mode" = --dialog ]; then
  # Mal asks for the lock each step until the host answers, then stops.
  say mal talk
  heard mal "^talk 1$"
  say mal mute
  heard mal "^muted"
  dies mal
  wait_log host "Session: lost the connection of player \"Mal\"" "Mal's loss on the host"
  # A player who spoke in the game keeps its seat a while after its
  # connection is lost.
  wait_log host "Network: player \"Mal\" fell silent; it is dropped" "Mal's drop on the host"
  # As in the session's dialog test: the member walks up above the keeper,
  # then each click on the keeper that finds it unseen sends it closer.
  DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel 364 180 || true
  clicks host "Dialog QTALK: state 0" 1 "the host's talk with the keeper" 364 210
  wait_log guest "Dialog QTALK: state 0" "the guest showing the keeper's first words"
  echo "the host talks after Mal died holding the dialog lock"
fi
if [ "$mode" = --save ]; then
  say mal mute
  heard mal "^muted"
  # The game's start saved once already.
  saves=$(log_count host "Saving the game into")
  player_keys_until host "Saving the game into" $((saves + 1)) "the host's quick save" q
  dies mal
  wait_log host "Quick save: saved" "the save's end"
  [ "$(log_count host "Quick save: not saved")" -eq 0 ] || fail "the quick save was not made"
  save=$(ls -d "$work/host/mpsave/"*Quick* 2>/dev/null | head -n 1)
  [ -n "$save" ] && [ -n "$(ls -A "$save")" ] || fail "the quick save holds no files: $(ls "$work/host/mpsave")"
  echo "the host saved while Mal died: $(ls "$save" | tr '\n' ' ')"
  # The save loads: a peer outside the session reads it back, the host's
  # member in the start area with the party's gold.
  peer reader
  mkdir -p "$work/reader/save"
  cp -r "$save" "$work/reader/save/"
  say reader "load $(basename "$save")"
  heard reader "^loaded "
  loaded=$(grep -E "^loaded " "$work/reader/out")
  [ "$loaded" = "loaded 1 members 1 area AR0100 gold 120" ] || fail "the quick save reads back as: $loaded"
  ends reader
  echo "the quick save loads: $loaded"
fi
if [ "$mode" = --cross ]; then
  say mal mute
  heard mal "^muted"
  # The crossing begins with its auto-save, once the member has walked down
  # the road; the game's start saved once.
  saves=$(log_count host "Saving the game into")
  deadline=$((SECONDS + 2 * ${GAME_WAIT:-300}))
  until [ "$(log_count host "Saving the game into")" -gt "$saves" ]; do
    alive host "the crossing"
    [ "$SECONDS" -lt "$deadline" ] || fail "host: the crossing did not begin within ${GAME_WAIT:-300} s"
    DISPLAY="${displays[host]}" QV_XCLICK_LOG="$work/host/game.err" "$build/tests/qv_xclick" Quorvel "${REGION[@]}" || true
    within host "Saving the game into" $((saves + 1)) 40 || true
  done
  dies mal
  wait_log host "Session party move: arrived in AR0200 at FromAR0100" "the host's arrival"
  wait_log guest "Session party move: arrived in AR0200 at FromAR0100" "the guest's arrival"
  echo "both machines arrived in AR0200 while Mal died"
  world host AR0200
  world guest AR0200
fi

# Nothing is lost: the guest holds the party gold the host sent it as Mal
# left.
purse() { grep -o -E "Party gold: [0-9]+, $2" "$work/$1/game.err" | tail -n 1 | grep -o -E "[0-9]+"; }
# The host tells each purse once (the probe's leave sent the first), the
# guest each it receives.
deadline=$((SECONDS + ${GAME_WAIT:-300}))
until [ "$(log_count guest "Party gold: [0-9]*, as the host holds it")" -gt "$held" ]; do
  alive guest "the host's gold as Mal left"
  [ "$SECONDS" -lt "$deadline" ] || fail "the host never sent its gold as Mal left"
  sleep 0.2
done
until [ "$(purse guest "as the host holds it")" = "$(purse host "sent to every player")" ]; do
  alive guest "the host's gold"
  [ "$SECONDS" -lt "$deadline" ] ||
    fail "the guest holds $(purse guest "as the host holds it") gold, the host $(purse host "sent to every player")"
  sleep 0.2
done
echo "host and guest hold $(purse host "sent to every player") gold"

# The others go on, and the seat is free.
peer zed --version "$version"
say zed "join Zed"
heard zed "^joined"
heard zed "^player Ann joined"
ends zed
stop guest
stop host
echo "leaver ok"
