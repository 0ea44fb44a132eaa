#!/usr/bin/env bash
# The game and the area demo started outside a data folder (an empty folder,
# on a real display): each names the key file it missed and the folder it
# looked in, says what to run, ends with a status that is not 0 and leaves
# nothing behind, not even a settings file. The game says it in a box as
# well, which a terminate request closes; the demo, a developer's tool, only
# on its error output.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  build="$2" empty="$3" out="$4"
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
  for program in QvMain areademo; do
    err="$out/$program.err"
    if [ "$program" = QvMain ]; then
      (cd "$empty" && exec "$build/$program" > "$out/$program.out" 2> "$err") &
      game_pid=$!
      game_wait_log "Talvik.key" "$err" "the game did not say which file it missed"
      shown=1
      for _ in $(seq 1 600); do
        windows=$(timeout 10 xwininfo -root -tree 2>/dev/null || true)
        if grep -q '"Quorvel"' <<< "$windows"; then shown=0; break; fi
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
      done
      [ "$shown" -eq 0 ] || { echo "FAIL: no box said why the game cannot start"; cat "$err"; kill -KILL "$game_pid" 2>/dev/null || true; exit 1; }
      kill -TERM "$game_pid"
      set +e
      timeout 30 tail --pid="$game_pid" -f /dev/null
      gone=$?
      set -e
      [ "$gone" -eq 0 ] || { echo "FAIL: the box kept the game alive through a terminate request"; kill -KILL "$game_pid"; cat "$err"; exit 1; }
      set +e
      wait "$game_pid"
      rc=$?
      set -e
      game_pid=
    else
      set +e
      # A box would wait for its button: the time-out ends such a run.
      (cd "$empty" && timeout 30 "$build/$program" > "$out/$program.out" 2> "$err")
      rc=$?
      set -e
    fi
    [ "$rc" -ne 124 ] || { echo "FAIL: $program waited (a box?) outside a data folder"; cat "$err"; exit 1; }
    [ "$rc" -ne 0 ] || { echo "FAIL: $program ended with 0 outside a data folder"; cat "$err"; exit 1; }
    [ "$rc" -ne 3 ] || { echo "FAIL: $program failed a check outside a data folder"; cat "$err"; exit 1; }
    grep -q "key file Talvik.key is missing in $empty" "$err" || { echo "FAIL: $program did not name the file and folder"; cat "$err"; exit 1; }
    grep -q "tools/run-game" "$err" || { echo "FAIL: $program did not say what to run"; cat "$err"; exit 1; }
    if grep -q -e "Assertion" -e "Failed check" "$err"; then echo "FAIL: $program reported a failed check"; cat "$err"; exit 1; fi
    if grep -q -E "ERROR: (Address|Leak)Sanitizer|runtime error:" "$err"; then
      echo "FAIL: sanitizer report"; cat "$err"; exit 1
    fi
    left=$(ls -A "$empty")
    [ -z "$left" ] || { echo "FAIL: $program left files outside a data folder: $left"; exit 1; }
  done
  exit 0
fi

build="$1" source="$2"
: "${LSAN_OPTIONS:=suppressions=$source/tests/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
work=$(mktemp -d /tmp/qvoutsideXXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/out" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
game_xvfb_with "-screen 0 1024x768x24" bash "$0" --inner "$build" "$work/empty" "$work/out"
echo "outside a data folder ok"
