#!/usr/bin/env bash
# A character made for a file only, outside any game, as a player makes one:
# on the connection screen with TCP/IP chosen, New Game and its kind lead to
# the host pop-up, whose create button starts the creation for no party
# slot. The sample character QVR2 is imported, the accept (which reads
# "export" here) opens the export pop-up, the name "zonly" is typed and Done
# writes ZONLY.CHR; the creation then ends on the connection screen, which
# takes the next press. A second creation the same way is left through the
# creation screen's exit, again back to the connection screen, writing
# nothing.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window.
PROTOCOL=(400 228)      # connection screen, main panel button 0
TCPIP=(405 254)         # protocol pop-up 1, the TCP/IP toggle
PROTOCOL_DONE=(490 365) # protocol pop-up 1, Done
NEW_GAME=(400 278)      # connection screen, main panel button 2
KIND_DONE=(490 365)     # new-game pop-up 24, Done
NEW_CHARACTER=(500 334) # host pop-up 6, the create button (control 15)
IMPORT=(160 498)        # creation screen, Import
FIRST_FILE=(260 124)    # import pop-up 20, the first line of its list
IMPORT_DONE=(464 478)   # import pop-up 20, Done
APPEARANCE=(180 372)    # creation screen, Appearance
NAME=(180 413)          # creation screen, Name
POPUP_DONE=(464 479)    # the colour, voice and name pop-ups, Done
ACCEPT=(620 498)        # creation screen, Accept
EXIT=(430 498)          # creation screen, Exit
EXPORT_NAME=(342 216)   # export pop-up 21, the name field (control 7)
EXPORT_DONE=(464 478)   # export pop-up 21, Done

# open_creation N: from the connection screen, the Nth creation for a file.
open_creation() {
  click_until "Connection screen: pop-up 24 shown" "$1" "new game $1" "${NEW_GAME[@]}"
  click_until "Connection screen: pop-up 6 shown" "$1" "the host pop-up $1" "${KIND_DONE[@]}"
  click_until "Character creation: started for slot -1 in mode 4" "$1" "the creation for a file $1" \
    "${NEW_CHARACTER[@]}"
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  click_until "Connection screen: protocol 2 chosen" 1 "the choice of TCP/IP" \
    "${PROTOCOL[@]}" "${TCPIP[@]}" "${PROTOCOL_DONE[@]}"
  open_creation 1
  click_until "Character creation: imported QVR2" 1 "the import of QVR2" \
    "${IMPORT[@]}" "${FIRST_FILE[@]}" "${IMPORT_DONE[@]}"
  click_until "Character creation: pop-up 21 shown" 1 "the export pop-up" "${APPEARANCE[@]}" \
    "${POPUP_DONE[@]}" "${POPUP_DONE[@]}" "${NAME[@]}" "${POPUP_DONE[@]}" "${ACCEPT[@]}"
  game_shot export.png
  # The name once: Done stays disabled while the field is empty.
  # The clicker waits until the game took the click: the field then has
  # the keys.
  "$xclick" Quorvel "${EXPORT_NAME[@]}" || true
  "$xclick" Quorvel --keys z o n l y || true
  click_until "Character creation: exported as zonly; back to the connection screen" 1 "the export's Done" \
    "${EXPORT_DONE[@]}"
  [ -s characters/ZONLY.CHR ] || { echo "FAIL: no character file ZONLY.CHR"; ls characters; exit 1; }
  # The creature made for the file joined nothing: no game runs, and the
  # connection screen takes New Game again.
  grep -q "party screen: shown" game.err && { echo "FAIL: a party screen was shown"; game_log; exit 1; }
  open_creation 2
  before=$(ls characters | sort)
  click_until "Character creation: the character for a file is cancelled; back to the connection screen" 1 \
    "the creation's exit" "${EXIT[@]}"
  click_until "Connection screen: pop-up 24 shown" 3 "new game after the exit" "${NEW_GAME[@]}"
  [ "$(ls characters | sort)" = "$before" ] || { echo "FAIL: the cancelled creation wrote a file"; ls characters; exit 1; }
  game_shot back.png
  game_stop game.err
  echo "export only ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
