#!/usr/bin/env bash
# Makes a new character through all eight steps of creation on the sample
# data under a virtual display, as a player would: a male elf
# fighter/mage/thief of true neutral alignment with the rolled abilities, who
# spends his thief skill points and his proficiency stars, picks two first
# mage spells and memorises one,
# takes the offered colours and voice and the typed name "Elowen". Accepted,
# he joins the party, the game starts with him standing in the start area at
# party slot 0's start point as the sample rules give them (STARTARE.2DA,
# STARTPOS.2DA), and the sheet button of the record screen writes his sheet
# into the save folder. The creation screen's backdrop is even: no lighter
# band across its top. The game then ends cleanly on a terminate request.
#
# Each step clicks until the game's log shows that it was taken, with a
# generous time-out, since the screens may not take input in their first
# moments on a loaded machine.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window.
STEP_X=180              # creation screen, the eight step buttons (controls 0 to 7)
STEP_Y=(132 172 212 252 292 332 372 412)
DONE=(464 478)          # every creation pop-up, Done (control 0)
CUSTOM=(400 323)        # portrait pop-up 11, custom portraits (control 6)
LARGE_ROW=(200 122)     # custom portrait pop-up 18, the first row of one list
SMALL_ROW=(200 281)     # and the second of the other (controls 2 and 4)
CUSTOM_CANCEL=(576 478) # custom portrait pop-up 18, Cancel (control 7)
MALE=(237 129)          # gender pop-up 1, control 2
ELF=(393 129)           # race pop-up 8, control 3
MULTI=(237 363)         # class pop-up 2, multi-class (control 10)
FIGHTER_MAGE_THIEF=(277 257)  # multi-class pop-up 10, control 10
NEUTRAL=(393 161)       # alignment pop-up 3, control 6
# Skill pop-up 6: the raise buttons of the four skills (controls 11, 13, 15, 17).
SKILL_PLUS=(427 129 427 161 427 193 427 225)
# Proficiency pop-up 9: the raise button of each row; a row the class may not
# take is hidden and takes no click.
PROFICIENCY_PLUS=(452 120 452 136 452 152 452 168 452 184 452 200 452 216
  452 232 452 248 452 264 452 280 452 296 452 312 452 328)
SPELL_ONE=(190 124)     # mage spell pop-up 7, controls 2 and 3
SPELL_TWO=(250 124)
MEMORISE=(237 129)      # mage memorisation pop-up 16, control 2
NAME_FIELD=(342 128)    # name pop-up 5, control 2
ACCEPT=(620 498)        # creation screen, Accept
PARTY_DONE=(634 375)    # party screen, Done
RECORD=(32 182)         # world screen side bar, button 4
SHEET=(629 484)         # record page, the sheet button (control 51)

# The area view's top left in the window; at the start the view, centred on
# the start near the area's top left corner, is held at that corner, so an
# area point X, Y is drawn at the view's corner plus X, Y.
VIEW=(64 0)

step() { echo "$STEP_X ${STEP_Y[$1]}"; }

# green_near BMP X Y: how many pixels of the 48 x 32 box of the picture BMP
# centred on X, Y are of the selection ring's green.
green_near() { bmp_near "$1" $(($2 - 24)) $(($3 - 16)) 48 32 0 250 0 60; }

# shot TEXT NAME: a picture of the screen once a frame was drawn after the
# log's TEXT, kept as QV_TEST_SHOT-NAME.png when QV_TEST_SHOT names a prefix.
shot() {
  if [ -n "${QV_TEST_SHOT:-}" ]; then
    game_wait_frame "$1"
    import -window root "$QV_TEST_SHOT-$2.png" 2>/dev/null || true
  fi
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_open_party
  game_open_creation
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 1 shown" 1 "the gender pop-up" $(step 0)
  shot "Character creation: pop-up 1 shown" gender
  click_until "Character creation: pop-up 11 shown" 1 "the portraits" "${MALE[@]}" "${DONE[@]}"
  shot "Character creation: pop-up 11 shown" portraits
  # The player's own portraits: a large and a small one chosen from the
  # portraits folder show whole in their pictures; cancelled, the stock
  # portraits' pop-up is back.
  click_until "Character creation: pop-up 18 shown" 1 "the custom portraits" "${CUSTOM[@]}"
  click_until "Character creation: the large custom portrait is CUSTOML" 1 "the large custom portrait" "${LARGE_ROW[@]}"
  click_until "Character creation: the small custom portrait is CUSTOMS" 1 "the small custom portrait" "${SMALL_ROW[@]}"
  shot "Character creation: the small custom portrait is" custom-portraits
  click_until "Character creation: pop-up 18 closed" 1 "the custom portraits' cancel" "${CUSTOM_CANCEL[@]}"
  click_until "Character creation: at step 1" 1 "the gender step" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 8 shown" 1 "the race pop-up" $(step 1)
  click_until "Character creation: at step 2" 1 "the race step" "${ELF[@]}" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 2 shown" 1 "the class pop-up" $(step 2)
  click_until "Character creation: pop-up 10 shown" 1 "the multi-classes" "${MULTI[@]}"
  shot "Character creation: pop-up 10 shown" multiclass
  click_until "Character creation: at step 3" 1 "the class step" "${FIGHTER_MAGE_THIEF[@]}" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 3 shown" 1 "the alignment pop-up" $(step 3)
  click_until "Character creation: at step 4" 1 "the alignment step" "${NEUTRAL[@]}" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 4 shown" 1 "the ability pop-up" $(step 4)
  shot "Character creation: pop-up 4 shown" abilities
  click_until "Character creation: at step 5" 1 "the ability step" "${DONE[@]}"
  echo "identity and abilities chosen"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 6 shown" 1 "the thief skills" $(step 5)
  shot "Character creation: pop-up 6 shown" skills
  clicks_then_done "Character creation: pop-up 9 shown" "the thief skills spent" "${SKILL_PLUS[@]}"
  echo "the thief skill points are spent"
  shot "Character creation: pop-up 9 shown" proficiencies
  clicks_then_done "Character creation: pop-up 7 shown" "the proficiency stars spent" "${PROFICIENCY_PLUS[@]}"
  echo "the proficiency stars are spent"
  shot "Character creation: pop-up 7 shown" spells
  clicks_then_done "Character creation: pop-up 16 shown" "the first spells" "${SPELL_ONE[@]}" "${SPELL_TWO[@]}"
  shot "Character creation: pop-up 16 shown" memorise
  clicks_then_done "Character creation: at step 6" "the memorised spell" "${MEMORISE[@]}"
  echo "the mage spells are chosen"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 13 shown" 1 "the colours" $(step 6)
  shot "Character creation: pop-up 13 shown" colours
  click_until "Character creation: pop-up 19 shown" 1 "the voices" "${DONE[@]}"
  click_until "Character creation: at step 7" 1 "the appearance step" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 5 shown" 1 "the name pop-up" $(step 7)
  # The clicker waits until the game took the click: the field then has
  # the keys.
  "$xclick" Quorvel "${NAME_FIELD[@]}" || true
  "$xclick" Quorvel --keys text:Elowen || true
  click_until "Character creation: at step 8" 1 "the name step" "${DONE[@]}"
  [ -n "${QV_TEST_SHOT:-}" ] && import -window root "$QV_TEST_SHOT-summary.png" 2>/dev/null
  # Left of the step buttons the creation screen's backdrop is one colour
  # from its top down.
  game_shot_after "Character creation: at step 8" creation.png
  game_band_even creation.png "the creation screen" 93 70 300
  click_until "Single-player party screen: shown" 2 "the accept" "${ACCEPT[@]}"
  echo "the new character is accepted"
  game_party_done "${PARTY_DONE[@]}"
  game_wait_log "Area $START_AREA: party member 0 Elowen stands at $START_X, $START_Y" game.err \
    "Elowen is not at the start point $START_X, $START_Y of $START_AREA"
  echo "he stands at the start point"
  # The picture once the world screen says it drew the area, not the
  # loading display before it.
  game_wait_drawn "$START_AREA"
  game_shot start.png
  # The selected member's green ring lies around the start point on screen,
  # and not a little way off.
  convert start.png -type TrueColor BMP3:start.bmp
  info=$(xwininfo -name Quorvel)
  at_x=$(($(awk '/Absolute upper-left X/ { print $4 }' <<< "$info") + VIEW[0] + START_X))
  at_y=$(($(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info") + VIEW[1] + START_Y))
  ring_there=$(green_near start.bmp "$at_x" "$at_y")
  ring_aside=$(green_near start.bmp $((at_x + 120)) "$at_y")
  [ "$ring_there" -gt 20 ] && [ "$ring_aside" -eq 0 ] ||
    { echo "FAIL: no ring at the start point on screen ($ring_there green pixels there, $ring_aside aside)"; exit 1; }
  click_until "Character record screen: shown" 1 "the record screen" "${RECORD[@]}"
  for _ in $(seq 1 100); do
    [ -n "$(find . -name Elowen.txt)" ] && break
    "$xclick" Quorvel "${SHEET[@]}" || true
    sleep 0.5
  done
  sheet=$(find . -name Elowen.txt | head -1)
  [ -n "$sheet" ] || { echo "FAIL: no sheet was written"; game_log; exit 1; }
  head -1 "$sheet" | grep -q "Elowen" || { echo "FAIL: the sheet does not start with the name"; head -3 "$sheet"; exit 1; }
  echo "the sheet was written: $sheet"
  [ -n "${QV_TEST_SHOT:-}" ] && import -window root "$QV_TEST_SHOT-record.png" 2>/dev/null
  game_stop game.err
  echo "create ok"
  exit 0
fi

# Where the rules start a new game's party: the area, and party slot 0's
# point (the first column of the start points).
START_AREA=$(awk '$1 == "START_AREA" { print $2 }' "$2/data/rules/STARTARE.2DA")
START_X=$(awk '$1 == "START_XPOS" { print $2 }' "$2/data/rules/STARTPOS.2DA")
START_Y=$(awk '$1 == "START_YPOS" { print $2 }' "$2/data/rules/STARTPOS.2DA")
[ -n "$START_AREA" ] && [ -n "$START_X" ] && [ -n "$START_Y" ] || { echo "FAIL: the sample rules give no start"; exit 1; }
export START_AREA START_X START_Y
game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
