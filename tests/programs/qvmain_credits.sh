#!/usr/bin/env bash
# The movies screen's Credits as a player meets it: with the sample movie
# INTRO seen before, the connection screen's Movies button shows the list;
# Credits plays the credits movie ECREDIT of the sample data, whose lines of
# text roll up to be read, and which comes back to the list when it ends;
# Done returns to the connection screen. The game ends cleanly on a
# terminate request. QV_TEST_SHOT, when set, names a folder that keeps a
# picture of the credits playing.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60).
MOVIES=(400 428)      # connection screen, main panel button 8
CREDITS=(400 478)     # movies screen, Credits (control 3)
DONE=(600 478)        # movies screen, Done
CREDITS_BOX="302x150+249+225"  # the credits' box, in the 320 x 200 picture at (240, 200)
CREDITS_TEXT=150      # pixels of the text's colour that two or three lines give

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  game_wait_log "Movie INTRO starts" game.err "the start-up movies did not play"
  game_wait_log "Movie screen: back to the screen before" game.err "the start-up movies did not end"
  click_until "Movies screen: shown with 1 movies" 1 "the movies screen" "${MOVIES[@]}"
  click_until "Movie ECREDIT starts" 1 "the credits" "${CREDITS[@]}"
  # The credits' lines roll up through the box in the middle of the picture,
  # in the text's light colour; a picture is kept once a few of them show.
  read_lines=0
  until [ "$(grep -c -- "Movies screen: shown with 1 movies" game.err)" -ge 2 ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended during the credits"; game_log; exit 1; }
    if [ "$read_lines" -lt "$CREDITS_TEXT" ]; then
      game_shot playing.png
      read_lines=$(game_near playing.png "$CREDITS_BOX" "srgb(230,220,190)")
      [ "$read_lines" -lt "$CREDITS_TEXT" ] || cp playing.png credits.png
    fi
    sleep 0.2
  done
  [ "$read_lines" -ge "$CREDITS_TEXT" ] || { echo "FAIL: the credits showed no lines of text to read"; exit 1; }
  echo "the credits showed their lines ($read_lines pixels of text at once)"
  [ -z "${QV_TEST_SHOT:-}" ] || cp credits.png "$QV_TEST_SHOT/"
  if grep -q "Movie ECREDIT: " game.err; then
    echo "FAIL: the credits movie was refused: $(grep -m1 "Movie ECREDIT: " game.err)"
    exit 1
  fi
  echo "the credits played and the movies screen came back"
  click_until "Movies screen: left" 1 "the return to the connection screen" "${DONE[@]}"
  game_stop game.err
  echo "credits ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
printf '\n[Movies]\nINTRO=1\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
