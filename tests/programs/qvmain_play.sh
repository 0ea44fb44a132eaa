#!/usr/bin/env bash
# Plays a new single-player game from the connection screen into the start
# area on the sample data, as a player would: New Game, a party slot's
# creation, the import of the sample character file QVR2, its colours,
# voice and name taken as they come, the accept, and Done on the party
# screen. The world screen then shows the start area:
# its view is drawn in many colours and the party is selected. The game
# ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window.
NEW_GAME=(400 278)      # connection screen, main panel button 2
KIND_DONE=(490 365)     # new-game pop-up 24, Done
SLOT_ONE=(440 125)      # party screen, character button of slot 0
CREATE=(290 275)        # character pop-up 3, Create
IMPORT=(160 498)        # creation screen, Import
FIRST_FILE=(260 124)    # import pop-up 20, the first line of its list
IMPORT_DONE=(464 478)   # import pop-up 20, Done
APPEARANCE=(180 372)    # creation screen, Appearance
NAME=(180 413)          # creation screen, Name
POPUP_DONE=(464 479)    # the colour, voice and name pop-ups, Done
ACCEPT=(620 498)        # creation screen, Accept
PARTY_DONE=(634 375)    # party screen, Done

if [ "${1:-}" = "--inner" ]; then
  game="$2"
  xclick="$4"
  cd "$3"
  game_start "$game" game.out game.err
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  click_until "Single-player party screen: shown" 1 "the party screen" "${NEW_GAME[@]}" "${KIND_DONE[@]}"
  click_until "Character creation: started for slot 0" 1 "the creation of slot 0" "${SLOT_ONE[@]}" "${CREATE[@]}"
  click_until "Character creation: imported" 1 "the import of QVR2" "${IMPORT[@]}" "${FIRST_FILE[@]}" "${IMPORT_DONE[@]}"
  # The import leaves the appearance and the name to choose: each pop-up's
  # Done takes what the file gave. Accept comes last in each round, since
  # once the party screen is back its place there is the Leave button.
  click_until "Single-player party screen: shown" 2 "the accept" "${APPEARANCE[@]}" "${POPUP_DONE[@]}" \
    "${POPUP_DONE[@]}" "${NAME[@]}" "${POPUP_DONE[@]}" "${ACCEPT[@]}"
  click_until "Single-player party screen: the game has started" 1 "the game start" "${PARTY_DONE[@]}"
  echo "the game has started"
  # The world screen draws the start area: its view holds many colours.
  colours=0
  for _ in $(seq 1 30); do
    sleep 1
    import -window root world.png 2>/dev/null || continue
    colours=$(convert world.png -crop 600x400+100+60 -format '%k' info: 2>/dev/null || echo 0)
    [ "$colours" -gt 200 ] && break
  done
  if [ "$colours" -le 200 ]; then
    echo "the world screen's view shows $colours colours"
    [ -n "${QV_TEST_SHOT:-}" ] && cp world.png "$QV_TEST_SHOT"
    cat game.err
    exit 1
  fi
  [ -n "${QV_TEST_SHOT:-}" ] && cp world.png "$QV_TEST_SHOT"
  game_stop game.err
  echo "play ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
