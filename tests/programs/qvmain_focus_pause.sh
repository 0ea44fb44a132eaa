#!/usr/bin/env bash
# A single-player game on the journal pauses while the program loses the
# input focus to another window and runs on as the focus comes back, as a
# player who switches windows meets it; a game the player paused with the
# space bar stays paused through a switch away and back. Pictures of the
# journal and of the world screen after the second return are kept when
# QV_TEST_SHOT names a folder.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# count TEXT: how often the game's log holds TEXT.
count() { grep -c -- "$1" game.err || true; }

# wait_count TEXT N WHAT: waits until the log holds TEXT N times.
wait_count() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(count "$1")" -ge "$2" ]; do
    [ "$SECONDS" -ge "$deadline" ] && { echo "FAIL: $3 did not happen"; game_log; exit 1; }
    sleep 0.25
  done
}

# focus_to NAME: the keyboard focus goes to the window NAME.
focus_to() { "$xclick" "$1" --keys; }

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn
  # Another program's window, standing beside the game's.
  xmessage -title elsewhere -geometry +900+700 "elsewhere" &
  other_pid=$!
  trap 'kill "$other_pid" 2>/dev/null || true; game_kill_left' EXIT

  act_until "Journal: showing chapter" 1 "the journal" 3 --keys j
  game_shot_after "Journal: showing chapter" journal.png
  paused=$(count "World screen: play paused")
  resumed=$(count "World screen: play resumed")
  focus_to elsewhere
  wait_count "World screen: play paused" $((paused + 1)) "the pause as the focus went"
  focus_to Quorvel
  wait_count "World screen: play resumed" $((resumed + 1)) "the resume as the focus came back"
  echo "the journal paused the game while the focus was away"

  # Back on the world screen the player pauses; the journal's switch away
  # and back must leave that pause alone. Escape leaves the journal and
  # does nothing on the world screen, so it goes with every press of space:
  # one that came before the screen took keys is simply given again.
  act_until "World screen: play paused" $((paused + 2)) "the player's pause" 3 --keys Escape space
  # The journal again: its showing on the focus's return is counted already.
  journals=$(count "Journal: showing chapter")
  act_until "Journal: showing chapter" $((journals + 1)) "the journal again" 3 --keys j
  resumed=$(count "World screen: play resumed")
  paused=$(count "World screen: play paused")
  # The window's focus lines come once the screen has taken the change: a
  # pause or resume line of it would stand before them.
  lost=$(count "Focus: the window lost the input focus")
  back=$(count "Focus: the window has the input focus again")
  focus_to elsewhere
  wait_count "Focus: the window lost the input focus" $((lost + 1)) "the loss of the focus"
  focus_to Quorvel
  wait_count "Focus: the window has the input focus again" $((back + 1)) "the focus's return"
  [ "$(count "World screen: play paused")" -eq "$paused" ] || { echo "FAIL: a paused game was paused again"; game_log; exit 1; }
  [ "$(count "World screen: play resumed")" -eq "$resumed" ] || {
    echo "FAIL: the focus's return resumed the player's pause"; game_log; exit 1; }
  # A key pressed as the focus comes back may reach the window before it
  # takes keys again: Escape goes again until the world screen is back.
  drawn=$(count "World screen: a frame of")
  act_until "World screen: a frame of" $((drawn + 1)) "the world screen after the journal" 3 --keys Escape
  game_shot world-paused.png
  echo "the player's pause outlasted the switch"
  game_stop game.err
  echo "focus pause ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
