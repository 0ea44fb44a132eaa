#!/usr/bin/env bash
# A player writes in the journal of a new single-player game: the journal
# (J) opens on its empty chapter; a click below the entries opens the entry
# editor for a new entry, the player clears "New Entry", types a line and
# presses Done, and the page shows it; a click on that entry opens the
# editor on it, the player types more, which the editor wraps onto a second
# line of its text area, where it can be read, and presses Done, and the
# page shows the longer entry; the buttons under the page turn to the next chapter and
# back. Pictures of the page are kept when QV_TEST_SHOT names a folder.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layout sits at (80, 60): the entries area
# (panel 2 control 1) spans (184, 116) to (594, 476); the editor (panel 9)
# has its text area (the field's background while editing, 248 x 142) at
# (276, 204) and Done at (255, 375).
BELOW_ENTRIES=(390 420)
FIRST_ENTRY=(300 120)
FIELD_END=(470 210)
DONE=(290 390)
TEXT_AREA="248x142+276+204"
GLYPHS="$(cd "$(dirname "$0")" && pwd)/lib/glyphs.py"
PREVIOUS_CHAPTER=(329 505)  # page panel 2, controls 3 and 4
NEXT_CHAPTER=(469 505)

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn
  act_until "Journal: showing chapter" 1 "the journal" 3 --keys j
  act_until "Journal: editing a new entry" 1 "the editor of a new entry" 3 "${BELOW_ENTRIES[@]}"
  # A click at the end of the field's first line gives it the keyboard with
  # the caret after "New Entry". The clicker sends each key once the game
  # took the click and the key before.
  "$xclick" Quorvel "${FIELD_END[@]}" || true
  "$xclick" Quorvel --keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
    BackSpace "text:Met the keeper" || true
  game_shot_after "Input: key released" editor.png
  act_until "Journal: a new entry was added" 1 "the new entry" 3 "${DONE[@]}"
  if ! grep -q 'Journal: a new entry was added to chapter [0-9]*: "Met the keeper"' game.err; then
    echo "FAIL: the new entry does not hold what was typed"; grep "Journal:" game.err; exit 1
  fi
  game_shot_after "Journal: a new entry was added" added.png
  act_until "Journal: editing entry 0" 1 "the editor of the entry" 3 "${FIRST_ENTRY[@]}"
  "$xclick" Quorvel "${FIELD_END[@]}" || true
  "$xclick" Quorvel --keys "text: at dawn by the gate of the yard" || true
  game_shot_after "Input: key released" editing.png
  game_crop editing.png "$TEXT_AREA" editing.ppm
  found=$(python3 "$GLYPHS" override/NORMAL.BAM editing.ppm Met keeper dawn gate yard 2>&1) ||
    { echo "FAIL: the editor does not show the whole entry on its lines: $found"; exit 1; }
  echo "the editor shows the entry on its lines: $(tr '\n' ' ' <<< "$found")"
  act_until "Journal: entry 0 of chapter [0-9]* was changed" 1 "the change of the entry" 3 "${DONE[@]}"
  if ! grep -q 'Journal: entry 0 of chapter [0-9]* was changed to "Met the keeper at dawn by the gate of the yard"' game.err; then
    echo "FAIL: the entry does not hold what was typed"; grep "Journal:" game.err; exit 1
  fi
  game_shot_after "Journal: entry 0 of chapter [0-9]* was changed" changed.png
  # The buttons under the page turn to the next chapter and back.
  chapter=$(grep -o "Journal: showing chapter [0-9]*" game.err | tail -n 1 | awk '{ print $NF }')
  act_until "Journal: turned to chapter $((chapter + 1))\$" 1 "the next chapter" 3 "${NEXT_CHAPTER[@]}"
  game_shot_after "Journal: turned to chapter $((chapter + 1))\$" next.png
  act_until "Journal: turned to chapter $chapter\$" 1 "the chapter before" 3 "${PREVIOUS_CHAPTER[@]}"
  echo "the journal turned to the next chapter and back"
  game_stop game.err
  echo "journal edit ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
