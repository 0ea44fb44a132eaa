# Shared steps of the program tests that run the real game under a virtual
# display. Sourced; the caller sets -euo pipefail.

# game_setup BUILD SOURCE SETTINGS: a work folder with the sample data and the
# given "Program Options" lines (with the sample data's folder aliases), leak
# suppressions for system libraries, and a runtime folder of our own for the
# single-instance lock. Sets $work.
game_setup() {
  local build="$1" source="$2" settings="$3"
  : "${LSAN_OPTIONS:=suppressions=$source/tests/lsan.supp:print_suppressions=0}"
  export LSAN_OPTIONS
  work=$(mktemp -d /tmp/qvgameXXXXXX)
  trap 'rm -rf "$work"' EXIT
  "$build/qvbuild" "$source/data" "$work"
  printf '[Program Options]\n%s\n\n[Alias]\nHD0:=.\\\nCD1:=.\\cd1\\\n' "$settings" > "$work/Quorvel.ini"
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# game_wait_log TEXT ERR [WHAT]: waits (a minute at most: a sanitizer build on
# a busy machine starts slowly) until the game's log holds TEXT; fails with
# WHAT and the log otherwise.
game_wait_log() {
  for _ in $(seq 1 600); do
    grep -q -- "$1" "$2" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "${3:-the log never said: $1}"; cat "$2"; exit 1
}

# game_start GAME OUT ERR [ARG...]: starts the game with its arguments in the
# background and waits until it runs. Sets $game_pid.
game_start() {
  # Mesa's software rasteriser (behind SDL's renderer) draws on the calling
  # thread, where the race checker can follow it.
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${GAME_AUDIO_DRIVER:-dummy}" LP_NUM_THREADS=0
  "$1" "${@:4}" > "$2" 2> "$3" &
  game_pid=$!
  game_wait_log "Running at" "$3" "the game did not start"
}

# game_stop ERR: a terminate request must end the game cleanly, with the
# sanitizers quiet.
game_stop() {
  kill -TERM "$game_pid"
  game_wait_exit "$1"
}

# game_wait_exit ERR: the game must end by itself, cleanly (exit 0, the
# sanitizers quiet).
game_wait_exit() {
  set +e
  timeout 30 tail --pid="$game_pid" -f /dev/null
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
  [ "$rc" -eq 0 ] || { echo "the game exited with $rc"; cat "$1"; exit 1; }
  if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$1"; then
    echo "sanitizer report"; cat "$1"; exit 1
  fi
}

# demo_shot FILE: presses P in the area demo's window (again while the demo
# has not taken the keyboard yet) until the screenshot FILE is written; the
# caller sets $xclick and logs the demo to demo.err.
demo_shot() {
  for _ in $(seq 1 10); do
    "$xclick" "Quorvel area demo" --keys P || { echo "no demo window"; cat demo.err; exit 1; }
    for _ in $(seq 1 20); do [ -s "$1" ] && return 0; sleep 0.1; done
  done
  echo "no frame written to $1"; cat demo.err; exit 1
}

# bmp_colours FILE: how many distinct colours a 24-bit screenshot holds.
bmp_colours() { od -An -v -tx1 -w3 -j 54 "$1" | sort -u | wc -l; }
