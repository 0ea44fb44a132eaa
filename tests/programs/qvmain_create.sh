#!/usr/bin/env bash
# Makes a new character through all eight steps of creation on the sample
# data under a virtual display, as a player would: a male elf
# fighter/mage/thief of true neutral alignment with the rolled abilities, who
# spends his thief skill points and his proficiency stars, picks two first
# mage spells and memorises one,
# takes the offered colours and voice and the typed name "Elowen". Accepted,
# he joins the party, the game starts with him, and the sheet button of the
# record screen writes his sheet into the save folder. The game then ends
# cleanly on a terminate request.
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
MALE=(237 129)          # gender pop-up 1, control 2
ELF=(393 129)           # race pop-up 8, control 3
MULTI=(237 363)         # class pop-up 2, multi-class (control 10)
FIGHTER_MAGE_THIEF=(549 193)  # multi-class pop-up 10, control 10
NEUTRAL=(393 161)       # alignment pop-up 3, control 6
# Skill pop-up 6: the raise buttons of the four skills (controls 11, 13, 15, 17).
SKILL_PLUS=(237 129 549 129 393 161 237 193)
# Proficiency pop-up 9: the raise button of each row; a row the class may not
# take is hidden and takes no click.
PROFICIENCY_PLUS=(190 124 310 124 430 124 550 124 190 142 310 142 430 142 550 142
  190 160 310 160 430 160 550 160 190 178 310 178 430 178)
SPELL_ONE=(190 124)     # mage spell pop-up 7, controls 2 and 3
SPELL_TWO=(250 124)
MEMORISE=(237 129)      # mage memorisation pop-up 16, control 2
NAME_FIELD=(342 128)    # name pop-up 5, control 2
ACCEPT=(620 498)        # creation screen, Accept
PARTY_DONE=(634 375)    # party screen, Done
RECORD=(32 182)         # world screen side bar, button 4
SHEET=(629 484)         # record page, the sheet button (control 51)

step() { echo "$STEP_X ${STEP_Y[$1]}"; }

# clicks_then_done TEXT WHAT POINTS...: clicks each point once, briefly, then
# Done, until the log holds TEXT: the points a pop-up needs spent before its
# Done takes.
clicks_then_done() {
  local text="$1" what="$2"
  shift 2
  local points=("$@") deadline=$((SECONDS + ${GAME_WAIT:-90}))
  until grep -q -- "$text" game.err; do
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended before $what"; cat game.err; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "$what did not happen within ${GAME_WAIT:-90} s"; cat game.err; exit 1; }
    for ((i = 0; i < ${#points[@]}; i += 2)); do
      "$xclick" Quorvel "${points[i]}" "${points[i + 1]}" || true
      sleep 0.1
    done
    "$xclick" Quorvel "${DONE[@]}" || true
    sleep 0.5
  done
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_open_party
  game_open_creation
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 1 shown" 1 "the gender pop-up" $(step 0)
  click_until "Character creation: pop-up 11 shown" 1 "the portraits" "${MALE[@]}" "${DONE[@]}"
  click_until "Character creation: at step 1" 1 "the gender step" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 8 shown" 1 "the race pop-up" $(step 1)
  click_until "Character creation: at step 2" 1 "the race step" "${ELF[@]}" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 2 shown" 1 "the class pop-up" $(step 2)
  click_until "Character creation: pop-up 10 shown" 1 "the multi-classes" "${MULTI[@]}"
  click_until "Character creation: at step 3" 1 "the class step" "${FIGHTER_MAGE_THIEF[@]}" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 3 shown" 1 "the alignment pop-up" $(step 3)
  click_until "Character creation: at step 4" 1 "the alignment step" "${NEUTRAL[@]}" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 4 shown" 1 "the ability pop-up" $(step 4)
  click_until "Character creation: at step 5" 1 "the ability step" "${DONE[@]}"
  echo "identity and abilities chosen"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 6 shown" 1 "the thief skills" $(step 5)
  clicks_then_done "Character creation: pop-up 9 shown" "the thief skills spent" "${SKILL_PLUS[@]}"
  echo "the thief skill points are spent"
  clicks_then_done "Character creation: pop-up 7 shown" "the proficiency stars spent" "${PROFICIENCY_PLUS[@]}"
  echo "the proficiency stars are spent"
  clicks_then_done "Character creation: pop-up 16 shown" "the first spells" "${SPELL_ONE[@]}" "${SPELL_TWO[@]}"
  clicks_then_done "Character creation: at step 6" "the memorised spell" "${MEMORISE[@]}"
  echo "the mage spells are chosen"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 13 shown" 1 "the colours" $(step 6)
  click_until "Character creation: pop-up 19 shown" 1 "the voices" "${DONE[@]}"
  click_until "Character creation: at step 7" 1 "the appearance step" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 5 shown" 1 "the name pop-up" $(step 7)
  "$xclick" Quorvel "${NAME_FIELD[@]}" || true
  sleep 0.5
  "$xclick" Quorvel --keys text:Elowen || true
  click_until "Character creation: at step 8" 1 "the name step" "${DONE[@]}"
  [ -n "${QV_TEST_SHOT:-}" ] && import -window root "$QV_TEST_SHOT-summary.png" 2>/dev/null
  click_until "Single-player party screen: shown" 2 "the accept" "${ACCEPT[@]}"
  echo "the new character is accepted"
  game_party_done "${PARTY_DONE[@]}"
  click_until "Character record screen: shown" 1 "the record screen" "${RECORD[@]}"
  for _ in $(seq 1 100); do
    [ -n "$(find . -name Elowen.txt)" ] && break
    "$xclick" Quorvel "${SHEET[@]}" || true
    sleep 0.5
  done
  sheet=$(find . -name Elowen.txt | head -1)
  [ -n "$sheet" ] || { echo "no sheet was written"; cat game.err; exit 1; }
  head -1 "$sheet" | grep -q "Elowen" || { echo "the sheet does not start with the name"; head -3 "$sheet"; exit 1; }
  echo "the sheet was written: $sheet"
  [ -n "${QV_TEST_SHOT:-}" ] && import -window root "$QV_TEST_SHOT-record.png" 2>/dev/null
  game_stop game.err
  echo "create ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
