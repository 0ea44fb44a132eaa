#!/usr/bin/env bash
# In a new single-player game with the option "Cheats" on, the player opens
# the console line (Ctrl+Tab) and asks for the next chapter: the chapter
# screen comes up with the chapter's title and text scrolling in, and Enter
# brings the world screen back; once the line is closed its action bar is
# where it was.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  # The world screen takes the keys once it has drawn the area.
  game_wait_drawn
  game_shot world.png
  keys_until "World screen: the console line opens" 1 "the console line's opening" ctrl+Tab
  # Once the line has the keyboard, keys go again only after a long wait:
  # typed again, the line or its Return would reach the chapter screen.
  KEYS_PATIENCE=20 keys_until "World screen: a console line was entered" 1 "the console line's entry" \
    "text:kestra:changechapter(-1)" Return
  game_wait_log "Chapter screen: shows CHAPTERS" game.err "the chapter screen did not show"
  game_shot_after "Chapter screen: shows CHAPTERS" chapter.png
  # The chapter's panel covers the middle of the 800 by 600 window.
  whole=$(game_differing 0% "600x440+100+70" world.png chapter.png)
  if [ "$whole" -lt 150000 ]; then
    echo "FAIL: the chapter screen does not show ($whole pixels differ)"
    game_log
    exit 1
  fi
  if grep -q "Chapter screen: .* not shown" game.err; then
    echo "FAIL: the chapter's text was refused"; game_log; exit 1
  fi
  KEYS_PATIENCE=20 keys_until "Chapter screen: closed" 1 "the chapter screen's end" Return
  # The console line is still open on the world screen; closing it brings
  # the action bar back.
  KEYS_PATIENCE=20 keys_until "World screen: the console line closes" 1 "the console line's closing" ctrl+Tab
  game_shot_after "World screen: the console line closes" back.png
  bar=$(game_differing 0% "672x40+64+510" world.png back.png)
  if [ "$bar" -gt 4000 ]; then
    echo "FAIL: the world screen's action bar did not come back ($bar pixels differ)"
    game_log
    exit 1
  fi
  game_stop game.err
  echo "chapter ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
printf '\n[Game Options]\nCheats=1\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
