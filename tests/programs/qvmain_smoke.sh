#!/usr/bin/env bash
# Starts the real game under a virtual display: it logs its first line, opens
# its window and runs, writing nothing to its standard output; a second
# instance started meanwhile says the game is already running and ends with 0.
# Closing the window asks whether to quit: its default answer keeps the game
# running, the other ends it cleanly (exit 0, sanitizers quiet).
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  game="$2"
  xclose="$4"
  cd "$3"
  game_start "$game" first.out first.err
  grep -q "^BEGIN LOGGING SESSION" Quorvel.log || { echo "FAIL: no BEGIN LOGGING SESSION line in the log"; exit 1; }
  [ ! -s first.out ] || { echo "FAIL: the game wrote to its standard output:"; cat first.out; exit 1; }

  set +e
  timeout "${GAME_WAIT:-300}" "$game" > second.out 2> second.err
  second_rc=$?
  set -e
  [ "$second_rc" -eq 0 ] || { echo "FAIL: second instance exited with $second_rc"; cat second.err; exit 1; }
  grep -q "Running at" second.err && { echo "FAIL: second instance started a session"; exit 1; }
  grep -q "already running" second.err || { echo "FAIL: the second instance did not say why it ended"; cat second.err; exit 1; }

  # Still alive after the second instance came and went.
  kill -0 "$game_pid" || { echo "FAIL: first instance died"; cat first.err; exit 1; }

  # The window manager's close, answered with the question's default (No).
  "$xclose" Quorvel return || { echo "FAIL: no quit question"; cat first.err; exit 1; }
  game_wait_log "Quit question: answered no, the game goes on" first.err "the default answer did not keep the game running"
  # Again, answered Yes (the left button).
  "$xclose" Quorvel leftmost || { echo "FAIL: no quit question the second time"; cat first.err; exit 1; }
  game_wait_exit first.err
  echo "smoke ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nMaximum Frame Rate=30'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclose"
