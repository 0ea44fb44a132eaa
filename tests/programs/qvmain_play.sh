#!/usr/bin/env bash
# Plays a new single-player game from the connection screen into the start
# area on the sample data, as a player would: New Game, a party slot's
# creation, the import of the sample character file QVR2, its colours,
# voice and name taken as they come, the accept, and Done on the party
# screen. The world screen then shows the start area:
# its view is drawn in many colours and the party is selected. The game
# ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  echo "the game has started"
  # The world screen draws the start area: its view holds many colours.
  game_wait_drawn
  import -window root world.png 2>/dev/null || true
  colours=$(convert world.png -crop 600x400+100+60 -format '%k' info: 2>/dev/null || echo 0)
  if [ "$colours" -le 200 ]; then
    echo "FAIL: the world screen's view shows $colours colours"
    [ -n "${QV_TEST_SHOT:-}" ] && cp world.png "$QV_TEST_SHOT"
    game_log
    exit 1
  fi
  [ -n "${QV_TEST_SHOT:-}" ] && cp world.png "$QV_TEST_SHOT"
  game_stop game.err
  echo "play ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
