#!/usr/bin/env bash
# The movies screen as a player meets it: with the sample movie INTRO seen
# before, the connection screen's Movies button shows the list with its one
# title; a click on the line and Play start the movie, which comes back to
# the list when it ends, with nothing selected; Done returns to the
# connection screen. The game ends cleanly on a terminate request.
# QV_TEST_SHOT, when set, names a folder that keeps the pictures taken.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60).
MOVIES=(400 428)      # connection screen, main panel button 8
FIRST_LINE=(250 158)  # movies screen, the list's first line
PLAY=(200 478)        # movies screen, Play
DONE=(600 478)        # movies screen, Done
PLAY_EDGE=(110 465)   # movies screen, a point of Play off its text

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  # The start-up movies come first: the logo, then the opening movie.
  game_wait_log "Movie INTRO starts" game.err "the start-up movies did not play"
  game_wait_log "Movie screen: back to the screen before" game.err "the start-up movies did not end"
  click_until "Movies screen: shown with 1 movies" 1 "the movies screen" "${MOVIES[@]}"
  # The list is drawn: Play shows its disabled picture while nothing is
  # selected (the connection screen has a live button there).
  game_shot_after "Movies screen: shown with 1 movies" movies.png
  [ "$(game_pixel movies.png "${PLAY_EDGE[@]}")" = "srgb(90,90,90)" ] ||
    { echo "FAIL: the movies screen is not drawn: $(game_pixel movies.png "${PLAY_EDGE[@]}") at Play"; game_log; exit 1; }
  click_until "Movie INTRO starts" 2 "the movie" "${FIRST_LINE[@]}" "${PLAY[@]}"
  game_wait_log "Movies screen: shown with 1 movies" game.err "the return to the movies screen"
  until [ "$(grep -c -- "Movies screen: shown with 1 movies" game.err)" -ge 2 ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended during the movie"; game_log; exit 1; }
    sleep 0.2
  done
  click_until "Movies screen: left" 1 "the return to the connection screen" "${DONE[@]}"
  game_stop game.err
  echo "movies ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
printf '\n[Movies]\nINTRO=1\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
