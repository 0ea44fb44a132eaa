#!/usr/bin/env bash
# Pauses and resumes a new single-player game on the world screen as a
# player does, with the space bar: the game says it paused, the message
# window at the bottom shows the notice, and while paused the start area
# stands still; a second press resumes play with its own notice.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The changed pixels between two pictures of the virtual display, within the
# rectangle W x H at X, Y of the game's window.
changed() {
  local info x y
  info=$(xwininfo -name Quorvel)
  x=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  convert "$1" -crop "${5}x${6}+$((x + $3))+$((y + $4))" +repage crop-a.png
  convert "$2" -crop "${5}x${6}+$((x + $3))+$((y + $4))" +repage crop-b.png
  # compare answers 1 when the pictures differ: the count is what matters.
  compare -metric AE -fuzz 8% crop-a.png crop-b.png null: 2>&1 | cut -d' ' -f1 || true
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  # The world screen takes the 800 x 600 layout: the small message window
  # spans 640 x 48 from 64, 552 of the window, the view 640 x 500 from 64, 0.
  MESSAGES=(64 552 640 48)
  VIEW=(64 0 640 500)
  game_wait_drawn
  import -window root running.png 2>/dev/null || true
  colours=$(convert running.png -crop 600x400+100+60 -format '%k' info: 2>/dev/null || echo 0)
  [ "$colours" -gt 200 ] || { echo "FAIL: the world screen never showed the start area"; game_log; exit 1; }

  # Space until the game says it paused (the window may not hold the
  # keyboard at the first press).
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "World screen: play paused" game.err; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the space bar never paused the game"; game_log; exit 1; }
    "$xclick" Quorvel --keys space || true
    for _ in $(seq 1 20); do grep -q "World screen: play paused" game.err && break; sleep 0.1; done
  done
  grep -q 'play paused ("Game paused")' game.err || { echo "FAIL: the pause gave no notice"; game_log; exit 1; }
  # The notice reaches the message window, in a frame drawn after the
  # pause (again until it shows: the window may take it an update later).
  game_wait_frame 'play paused ("Game paused")'
  shown=0
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while :; do
    game_shot paused.png
    shown=$(changed running.png paused.png "${MESSAGES[@]}")
    [ "${shown:-0}" -gt 100 ] || [ "$SECONDS" -ge "$deadline" ] && break
    sleep 0.5
  done
  [ "${shown:-0}" -gt 100 ] || { echo "FAIL: the message window did not change on pausing ($shown pixels)"; exit 1; }
  # Paused, the area stands still: two pictures a second and a half apart
  # show the same view. The pointer leaves the view first (its own picture
  # is drawn into the frame, and a move of it writes no line to wait on);
  # the first picture may still hold it where it was, so the pair is taken
  # again a few times before the view counts as moving. The marker of
  # an order given before the pause (a click meant for the party screen
  # that reached the area) keeps its pulse, a couple of hundred pixels; a
  # creature that walked on would change far more.
  "$xclick" Quorvel --move 790 595 || true
  moved=1
  for _ in 1 2 3; do
    game_shot paused.png
    # A duration, not a wait: the play a running game would show in it.
    sleep 1.5
    game_shot paused-later.png
    moved=$(changed paused.png paused-later.png "${VIEW[@]}")
    [ "${moved:-1}" -lt 400 ] && break
  done
  [ "${moved:-1}" -lt 400 ] || { echo "FAIL: the view changed by $moved pixels while paused"; exit 1; }

  "$xclick" Quorvel --keys space
  game_wait_log 'play resumed ("Game unpaused")' game.err "the second space did not resume play"
  game_stop game.err
  echo "pause ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
