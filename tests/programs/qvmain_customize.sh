#!/usr/bin/env bash
# Customises a character on the record screen on the sample data under a
# virtual display, as a player would: a new game with the sample character
# file QVR2, the record screen from the side bar, Customize, the next
# portrait and its Done, then the major colour's palette and a colour from
# it, and the customisation's Done. The page's portrait must then show
# another picture than before. The game then ends cleanly on a terminate
# request.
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
APPEARANCE=(300 153)    # customise pop-up 17, the portrait (control 0)
COLORS=(300 221)        # customise pop-up 17, the colours (control 2)
NEXT=(520 253)          # portrait pop-up 18, the next portrait (control 2)
MAJOR=(401 265)         # colour pop-up 21, the major colour (control 5)
CHOICE=(341 161)        # palette pop-up 22, its third colour (control 3)
POPUP_DONE=(530 453)    # pop-ups 17, 18 and 21, Done
PAGE_PORTRAIT=(381 275) # record page, the member's portrait (control 2)

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  click_until "Character record screen: shown" 1 "the record screen" "${RECORD[@]}"
  echo "the record screen is up"
  # The page's first frames may not have drawn the portrait yet: it counts
  # once two looks half a second apart agree.
  page_before=""
  for ((i = 0; i < 40; i++)); do
    game_shot before.png
    look=$(game_pixel before.png "${PAGE_PORTRAIT[@]}")
    [ "$look" = "$page_before" ] && [ "$look" != "srgb(0,0,0)" ] && break
    page_before="$look"
    sleep 0.5
  done
  click_until "Character record screen: pop-up 17 shown" 1 "the customisation" "${CUSTOMIZE[@]}"
  click_until "Character record screen: pop-up 18 shown" 1 "the portrait pop-up" "${APPEARANCE[@]}"
  game_shot_after "Character record screen: pop-up 18 shown" portraits.png
  click_until "Character record screen: pop-up 18 closed" 1 "the next portrait" "${NEXT[@]}" "${POPUP_DONE[@]}"
  echo "another portrait was chosen"
  click_until "Character record screen: pop-up 21 shown" 1 "the colour pop-up" "${COLORS[@]}"
  click_until "Character record screen: pop-up 22 shown" 1 "the palette" "${MAJOR[@]}"
  click_until "Character record screen: pop-up 22 closed" 1 "the colour choice" "${CHOICE[@]}"
  click_until "Character record screen: pop-up 21 closed" 1 "the colours' Done" "${POPUP_DONE[@]}"
  echo "another major colour was chosen"
  click_until "Character record screen: pop-up 17 closed" 1 "the customisation's Done" "${POPUP_DONE[@]}"
  page_after=""
  for ((i = 0; i < 40; i++)); do
    game_shot after.png
    page_after=$(game_pixel after.png "${PAGE_PORTRAIT[@]}")
    [ "$page_after" != "$page_before" ] && break
    sleep 0.5
  done
  [ "$page_after" != "$page_before" ] || { echo "FAIL: the page's portrait did not change ($page_after)"; exit 1; }
  echo "the page shows the new portrait"
  game_stop game.err
  echo "customize ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
