#!/usr/bin/env bash
# The sample merchant's temple and inn under a virtual display, as a player
# uses them: a new game whose player, the option "Cheats" on, has the
# member jump (Ctrl+J) beside the wolf's den in AR0100, where the wolf bites
# it, strikes the wolf down (Ctrl+Y; lib/game.sh, game_wolf_bitten, which
# fights again from a quick save a fight the dice take from the player),
# adds the gold for a blessing and a cure at the console line and takes the
# member into AR0200 beside Odile (lib/game.sh, game_beside_odile); a talk
# whose second answer opens her temple QTEMPLE on its healing panel, a
# click on the blessing's row and Buy, then on the cure's row and Buy: both
# are paid for (the raising, of no use to the living member, is marked
# unusable); Done leaves the temple and, the game running again, Odile
# lays the blessing on the member and the cure gives it its hit points back.
# Then a talk whose third answer opens her inn QINN on its rent panel, a
# click on the first room, Rent and Rest: the party rests 8 hours for the
# room's price and comes out of the inn, and the game runs on: a third talk
# with Odile ends with her farewell. Pictures are kept when QV_TEST_SHOT
# names a folder. The game then ends cleanly on a terminate request.
#
# Each step acts until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window; the store's
# 640 x 480 layout sits at (80, 60).
ODILE_AT=(440 150)      # AR0200's Odile stands at (440, 180): her chest (area point)
BLESS_ROW=(267 115)     # store panel 5, the first spell row (control 8): the blessing
CURE_ROW=(267 171)      # store panel 5, the second spell row (control 9): the cure
CURE_BUY=(534 425)      # store panel 5, Buy (control 5)
DONE=(609 498)          # store panel 3, Done (control 0)
ROOM_ONE=(209 135)      # store panel 7, the first room (control 0)
RENT=(584 425)          # store panel 7, Rent (control 11)
REST=(330 375)          # store pop-up 11, Rest (control 0)

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wolf_bitten
  game_console "kestra:AddGold(270)"
  game_beside_odile
  act_until "Store screen: shown for QTEMPLE on panel 5" 1 "Odile's temple" 3 --keys 2
  echo "Odile's temple opened on its healing panel"
  game_shot_after "Store screen: shown for QTEMPLE on panel 5" temple.png
  # The raising (the third row) helps no living member: the unusable mark
  # tints its row red at its left end; the blessing's row (the first) is not.
  reddish() { local r g b; IFS=, read -r r g b <<<"$(tr -d 'srgb()' <<<"$1")"; [ "$r" -gt $((g + 20)) ]; }
  marked=$(game_pixel temple.png 160 207)
  plain=$(game_pixel temple.png 160 95)
  reddish "$marked" || { echo "FAIL: the raising's row bears no unusable mark: $marked"; exit 1; }
  ! reddish "$plain" || { echo "FAIL: the blessing's row is marked unusable: $plain"; exit 1; }
  echo "the raising's row is marked unusable ($marked), the blessing's is not ($plain)"
  click_until "Store screen: cure PRBLESS bought for [1-9][0-9]* gold" 1 "the blessing" "${BLESS_ROW[@]}" "${CURE_BUY[@]}"
  echo "the blessing was bought"
  click_until "Store screen: cure SPPR103 bought for [1-9][0-9]* gold" 1 "the cure" "${CURE_ROW[@]}" "${CURE_BUY[@]}"
  echo "the cure was bought"
  click_until "Store screen: left QTEMPLE" 1 "leaving the temple" "${DONE[@]}"
  game_wait_log "Spell PRBLESS: applied to object" game.err "the blessing never reached the member"
  game_wait_log "Spell SPPR103: applied to object" game.err "the cure never reached the member"
  game_wait_log "^Creature $QVR2_SCRIPT_NAME: healed from [0-9]* to [1-9][0-9]* of [1-9][0-9]* hit points" game.err \
    "the cure gave no hit points back"
  game_shot_after "^Creature $QVR2_SCRIPT_NAME: healed from" blessed.png
  echo "the blessing was laid on the member and the cure healed it: $(grep -m1 -o 'healed from .*' game.err)"
  # The talk glided the view toward Odile: she is clicked where she now
  # stands on the screen.
  game_glided AR0200
  # shellcheck disable=SC2046
  act_until "Dialog QSELL: state 0" 2 "the second talk with Odile" 8 $(game_screen "${ODILE_AT[@]}")
  act_until "Store screen: shown for QINN on panel 7" 1 "Odile's inn" 3 --keys 3
  echo "Odile's inn opened on its rent panel"
  game_shot_after "Store screen: shown for QINN on panel 7" inn.png
  click_until "Store screen: rest of 8 hours in room 1 for 1 gold" 1 "the rest" "${ROOM_ONE[@]}" "${RENT[@]}" "${REST[@]}"
  game_wait_log "Store screen: left QINN" game.err "the rest did not bring the party out of the inn"
  echo "the party rested 8 hours and left the inn"
  game_shot_after "Store screen: left QINN" rested.png
  # The game runs again: Odile answers a third talk, and its farewell ends it.
  game_glided AR0200
  # shellcheck disable=SC2046
  act_until "Dialog QSELL: state 0" 3 "the talk with Odile after the rest" 8 $(game_screen "${ODILE_AT[@]}")
  act_until "Dialog QSELL: the conversation ends" 1 "the farewell to Odile" 3 --keys 4
  echo "the game runs after the rest"
  game_stop game.err
  echo "services ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_cheats_on
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
