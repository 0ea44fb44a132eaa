#!/usr/bin/env bash
# A new single-player game talks to the keeper in AR0100's gate as a player
# does: the member walks up to the gate, a click on the keeper opens the
# dialog window over the lower part of the view with the keeper's words and
# numbered replies, the number keys choose a reply in each state (the
# second leads into the keeper's other dialog) and the last reply ends the
# conversation; the action bar and the small message window come back.
# The reply that paid the keeper took a journal entry: the journal (J)
# shows it on its chapter's page, and its export (Ctrl+S) holds its text.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn
  # The 800 x 600 world screen: the view spans 640 x 500 from 64, 0 of the
  # window and shows the area from its top left corner, so a point of the
  # area is 64 pixels right of its place in the window. The keeper stands
  # at 300, 220; the member walks to 300, 180 above it, and each click on
  # the keeper that finds it unseen sends the member closer.
  APPROACH=(364 180)
  KEEPER=(364 210)
  # The dialog window covers the view's lower part, above the small window.
  info=$(xwininfo -name Quorvel)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  window="640x140+$((wx + 64))+$((wy + 340))"
  # window_changes A B WHAT: the dialog window's place differs between the
  # pictures A and B, or the test fails with WHAT.
  window_changes() {
    local changed
    changed=$(compare -metric AE -extract "$window" "$1" "$2" null: 2>&1 || true)
    [ "${changed%% *}" -ge 5000 ] && return 0
    echo "FAIL: $3 ($changed pixels differ)"; game_log; exit 1
  }
  game_wait_drawn
  game_shot before.png
  # The walk above the keeper, to its end: a click on him mid-walk starts
  # the talk early, and the member's arrival greets again once it is over.
  walks=$(grep -c "Area AR0100: the selected members walk to" game.err || true)
  act_until "Area AR0100: the selected members walk to" $((walks + 1)) "the walk above the keeper" 5 "${APPROACH[@]}"
  order=$(grep -n "Area AR0100: the selected members walk to" game.err | tail -n 1 | cut -d: -f1)
  game_walked "$QVR2_SCRIPT_NAME" "$order" "the walk above the keeper"
  act_until "Dialog QTALK: state 0" 1 "the conversation's opening" 8 "${KEEPER[@]}"
  # The keeper greets the protagonist, the imported Tavik, by name.
  game_wait_log 'Dialog: .* says "Well met, Tavik\.' game.err "the keeper's greeting does not name the protagonist"
  game_shot_after "Dialog QTALK: state 0" talking.png
  window_changes before.png talking.png "no dialog window shows over the view"
  keys_until "Dialog QTALK: state 1" 1 "the first reply" 1
  keys_until "Dialog QTALK2: state 0" 1 "the reply that leads into the second dialog" 1
  keys_until "Dialog QTALK2: the conversation ends" 1 "the end reply" 2
  # Back in play the dialog window is gone.
  game_shot_after "Dialog QTALK2: the conversation ends" after.png
  window_changes talking.png after.png "the dialog window stayed after the conversation ended"
  # On a loaded machine the keeper's script has also noted a second talk
  # with him by the time the journal opens (the clicks that open the talk
  # are repeated until it shows): his note may stand beside the entry. The
  # export below looks for the entry itself.
  act_until "Journal: showing chapter [0-9]* with [12] entries" 1 "the journal with the keeper's entry" 3 --keys j
  game_shot_after "Journal: showing chapter" journal.png
  act_until "Journal: chapter [0-9]* exported to" 1 "the chapter's export" 3 --keys ctrl+s
  export=$(find . -iname 'Chapter*.txt' | head -1)
  [ -n "$export" ] || { echo "FAIL: no chapter was exported"; game_log; exit 1; }
  grep -q "The keeper at the old gate watches who passes." "$export" ||
    { echo "FAIL: the export lacks the keeper's entry:"; cat "$export"; exit 1; }
  echo "the journal showed the entry the conversation added"
  "$xclick" Quorvel --keys Escape || true
  game_stop game.err
  echo "dialog ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
