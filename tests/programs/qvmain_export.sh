#!/usr/bin/env bash
# Exports a character through the record screen on the sample data under a
# virtual display, as a player would: a new game with the sample character
# file QVR2, the record screen from the
# side bar, Customize, the voice pop-up, where the first sound set (the
# sample folder MYSET) is chosen and its sample played, its Done and the
# customisation's; Export, the name "zexp" typed and Done, which writes the
# character file ZEXP.CHR. The game then ends cleanly on a terminate
# request. A second game imports ZEXP through creation: the last file of the
# characters folder, below the five lines the import list shows, reached
# with its scroll bar; the character is accepted and the game starts with it.
#
# Each step clicks until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window; the world
# screen's side bar is at the window's left edge.
RECORD=(32 182)         # world screen side bar, button 4
CUSTOMIZE=(459 484)     # record page, Customize (control 50)
EXPORT=(544 484)        # record page, Export (control 36)
VOICE=(300 187)         # customise pop-up 17, the voice (control 1)
FIRST_SET=(270 148)     # voice pop-up 20, the first line of its list (control 5)
PLAY=(270 323)          # voice pop-up 20, Play (control 7)
POPUP_DONE=(530 453)    # pop-ups 13, 17 and 20, Done
EXPORT_NAME=(390 417)   # export pop-up 13, the name field (control 6)
IMPORT=(160 498)        # creation screen, Import
IMPORT_DONE=(464 478)   # import pop-up 20, Done
APPEARANCE=(180 372)    # creation screen, Appearance
NAME=(180 413)          # creation screen, Name
CREATE_DONE=(464 479)   # the colour, voice and name pop-ups of creation, Done
ACCEPT=(620 498)        # creation screen, Accept
PARTY_DONE=(634 375)    # party screen, Done

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  click_until "Character record screen: shown" 1 "the record screen" "${RECORD[@]}"
  click_until "Character record screen: pop-up 17 shown" 1 "the customisation" "${CUSTOMIZE[@]}"
  click_until "Character record screen: pop-up 20 shown" 1 "the voice pop-up" "${VOICE[@]}"
  click_until "Sound set MYSET: the sample MYSETA0[0-9] plays" 1 "the voice's sample" "${FIRST_SET[@]}" "${PLAY[@]}"
  echo "the voice's sample was heard"
  click_until "Character record screen: pop-up 20 closed" 1 "the voice's Done" "${POPUP_DONE[@]}"
  click_until "Character record screen: pop-up 17 closed" 1 "the customisation's Done" "${POPUP_DONE[@]}"
  click_until "Character record screen: pop-up 13 shown" 1 "the export pop-up" "${EXPORT[@]}"
  # The name once: Done stays disabled while the field is empty.
  # The clicker waits until the game took the click: the field then has
  # the keys.
  "$xclick" Quorvel "${EXPORT_NAME[@]}" || true
  "$xclick" Quorvel --keys z e x p || true
  click_until "Record screen: exported .* as zexp" 1 "the export's Done" "${POPUP_DONE[@]}"
  game_shot exported.png
  game_stop game.err
  # The file's name is the typed one in capitals.
  [ -s characters/ZEXP.CHR ] || { echo "FAIL: no character file ZEXP.CHR"; ls characters; exit 1; }
  echo "the character was exported"
  mv game.err export.err
  game_start "$game" game.out game.err
  game_open_party
  game_open_creation
  choose=$(import_clicks characters ZEXP)
  [ "$(wc -l <<< "$choose")" -gt 1 ] || { echo "FAIL: ZEXP is among the lines the import list shows first"; exit 1; }
  # shellcheck disable=SC2086 # the points, two numbers each
  click_until "Character creation: imported ZEXP" 1 "the import of ZEXP" "${IMPORT[@]}" $choose "${IMPORT_DONE[@]}"
  click_until "Single-player party screen: shown" 2 "the accept of ZEXP" "${APPEARANCE[@]}" \
    "${CREATE_DONE[@]}" "${CREATE_DONE[@]}" "${NAME[@]}" "${CREATE_DONE[@]}" "${ACCEPT[@]}"
  game_party_done "${PARTY_DONE[@]}"
  game_shot imported.png
  game_stop game.err
  echo "the exported character came back through creation"
  echo "export ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
