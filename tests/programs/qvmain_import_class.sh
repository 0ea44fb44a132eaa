#!/usr/bin/env bash
# A player imports the sample mage Hesper (QVR4) in character creation on
# the sample data under a virtual display at 800 x 600: New Game, the party
# screen's first slot, Create, Import, her file and Done. The creation's
# summary then names her class: its class line, read on the picture in the
# summary's font (lib/glyphs.py), says "Class: Mage". The picture is kept
# when QV_TEST_SHOT names a folder. The game then ends cleanly on a
# terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

IMPORT=(160 498)              # creation screen, Import
IMPORT_DONE=(464 478)         # import pop-up 20, Done
SUMMARY="280x300+280+116"     # creation screen, the summary (text area 9)
GLYPHS="$(cd "$(dirname "$0")" && pwd)/lib/glyphs.py"

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_open_party
  game_open_creation 0
  choose=$(import_clicks characters QVR4)
  # shellcheck disable=SC2086 # the points, two numbers each
  click_until "Character creation: imported QVR4" 1 "the import of QVR4" "${IMPORT[@]}" $choose "${IMPORT_DONE[@]}"
  game_wait_frame "Character creation: imported QVR4"
  game_shot imported.png
  game_crop imported.png "$SUMMARY" summary.ppm
  found=$(python3 "$GLYPHS" override/NORMAL.BAM summary.ppm "=Class: Mage") ||
    { echo "FAIL: the imported mage's class is not told: $found"; exit 1; }
  echo "the summary reads: $found"
  game_stop game.err
  echo "import class ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
