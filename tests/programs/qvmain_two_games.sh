#!/usr/bin/env bash
# Two games on one machine, as the README's two commands start them: the
# first with the README's host arguments in the sample data folder, the
# second with its connect arguments in a second sample data folder (the
# folder "tools/run-game --data" writes), both under the one runtime folder
# of the machine's user, each on a virtual display of its own. Both run, the
# second finds the host's session and joins it, and both reach the world
# screen; meanwhile a third copy started in the first game's folder, and
# one started there through a second path to that folder, each end at once
# (exit 0), saying why and how a second game is started. Both games end
# cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"
. "$(dirname "$0")/lib/session.sh"
build="$1"
source="$2"
data="$source/data"

# The two commands as the README gives them, with the arguments they pass on
# to the game.
readme="$source/README.md"
host_line=$(grep -m1 '^    tools/run-game +host ' "$readme" || true)
guest_line=$(grep -m1 '^    tools/run-game --data [^ ]* +connect ' "$readme" || true)
[ -n "$host_line" ] && [ -n "$guest_line" ] ||
  { echo "FAIL: the README gives no host command and connect command of tools/run-game"; exit 1; }
read -r -a host_args <<< "${host_line#    tools/run-game }"
read -r -a guest_words <<< "${guest_line#    tools/run-game }"
guest_args=("${guest_words[@]:2}")
echo "the host runs with: ${host_args[*]}; the guest, in a folder of its own, with: ${guest_args[*]}"

session_setup qvtwogames
runtime="$work/runtime"

# launch NAME DIR ARG...: the game in the folder DIR with the display of
# side NAME, under the machine's one runtime folder.
launch() {
  local name="$1" dir="$2"
  shift 2
  (cd "$dir" && DISPLAY="${displays[$name]}" XDG_RUNTIME_DIR="$runtime" SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0 exec "$build/QvMain" "$@" > game.out 2> game.err) &
  pids[$name]=$!
}
session_host_launch() {
  side host "$1"
  launch host "$work/host" "${host_args[@]}"
  wait_log host "Connection screen: first start"
}
session_guest_launch() {
  side guest "$1"
  launch guest "$work/guest" "${guest_args[@]}"
}

# refused FOLDER WHAT: a copy of the game started in FOLDER, while the host
# plays in its folder, ends at once with 0 and says why, naming the host's
# folder and how a second game starts.
refused() {
  local rc=0 folder
  folder=$(realpath "$work/host")
  (cd "$1" && DISPLAY="${displays[host]}" XDG_RUNTIME_DIR="$runtime" SDL_VIDEODRIVER=x11 \
    SDL_AUDIODRIVER=dummy timeout "${GAME_WAIT:-300}" "$build/QvMain" > "$work/refused.out" 2> "$work/refused.err") || rc=$?
  [ "$rc" -eq 0 ] || fail "$2 ended with $rc: $(cat "$work/refused.err")"
  ! grep -q "Running at" "$work/refused.err" || fail "$2 started a game beside the host's"
  grep -q "Quorvel is already running in this data folder ($folder)" "$work/refused.err" ||
    fail "$2 did not say that the game runs in its folder: $(cat "$work/refused.err")"
  grep -q "tools/run-game --data FOLDER" "$work/refused.err" ||
    fail "$2 did not say how a second game starts: $(cat "$work/refused.err")"
  echo "$2 was refused: $(grep "already running" "$work/refused.err")"
}

session_host
session_join
alive host "the guest's joining"
echo "two games run on one machine, in two data folders, and share one session"
refused "$work/host" "a second copy in the host's folder"
ln -s "$work/host" "$work/the-hosts-folder"
refused "$work/the-hosts-folder" "a second copy in the host's folder by another path"
alive host "the refused copies"
alive guest "the refused copies"
session_party_start
stop guest
stop host
echo "two games ok"
