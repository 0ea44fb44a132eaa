#!/usr/bin/env bash
# The interface demo under a virtual display, as a newcomer trying it sees
# it: the minus and plus buttons show their whole picture, its frame on both
# sides; letters typed into the notes field show, and once they are deleted
# the field looks as it did before, the text drawn on its background rather
# than over the letters it held.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 screen sits at (80, 60); the notes field is at
# (20, 260), 280 by 120, its text from 6, 4 inside it.
NOTES_X=$((80 + 20))
NOTES_Y=$((60 + 260))
NOTES="280x120+$NOTES_X+$NOTES_Y"
# The minus and plus buttons: 40 by 30 at (340, 140) and (390, 140).
BUTTONS_Y=$((60 + 140))

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err
  game_wait_log "UI demo: ready" demo.err "the demo did not build its controls"
  # notes_shot FILE: the notes field of the demo's window, as a picture.
  notes_shot() {
    local id
    id=$(xwininfo -name "Quorvel UI demo" | awk '/Window id:/ { print $4 }')
    import -window "$id" -crop "$NOTES" +repage "$1" 2>/dev/null
  }
  # differing A B: how many pixels of two pictures differ by more than a
  # fifth of the range.
  differing() { compare -metric AE -fuzz 20% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
  # The caret blinks: it may stand in one picture and not the other. Its
  # column of pixels is no more than this many.
  caret=30
  # The demo draws its own pointer: it is kept off the notes.
  away() { "$xclick" "Quorvel UI demo" --move 700 560; }
  # drawn MARK: waits until the demo has drawn a frame begun past its log's
  # line MARK, taken before the input that changed it.
  drawn() { game_wait_frame_past "$1" demo.err "the demo's frame after its input"; }
  # The first picture once the pointer is away: a click there, on no
  # control, is a line in the log the frame after it follows. A click sent
  # while the new window is not yet taking input is lost and leaves no line:
  # it goes again after three seconds without one.
  mark=$(log_lines demo.err)
  for _ in $(seq 1 20); do
    "$xclick" "Quorvel UI demo" 700 560
    for _ in $(seq 1 30); do
      tail -n +$((mark + 1)) demo.err | grep -c "^Input: button [0-9]* pressed" > /dev/null && break 2
      sleep 0.1
    done
  done
  drawn "$mark"
  notes_shot before.png
  # Each button's left and right columns are its frame, both lighter than
  # its middle: a wider picture cut to the button would lose its right side.
  id=$(xwininfo -name "Quorvel UI demo" | awk '/Window id:/ { print $4 }')
  import -window "$id" window.png 2>/dev/null
  column() { convert window.png -crop "1x20+$1+$((BUTTONS_Y + 5))" +repage -format '%[fx:round(mean*255)]' info:; }
  for x in $((80 + 340)) $((80 + 390)); do
    left=$(column "$x"); middle=$(column $((x + 20))); right=$(column $((x + 39)))
    if [ "$left" -le $((middle + 40)) ] || [ "$right" -le $((middle + 40)) ]; then
      echo "FAIL: the button at $x shows no frame on both sides: $left, $middle, $right"; exit 1
    fi
  done
  # The click puts the caret in the first line of the notes.
  typed=0
  for _ in $(seq 1 10); do
    "$xclick" "Quorvel UI demo" $((NOTES_X + 60)) $((NOTES_Y + 10))
    away
    mark=$(log_lines demo.err)
    "$xclick" "Quorvel UI demo" --keys text:WWWWWW
    drawn "$mark"
    notes_shot typed.png
    if [ "$(differing before.png typed.png)" -gt $((caret * 3)) ]; then typed=1; break; fi
    # The demo may not have taken the keyboard yet: take back what it got.
    mark=$(log_lines demo.err)
    "$xclick" "Quorvel UI demo" --keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    drawn "$mark"
  done
  [ "$typed" -eq 1 ] || { echo "FAIL: the letters typed into the notes never showed"; game_log demo.err; exit 1; }
  mark=$(log_lines demo.err)
  "$xclick" "Quorvel UI demo" --keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  drawn "$mark"
  # Deleted, the field shows its text as before, over its background (a
  # picture taken again while the caret's blink differs).
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while :; do
    notes_shot deleted.png
    left=$(differing before.png deleted.png)
    [ "$left" -gt "$caret" ] || break
    [ "$SECONDS" -lt "$deadline" ] || {
      echo "FAIL: $left pixels of the notes still differ after the letters were deleted"
      if [ -n "${QV_TEST_SHOT:-}" ]; then mkdir -p "$QV_TEST_SHOT" && cp before.png typed.png deleted.png "$QV_TEST_SHOT/"; fi
      exit 1
    }
    sleep 0.5
  done
  game_stop demo.err
  echo "notes ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/uidemo" "$work" "$1/tests/qv_xclick"
