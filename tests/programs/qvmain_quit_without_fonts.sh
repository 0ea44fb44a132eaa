#!/usr/bin/env bash
# The quit question on an X server that offers no core fonts (SDL's own box
# needs them): the game draws the question itself. Closing the window asks;
# the default answer keeps the game running, the left button ends it cleanly.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  game="$2"
  xclose="$4"
  cd "$3"
  game_start "$game" game.out game.err
  "$xclose" Quorvel return || { echo "FAIL: no quit question"; game_log; exit 1; }
  grep -q "The message box could not be shown" game.err || { echo "FAIL: SDL's box was shown after all"; game_log; exit 1; }
  game_wait_log "Quit question: answered no, the game goes on" game.err "the default answer did not keep the game running"
  "$xclose" Quorvel leftmost || { echo "FAIL: no quit question the second time"; game_log; exit 1; }
  game_wait_exit game.err
  echo "quit without fonts ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nMaximum Frame Rate=30'
# Only the server's built-in cursor and "fixed" fonts.
game_xvfb_with "-fp built-ins -screen 0 1024x768x24" bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclose"
