#!/usr/bin/env bash
# Plays the character record screen on the sample data under a virtual
# display, as a player would: a new game with the sample character file QVX1
# (a human fighter of level 5 with the experience of level 6), the record
# screen from the side bar, the level-up with its proficiency point spent
# and accepted, then the dual-class wizard to a mage: the class, its
# proficiency point, two first spells and the wizard's Done make the
# fighter/mage. The page's backdrop is even: no lighter band across its
# top. The game then ends cleanly on a terminate request.
#
# Each step clicks until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window.
RECORD=(32 182)         # world screen side bar, button 4
LEVEL_UP=(204 484)      # record page, Level Up
FIRST_PLUS=(298 118)    # level-up pop-up 3, the first row's plus
DUAL_CLASS=(289 484)    # record page, Dual-Class
CLASS_STEP=(240 124)    # dual-class pop-up 5, the class step
MAGE=(280 193)          # class pop-up 6, the mage
SKILLS_STEP=(250 159)   # dual-class pop-up 5, the proficiency step
MAGE_PLUS=(398 166)     # proficiency pop-up 15, the first row a mage may take
SPELL_ONE=(190 130)     # spell pop-up 8, the first two spells
SPELL_TWO=(234 130)
POPUP_OK=(580 514)      # the record screen's pop-ups, Done

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVX1
  # The side bar takes a click once the world screen shows the area.
  game_wait_drawn
  click_until "Character record screen: shown" 1 "the record screen" "${RECORD[@]}"
  echo "the record screen is up"
  # The record page's backdrop, beside its rows of abilities, is one colour
  # from its top down.
  game_shot_after "Character record screen: shown" page.png
  game_band_even page.png "the record page" 146 76 246
  click_until "Character record screen: pop-up 3 shown" 1 "the level-up" "${LEVEL_UP[@]}"
  click_until "Character record: the level-up of party slot 0 is accepted" 1 "the level-up's accept" \
    "${FIRST_PLUS[@]}" "${POPUP_OK[@]}"
  echo "the fighter rose a level"
  click_until "Character record screen: pop-up 5 shown" 1 "the dual-class wizard" "${DUAL_CLASS[@]}"
  click_until "Character record screen: pop-up 6 shown" 1 "the class step" "${CLASS_STEP[@]}"
  click_until "Character record screen: pop-up 15 shown" 1 "the proficiency step" "${MAGE[@]}" "${POPUP_OK[@]}" \
    "${SKILLS_STEP[@]}"
  click_until "Character record screen: pop-up 8 shown" 1 "the spell step" "${MAGE_PLUS[@]}" "${POPUP_OK[@]}"
  click_until "Character record: class 2 dual-classed to 7" 1 "the class change" "${SPELL_ONE[@]}" \
    "${SPELL_TWO[@]}" "${POPUP_OK[@]}" "${POPUP_OK[@]}"
  echo "the fighter is a fighter/mage"
  screen_shot_kept record.png
  game_stop game.err
  echo "record ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
