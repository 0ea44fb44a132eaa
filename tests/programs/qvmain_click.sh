#!/usr/bin/env bash
# Plays the connection screen of the game on the sample data under a
# virtual display: a click on its Exit button opens the question whether to
# quit, and a click on the question's first answer ends the game cleanly.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layout sits at (80, 60) in the window.
EXIT_X=400
EXIT_Y=488
QUIT_X=310
QUIT_Y=365

if [ "${1:-}" = "--inner" ]; then
  game="$2"
  xclick="$4"
  cd "$3"
  game_start "$game" game.out game.err
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  # The screen may not take input in its first moments: click until it asks.
  asked=0
  for _ in $(seq 1 20); do
    "$xclick" Quorvel "$EXIT_X" "$EXIT_Y" || { echo "no game window"; cat game.err; exit 1; }
    for _ in $(seq 1 20); do
      if grep -q "Connection screen: asking whether to quit" game.err; then asked=1; break; fi
      sleep 0.1
    done
    [ "$asked" -eq 1 ] && break
  done
  [ "$asked" -eq 1 ] || { echo "the Exit button did not ask"; cat game.err; exit 1; }
  kill -0 "$game_pid" || { echo "the game ended before the answer"; cat game.err; exit 1; }
  # A click the game saw before the pointer reached the answer lands on the
  # disabled menu and does nothing: click again until the game goes.
  for _ in $(seq 1 20); do
    grep -q "Connection screen: quitting" game.err && break
    "$xclick" Quorvel "$QUIT_X" "$QUIT_Y" 5 || break
    sleep 0.5
  done
  game_wait_exit game.err
  grep -q "Connection screen: quitting" game.err || { echo "the game did not end by the answer"; cat game.err; exit 1; }
  echo "click ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
