#!/usr/bin/env bash
# Plays the connection screen of the game on the sample data under a
# virtual display: a click on its Exit button opens the question whether to
# quit, and a click on the question's first answer ends the game cleanly.
#
# On a loaded machine (the sanitizer build, many tests at once) each step
# waits for what it needs with a generous time-out instead of a count of
# tries, every failure says which step failed and shows the game's log, and
# each step reached is printed, so even a run stopped from outside shows
# where it was.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layout sits at (80, 60) in the window.
EXIT_X=400
EXIT_Y=488
QUIT_X=310
QUIT_Y=365

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  echo "the game runs"
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  echo "the connection screen is up"
  # The screen may not take input in its first moments: click until it asks.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Connection screen: asking whether to quit" game.err; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the Exit button asked"; game_log; exit 1; }
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "FAIL: the Exit button did not ask within ${GAME_WAIT:-300} s; the window and the pointer:"
      xwininfo -name Quorvel 2>&1 | grep -E "Absolute|Width|Height" || true
      game_log; exit 1
    fi
    "$xclick" Quorvel "$EXIT_X" "$EXIT_Y" || { echo "FAIL: no game window to click Exit in"; game_log; exit 1; }
    for _ in $(seq 1 20); do
      grep -q "Connection screen: asking whether to quit" game.err && break
      sleep 0.1
    done
  done
  echo "the Exit button asked"
  kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the answer"; game_log; exit 1; }
  # A click the game saw before the pointer reached the answer lands on the
  # disabled menu and does nothing: click again until the game goes.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Connection screen: quitting" game.err; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended without quitting by the answer"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the answer did not quit within ${GAME_WAIT:-300} s"; game_log; exit 1; }
    # The window goes once the game quits, so a click that finds none ends
    # the loop only when the game says it is quitting.
    "$xclick" Quorvel "$QUIT_X" "$QUIT_Y" 5 || true
    sleep 0.5
  done
  echo "the answer quits"
  game_wait_exit game.err
  echo "click ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
