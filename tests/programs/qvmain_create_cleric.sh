#!/usr/bin/env bash
# Makes a human cleric through every step of creation on the sample data
# under a virtual display, as a player would: a male human lawful good
# cleric with the rolled abilities spends his proficiency stars and
# memorises as many first priest spells as his level and wisdom give, the
# pop-up's Done taking once none are left. He takes the offered colours and
# voice and the typed name "Aldric", and a biography typed in place of his
# class's, long enough to wrap over several lines, which the editor shows
# whole. Accepted, he joins the party; on the record screen the information
# pop-up's Biography shows the typed text over as many lines. The game then
# ends cleanly on a terminate request. QV_TEST_SHOT, when set, names a
# prefix for the pictures kept.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window; the
# creation pop-ups at 70, 40 of the layout.
STEP_X=180              # creation screen, the eight step buttons (controls 0 to 7)
STEP_Y=(132 172 212 252 292 332 372 412)
DONE=(464 478)          # every creation pop-up, Done (control 0)
MALE=(237 129)          # gender pop-up 1, control 2
HUMAN=(237 129)         # race pop-up 8, control 2
CLERIC=(237 161)        # class pop-up 2, control 5
LAWFUL_GOOD=(237 129)   # alignment pop-up 3, control 2
PROFICIENCY_PLUS=(452 120 452 136 452 152 452 168 452 184 452 200 452 216
  452 232 452 248 452 264 452 280 452 296 452 312 452 328)
# Priest memorisation pop-up 17: the five first sample spells (controls 2 to 6).
MEMORISE=(237 132 393 132 549 132 237 172 393 172)
NAME_FIELD=(342 128)    # name pop-up 5, control 2
BIOGRAPHY=(360 446)     # creation screen, Biography (control 16)
BIO_CLEAR=(237 478)     # biography pop-up 51, Clear (control 5)
BIO_FIELD=(390 266)     # biography pop-up 51, the text (control 4)
BIO_DONE=(464 478)      # biography pop-up 51, Done (control 1)
ACCEPT=(620 498)        # creation screen, Accept
PARTY_DONE=(634 375)    # party screen, Done
RECORD=(32 182)         # world screen side bar, button 4
INFORMATION=(357 484)   # record page, Information (control 1)
INFO_BIOGRAPHY=(280 453) # information pop-up 4, Biography (control 26)

BIO_TEXT="Aldric was raised at the shrine by the ford, where he learned to mend nets and wounds alike. He left"
BIO_TEXT+=" when the river rose and the shrine was lost, carrying its last lamp, and swore to light it again in"
BIO_TEXT+=" a place that would keep it. He trusts the road more than walls and the quiet more than crowds."

step() { echo "$STEP_X ${STEP_Y[$1]}"; }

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
  click_until "Character creation: pop-up 11 shown" 1 "the portraits" "${MALE[@]}" "${DONE[@]}"
  click_until "Character creation: at step 1" 1 "the gender step" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 8 shown" 1 "the race pop-up" $(step 1)
  click_until "Character creation: at step 2" 1 "the race step" "${HUMAN[@]}" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 2 shown" 1 "the class pop-up" $(step 2)
  click_until "Character creation: at step 3" 1 "the class step" "${CLERIC[@]}" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 3 shown" 1 "the alignment pop-up" $(step 3)
  click_until "Character creation: at step 4" 1 "the alignment step" "${LAWFUL_GOOD[@]}" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 4 shown" 1 "the ability pop-up" $(step 4)
  click_until "Character creation: at step 5" 1 "the ability step" "${DONE[@]}"
  echo "identity and abilities chosen"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 9 shown" 1 "the proficiencies" $(step 5)
  clicks_then_done "Character creation: pop-up 17 shown" "the proficiency stars spent" "${PROFICIENCY_PLUS[@]}"
  echo "the proficiency stars are spent"
  shot "Character creation: pop-up 17 shown" memorise
  # Each offered spell is clicked once: the first ones fill the count, the
  # rest find none left, and Done takes.
  clicks_then_done "Character creation: at step 6" "the memorised priest spells" "${MEMORISE[@]}"
  echo "the priest spells are memorised"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 13 shown" 1 "the colours" $(step 6)
  click_until "Character creation: pop-up 19 shown" 1 "the voices" "${DONE[@]}"
  click_until "Character creation: at step 7" 1 "the appearance step" "${DONE[@]}"
  # shellcheck disable=SC2046
  click_until "Character creation: pop-up 5 shown" 1 "the name pop-up" $(step 7)
  "$xclick" Quorvel "${NAME_FIELD[@]}" || true
  "$xclick" Quorvel --keys text:Aldric || true
  click_until "Character creation: at step 8" 1 "the name step" "${DONE[@]}"

  # The biography: the class's text cleared, the player's typed.
  click_until "Character creation: pop-up 51 shown" 1 "the biography pop-up" "${BIOGRAPHY[@]}"
  "$xclick" Quorvel "${BIO_CLEAR[@]}" || true
  "$xclick" Quorvel "${BIO_FIELD[@]}" || true
  "$xclick" Quorvel --keys "text:$BIO_TEXT" || true
  shot "Character creation: pop-up 51 shown" biography
  click_until "Character creation: a biography of" 1 "the biography's Done" "${BIO_DONE[@]}"
  kept=$(sed -n 's/.*Character creation: a biography of \([0-9]*\) lines kept, \([0-9]*\) lines shown at once.*/\1 \2/p' game.err | tail -1)
  read -r lines shown <<< "$kept"
  [ "${lines:-0}" -ge 3 ] || { echo "FAIL: the typed biography took ${lines:-no} lines: it does not wrap as its box"; game_log; exit 1; }
  [ "${shown:-0}" -ge "$lines" ] || { echo "FAIL: the editor shows $shown of the biography's $lines lines"; game_log; exit 1; }
  echo "the biography of $lines lines shows whole in creation"

  click_until "Single-player party screen: shown" 2 "the accept" "${ACCEPT[@]}"
  echo "the new cleric is accepted"
  game_party_done "${PARTY_DONE[@]}"
  game_wait_log "party member 0 Aldric stands at" game.err "Aldric did not reach the start"
  game_wait_drawn
  click_until "Character record screen: shown" 1 "the record screen" "${RECORD[@]}"
  click_until "Character record screen: pop-up 4 shown" 1 "the information" "${INFORMATION[@]}"
  click_until "Character record: biography of Aldric shown" 1 "the biography" "${INFO_BIOGRAPHY[@]}"
  shown_lines=$(sed -n 's/.*Character record: biography of Aldric shown in \([0-9]*\) lines.*/\1/p' game.err | tail -1)
  [ "${shown_lines:-0}" -ge 3 ] || { echo "FAIL: the record shows the biography in ${shown_lines:-no} lines"; game_log; exit 1; }
  shot "Character record: biography of Aldric shown" record-biography
  game_stop game.err
  echo "create cleric ok: a biography of $lines lines, $shown_lines on the record"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
