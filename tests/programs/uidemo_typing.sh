#!/usr/bin/env bash
# Types into the one-line text field of the interface demo under a virtual
# display, as a player would: a click puts the field in editing, capitals
# come with Shift, Shift+1 gives "!", Ctrl+C copies the text through the
# clipboard, End and Ctrl+V paste it after itself, and Enter hands the text
# to its owner, which logs it. Backspace and Escape are tried on the way.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 screen sits at (80, 60); the field is at
# (340, 40), 200 by 24.
FIELD_X=$((80 + 340 + 60))
FIELD_Y=$((60 + 40 + 12))

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err
  game_wait_log "UI demo: ready" demo.err "the demo did not build its controls"
  # Escape restores what the field held when editing began (nothing) and
  # ends editing: its Enter would log nothing.
  "$xclick" "Quorvel UI demo" "$FIELD_X" "$FIELD_Y" || { echo "FAIL: no demo window"; game_log demo.err; exit 1; }
  "$xclick" "Quorvel UI demo" --keys text:lost Escape || { echo "FAIL: keys not sent"; exit 1; }
  entered=0
  for _ in $(seq 1 10); do
    "$xclick" "Quorvel UI demo" "$FIELD_X" "$FIELD_Y" 5
    "$xclick" "Quorvel UI demo" --keys text:Quorvel text:x BackSpace text:" 7" shift+1 ctrl+c End ctrl+v Return
    if grep -q "UI demo: entered" demo.err 2>/dev/null; then entered=1; break; fi
    # The demo may not have taken the keyboard yet: clear what it got.
    "$xclick" "Quorvel UI demo" --keys Escape
  done
  [ "$entered" -eq 1 ] || { echo "FAIL: the field never handed its text over"; game_log demo.err; exit 1; }
  game_wait_log "UI demo: entered Quorvel 7!Quorvel 7!" demo.err "the field did not hold what was typed"
  if grep -q "UI demo: entered .*lost" demo.err; then echo "FAIL: Escape did not restore the field"; game_log demo.err; exit 1; fi
  game_stop demo.err
  echo "typing ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/uidemo" "$work" "$1/tests/qv_xclick"
