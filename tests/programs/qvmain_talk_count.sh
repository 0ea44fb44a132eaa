#!/usr/bin/env bash
# A new single-player game talks to the keeper in AR0100's gate twice, as a
# player does: the member walks up above him, a click on him opens his
# dialog and the farewell reply ends it, once and then again. The keeper's
# script waits for his second talk: the journal (J) is empty after the first,
# and after the second shows his note as its one entry, which its export
# (Ctrl+S) holds.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn
  # The view shows the area from its top left corner, 64 pixels right in
  # the window: the keeper stands at 300, 220 of the area, and the member
  # walks to 300, 180 above him.
  APPROACH=(364 180)
  KEEPER=(364 210)
  game_wait_drawn
  walks=$(grep -c "Area AR0100: the selected members walk to" game.err || true)
  act_until "Area AR0100: the selected members walk to" $((walks + 1)) "the walk above the keeper" 5 "${APPROACH[@]}"
  order=$(grep -n "Area AR0100: the selected members walk to" game.err | tail -n 1 | cut -d: -f1)
  game_walked "$QVR2_SCRIPT_NAME" "$order" "the walk above the keeper"
  # A click on him is an order to talk: it goes again only after a while
  # without the talk, so that a slow game does not get a second order that
  # would count as a second talk.
  act_until "Dialog QTALK: state 0" 1 "the first talk's opening" 8 "${KEEPER[@]}"
  keys_until "Dialog QTALK: the conversation ends" 1 "the first talk's farewell" 2
  # After one talk the journal is still empty; Escape goes back to play.
  act_until "Journal: showing chapter" 1 "the journal after the first talk" 3 --keys j
  grep "Journal: showing chapter" game.err | grep -q "with 0 entries" ||
    { echo "FAIL: the keeper's note came with the first talk:"; game_log; exit 1; }
  "$xclick" Quorvel --keys Escape
  act_until "Dialog QTALK: state 0" 2 "the second talk's opening" 8 "${KEEPER[@]}"
  keys_until "Dialog QTALK: the conversation ends" 2 "the second talk's farewell" 2
  # The keeper's script notes the second talk at its next pass: a journal
  # opened before shows no entry yet, and the player closes it and looks
  # again.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Journal: showing chapter [0-9]* with 1 entries" game.err; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the journal never showed the keeper's note"; game_log; exit 1; }
    shown=$(grep -c "Journal: showing chapter" game.err || true)
    act_until "Journal: showing chapter" $((shown + 1)) "the journal after the second talk" 3 --keys j
    grep "Journal: showing chapter" game.err | tail -1 | grep -q "with 1 entries" && break
    "$xclick" Quorvel --keys Escape || true
    sleep 1
  done
  game_shot_after "Journal: showing chapter" journal.png
  act_until "Journal: chapter [0-9]* exported to" 1 "the chapter's export" 3 --keys ctrl+s
  export=$(find . -iname 'Chapter*.txt' | head -1)
  [ -n "$export" ] || { echo "FAIL: no chapter was exported"; game_log; exit 1; }
  # The export wraps its lines.
  tr -s '\n ' '  ' < "$export" |
    grep -q "Asked a second time, the keeper only said again that the old gate is watched." ||
    { echo "FAIL: the export lacks the keeper's note:"; cat "$export"; exit 1; }
  "$xclick" Quorvel --keys Escape || true
  game_stop game.err
  echo "talk count ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
