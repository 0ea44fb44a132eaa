#!/usr/bin/env bash
# The screens a new player meets on the way into a game, as the sample
# layouts place them, at 800 x 600: the expansion's ready party on the
# party screen shows each member's portrait whole beside the slot's
# button; in the game the action bar's formation button tells what it is
# when the pointer rests on it, the quick save's row on the save screen has its name
# beside the row's buttons, clear of the portraits above it; the options
# screen's Gameplay panel leaves the portrait column beside it uncovered;
# the side bar's party screen names each member where the slot's button
# stood, and its Permissions button opens the permissions pop-up, whose
# columns carry their titles. The game
# ends cleanly on a terminate request. The pictures are kept in the folder
# QV_TEST_SHOT names, when it is set.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60); the places below are
# the window's.
PARTY_DONE=(634 375)
PARTY_PERMISSIONS=(634 418)
SIDEBAR_OPTIONS=(32 303)   # world screen
SIDEBAR_PARTY=(112 404)    # options screen
OPTIONS_SAVE=(400 202)
OPTIONS_GAMEPLAY=(400 334)
SAVE_CANCEL=(400 498)
PANEL_CANCEL=(490 465)
PORTRAIT_RIGHT="8x50+175+112"   # the right of slot 0's portrait, past its old 30 pixels
PARTY_BACKDROP=(110 140)        # the party screen's backdrop left of the portraits
NAME_LABEL="140x30+200+121"     # slot 0's character button, the name's label in the game
SAVE_NAME="265x7+230+165"       # the first row's name line, below its portraits
SAVE_BACKDROP=(225 164)         # between the first row's picture and its portraits
BESIDE_PORTRAITS=(666 400)      # the portrait column below its portraits
PERMISSION_TITLES="250x16+297+84"  # the permissions pop-up's row of column titles
FORMATION_BUTTON=(255 528)      # world screen, the action bar's first formation (no member chosen)
FORMATION_TIP="50x12+245+522"   # the tooltip's strip there, over the formation faces

# unlike FILE REGION X Y: how many pixels of REGION (WxH+X+Y of the window)
# in the picture FILE differ markedly from the colour at X, Y.
unlike() {
  local colour
  colour=$(game_pixel "$1" "$3" "$4")
  convert "$1" -crop "$(game_region "$2")" +repage -fuzz 10% -fill black -opaque "$colour" \
    -fill white +opaque black -format "%[fx:round(mean*w*h)]" info:
}

# brightness "srgb(R,G,B)": R + G + B.
brightness() { local c="${1#*(}"; c="${c%)}"; IFS=, read -r r g b <<< "$c"; echo $((r + g + b)); }

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  NEW_GAME=(400 278) SUNKEN_MARCHES=(288 283) KIND_DONE=(490 365) READY_PARTY=(310 326)
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  click_until "Connection screen: pop-up 24 shown" 1 "the new-game pop-up" "${NEW_GAME[@]}"
  click_until "Connection screen: pop-up 25 shown" 1 "the ready-party question" "${SUNKEN_MARCHES[@]}" "${KIND_DONE[@]}"
  click_until "Single-player party screen: shown in mode 1" 1 "the party screen" "${READY_PARTY[@]}"
  game_shot_after "Single-player party screen: shown in mode 1" party.png
  drawn=$(unlike party.png "$PORTRAIT_RIGHT" "${PARTY_BACKDROP[@]}")
  [ "$drawn" -ge 40 ] || { echo "FAIL: the first portrait is cut at its button's edge ($drawn pixels drawn past it)"; exit 1; }
  echo "the party screen shows the first portrait whole ($drawn pixels past its old edge)"

  game_party_done "${PARTY_DONE[@]}"
  game_wait_drawn AR0700
  # The pointer rests on the action bar's first formation button until the
  # tooltip's strip shows beside it.
  "$xclick" Quorvel --move "${FORMATION_BUTTON[@]}" || true
  deadline=$((SECONDS + ${GAME_WAIT:-300})) tipped=0
  until [ "$tipped" -ge 200 ]; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the formation button shows no tooltip ($tipped pixels)"; exit 1; }
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the formation button's tooltip"; exit 1; }
    sleep 0.5
    game_shot formation.png
    tipped=$(game_near formation.png "$FORMATION_TIP" "srgb(70,56,36)" 3%)
  done
  echo "the action bar's formation button shows its tooltip ($tipped pixels)"
  keys_until "Quick save: saved" 1 "the quick save" q
  click_until "Options screen: shown" 1 "the options screen" "${SIDEBAR_OPTIONS[@]}"
  click_until "Save screen: shown" 1 "the save screen" "${OPTIONS_SAVE[@]}"
  game_shot_after "Save screen: shown" save.png
  named=$(unlike save.png "$SAVE_NAME" "${SAVE_BACKDROP[@]}")
  [ "$named" -ge 20 ] || { echo "FAIL: the quick save's name is not beside its row's buttons ($named pixels)"; exit 1; }
  echo "the save screen names the quick save beside its row's buttons ($named pixels)"

  click_until "Options screen: shown" 2 "the options screen again" "${SAVE_CANCEL[@]}"
  game_shot_after "Options screen: shown" options.png
  click_until "Options screen: pop-up 8 shown" 1 "the gameplay panel" "${OPTIONS_GAMEPLAY[@]}"
  game_shot_after "Options screen: pop-up 8 shown" gameplay.png
  # Under an open panel the screen behind it is drawn darker, never
  # lighter: the panel's own lighter fill there would mean it covers the column.
  before=$(game_pixel options.png "${BESIDE_PORTRAITS[@]}")
  after=$(game_pixel gameplay.png "${BESIDE_PORTRAITS[@]}")
  [ "$(brightness "$after")" -le "$(brightness "$before")" ] ||
    { echo "FAIL: the gameplay panel lies under the portrait column ($before there before, $after with it)"; exit 1; }
  echo "the gameplay panel leaves the portrait column uncovered"

  "$xclick" Quorvel "${PANEL_CANCEL[@]}"
  click_until "Single-player party screen: shown in mode 2" 1 "the party screen of the game" "${SIDEBAR_PARTY[@]}"
  game_shot_after "Single-player party screen: shown in mode 2" party_game.png
  named=$(unlike party_game.png "$NAME_LABEL" "${PARTY_BACKDROP[@]}")
  [ "$named" -ge 20 ] || { echo "FAIL: the party screen of the game names no member in slot 0 ($named pixels)"; exit 1; }
  echo "the party screen of the game names the first member ($named pixels)"
  click_until "Single-player party screen: pop-up 1 shown" 1 "the permissions pop-up" "${PARTY_PERMISSIONS[@]}"
  game_shot_after "Single-player party screen: pop-up 1 shown" permissions.png
  titled=$(game_near permissions.png "$PERMISSION_TITLES" "srgb(240,220,160)")
  [ "$titled" -ge 40 ] || { echo "FAIL: the permissions pop-up's columns have no titles ($titled pixels)"; exit 1; }
  echo "the party screen's Permissions opens the permissions pop-up, its columns titled ($titled pixels)"
  game_stop game.err
  echo "layouts ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
