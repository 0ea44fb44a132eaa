#!/usr/bin/env bash
# A new player who has saved nothing yet takes the new-game pop-up's third
# kind, the saved game, under a virtual display at 800 x 600: New Game, "A
# Saved Game" and Done open the load screen with no saved game, and its
# notice says so: the pop-up's text, read on the picture word by word in
# the text's font (lib/glyphs.py), tells that the list stays empty until a
# game has been saved. The picture is kept when QV_TEST_SHOT names a folder.
# The game then ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

NEW_GAME=(400 278)    # connection screen, New Game
SAVED_GAME=(288 314)  # new-game pop-up 24, the third kind (toggle 6)
KIND_DONE=(490 365)   # new-game pop-up 24, Done
NOTICE_TEXT="346x120+220+220"  # load screen pop-up 2, text area 1
GLYPHS="$(cd "$(dirname "$0")" && pwd)/lib/glyphs.py"

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  click_until "Connection screen: pop-up 24 shown" 1 "the new-game pop-up" "${NEW_GAME[@]}"
  click_until "Load screen: shown in mode 1" 1 "the load screen" "${SAVED_GAME[@]}" "${KIND_DONE[@]}"
  grep -q "^Load screen: shown in mode 1 with 0 saved games$" game.err ||
    { echo "FAIL: the load screen came with saved games: $(grep "^Load screen: shown" game.err)"; exit 1; }
  game_wait_log "Load screen: its notice shown" game.err "the load screen showed no notice"
  game_wait_frame "Load screen: its notice shown"
  game_shot notice.png
  game_crop notice.png "$NOTICE_TEXT" notice.ppm
  found=$(python3 "$GLYPHS" override/NORMAL.BAM notice.ppm "the list stays empty until a game has been saved") ||
    { echo "FAIL: the notice does not say that nothing was saved yet: $found"; exit 1; }
  echo "the notice reads: $(tr '\n' ' ' <<< "$found")"
  game_stop game.err
  echo "saved game kind ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
