#!/usr/bin/env bash
# The game played from its first screen as a new player plays it, in one run
# on a copy of the sample data, driven only by clicks and keys and read only
# from what the game shows and logs: New Game, a character made through
# every step of creation in the first place and the ready-made fighter
# imported into the second; the start; the party walking together on one
# click; a click on the wolf that sends both against it until its hit
# points are gone; a talk with the keeper, replies chosen by their numbers, whose
# stand-in for the second dialog leaves with the conversation; the
# ground pile opened and its gold taken; the inventory with the sword moved
# into the backpack and back; the record, the journal and the area map; a
# rest; a save, a quit to the menu and the load of that save, back in the
# start area.
#
# Each step leaves a picture in the test's folder (QV_TEST_SHOT names a folder
# to keep them in) and says when it is reached. To watch it on one's own
# display: QV_TEST_WATCH=1 ctest --preset dev -R program.qvmain_playthrough -V
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60); the world screen's
# view starts at the area's corner, at (64, 0) of the window.
VIEW_X=64
VIEW_Y=0
STEP_X=180              # creation screen, the eight step buttons
STEP_Y=(132 172 212 252 292 332 372 412)
DONE=(464 478)          # every creation pop-up, Done
MALE=(237 129)
ELF=(393 129)
MULTI=(237 363)
FIGHTER_MAGE_THIEF=(277 257)
NEUTRAL=(393 161)
SKILL_PLUS=(427 129 427 161 427 193 427 225)
PROFICIENCY_PLUS=(452 120 452 136 452 152 452 168 452 184 452 200 452 216
  452 232 452 248 452 264 452 280 452 296 452 312 452 328)
SPELL_ONE=(190 124)
SPELL_TWO=(250 124)
MEMORISE=(237 129)
NAME_FIELD=(342 128)
ACCEPT=(620 498)
PARTY_DONE=(634 375)
IMPORT=(160 498)
IMPORT_DONE=(464 478)
APPEARANCE=(180 372)
NAME=(180 413)
POPUP_DONE=(464 479)
GROUND=(420 120)        # open floor of AR0100's upper room
KEEPER=(364 210)        # the keeper at (300, 220)
KEEPER_AT_X=300
KEEPER_AT_Y=220
PILE=(164 50)           # the ground pile at (100, 50)
PILE_SLOT=(91 537)
PILE_DONE=(701 533)
INVENTORY=(32 142)
FIGHTER_PORTRAIT=(754 88) # world screen, the second portrait
WEAPON=(183 409)
BACKPACK=(423 95)
DOLL=(272 180)
RECORD=(32 182)
SIDEBAR_OPTIONS=(32 303)
OPTIONS_SAVE=(400 202)
OPTIONS_QUIT=(400 378)
QUIT_OF_TWO=(332 360)
QUIT_OF_THREE=(396 360)
LOAD_GAME=(400 328)
SAVE_NAME="Playthrough"

step() { echo "$STEP_X ${STEP_Y[$1]}"; }

# shot NAME TEXT: a picture of the screen as it stands at this step, once
# a frame begun after the log's last line with TEXT (the line that told the
# step) is drawn.
shot() { game_shot_after "$2" "$1.png"; }

clicks_then_done() {
  local text="$1" what="$2"
  shift 2
  local points=("$@") deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q -- "$text" game.err; do
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended before $what"; cat game.err; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "$what did not happen within ${GAME_WAIT:-300} s"; cat game.err; exit 1; }
    for ((i = 0; i < ${#points[@]}; i += 2)); do
      "$xclick" Quorvel "${points[i]}" "${points[i + 1]}" || true
      sleep 0.1
    done
    "$xclick" Quorvel "${DONE[@]}" || true
    sleep 0.5
  done
}

drag_until() {
  local text="$1" count="$2" what="$3"
  shift 3
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) next=0
  until [ "$(grep -c -- "$text" game.err || true)" -ge "$count" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended before $what"; cat game.err; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "$what did not happen within ${GAME_WAIT:-300} s"; cat game.err; exit 1; }
    if [ "$SECONDS" -ge "$next" ]; then
      "$xclick" Quorvel --drag "$@" || true
      next=$((SECONDS + 10))
    fi
    sleep 0.2
  done
}

# walked_count NAME COUNT WHAT: waits until NAME's walks ended COUNT times.
walked_count() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(grep -c "Creature $1: walked to" game.err || true)" -ge "$2" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended before $3"; cat game.err; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "$3 within ${GAME_WAIT:-300} s"; game_shot stuck.png; cat game.err; exit 1; }
    sleep 0.2
  done
}

# wolf_left: the wolf's hit points after the last blow, empty before any.
wolf_left() { { grep "Creature Wolf_Alpha: hurt from" game.err || true; } | tail -1 | sed -n 's/.* to \(-*[0-9]*\) of .*/\1/p'; }

create_elowen() {
  game_open_creation 0
  click_until "Character creation: pop-up 1 shown" 1 "the gender pop-up" $(step 0)
  click_until "Character creation: pop-up 11 shown" 1 "the portraits" "${MALE[@]}" "${DONE[@]}"
  click_until "Character creation: at step 1" 1 "the gender step" "${DONE[@]}"
  click_until "Character creation: pop-up 8 shown" 1 "the race pop-up" $(step 1)
  click_until "Character creation: at step 2" 1 "the race step" "${ELF[@]}" "${DONE[@]}"
  click_until "Character creation: pop-up 2 shown" 1 "the class pop-up" $(step 2)
  click_until "Character creation: pop-up 10 shown" 1 "the multi-classes" "${MULTI[@]}"
  click_until "Character creation: at step 3" 1 "the class step" "${FIGHTER_MAGE_THIEF[@]}" "${DONE[@]}"
  click_until "Character creation: pop-up 3 shown" 1 "the alignment pop-up" $(step 3)
  click_until "Character creation: at step 4" 1 "the alignment step" "${NEUTRAL[@]}" "${DONE[@]}"
  click_until "Character creation: pop-up 4 shown" 1 "the ability pop-up" $(step 4)
  click_until "Character creation: at step 5" 1 "the ability step" "${DONE[@]}"
  click_until "Character creation: pop-up 6 shown" 1 "the thief skills" $(step 5)
  clicks_then_done "Character creation: pop-up 9 shown" "the thief skills spent" "${SKILL_PLUS[@]}"
  clicks_then_done "Character creation: pop-up 7 shown" "the proficiency stars spent" "${PROFICIENCY_PLUS[@]}"
  clicks_then_done "Character creation: pop-up 16 shown" "the first spells" "${SPELL_ONE[@]}" "${SPELL_TWO[@]}"
  clicks_then_done "Character creation: at step 6" "the memorised spell" "${MEMORISE[@]}"
  click_until "Character creation: pop-up 13 shown" 1 "the colours" $(step 6)
  click_until "Character creation: pop-up 19 shown" 1 "the voices" "${DONE[@]}"
  click_until "Character creation: at step 7" 1 "the appearance step" "${DONE[@]}"
  click_until "Character creation: pop-up 5 shown" 1 "the name pop-up" $(step 7)
  # The clicker waits until the game took the click: the field then has
  # the keys.
  "$xclick" Quorvel "${NAME_FIELD[@]}" || true
  "$xclick" Quorvel --keys text:Elowen || true
  click_until "Character creation: at step 8" 1 "the name step" "${DONE[@]}"
  shot 02-summary "Character creation: at step 8"
  click_until "Single-player party screen: shown" 2 "the accept of Elowen" "${ACCEPT[@]}"
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"

  # New Game: a character of one's own in the first place, the ready-made
  # fighter in the second.
  game_open_party
  shot 01-party "Single-player party screen: shown"
  create_elowen
  game_open_creation 1
  click_until "Character creation: imported QVR2" 1 "the import of QVR2" "${IMPORT[@]}" 260 124 "${IMPORT_DONE[@]}"
  click_until "Single-player party screen: shown" 3 "the accept of QVR2" "${APPEARANCE[@]}" \
    "${POPUP_DONE[@]}" "${POPUP_DONE[@]}" "${NAME[@]}" "${POPUP_DONE[@]}" "${ACCEPT[@]}"
  shot 03-imported "Single-player party screen: shown"
  echo "the party is made: Elowen, made through every step, and the imported fighter"
  game_party_done "${PARTY_DONE[@]}"
  game_wait_log "Area AR0100: party member 1 [A-Za-z]* stands at" game.err "the fighter did not come into the start area"
  # The fighter, imported from QVR2, walks in the log under its script name.
  fighter=$QVR2_SCRIPT_NAME
  shot 04-start "World screen: a frame of AR0100 is drawn"
  echo "the game has started in AR0100"

  # One click on the floor: both walk.
  walks=$(grep -c "Area AR0100: the selected members walk to" game.err || true)
  walked_fighter=$(grep -c "Creature $fighter: walked to" game.err || true)
  walked_elowen=$(grep -c "Creature Elowen: walked to" game.err || true)
  act_until "Area AR0100: the selected members walk to" $((walks + 1)) "the walk order" 5 "${GROUND[@]}"
  walked_count "$fighter" $((walked_fighter + 1)) "the fighter did not walk"
  walked_count Elowen $((walked_elowen + 1)) "Elowen did not walk with the fighter"
  shot 05-walked "Creature [A-Za-z]*: walked to"
  echo "both members walked on one click"

  # The wolf hunts the keeper at the gate and bites him from the east: a
  # click at its feet there sends the party against it, and it is struck
  # until it has no hit points left. The clicks go along the gate, one
  # each few seconds, until one finds the wolf.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  x=$((KEEPER_AT_X + 30))
  until [ -n "$(wolf_left)" ] && [ "$(wolf_left)" -le 0 ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended in the fight"; cat game.err; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "the wolf was not killed within ${GAME_WAIT:-300} s"; game_shot stuck.png; cat game.err; exit 1; }
    if ! grep -q "Creature Wolf_Alpha: hurt from" game.err; then
      "$xclick" Quorvel --move $((x + VIEW_X)) $((KEEPER_AT_Y + VIEW_Y - 6)) || true
      sleep 0.5
      "$xclick" Quorvel $((x + VIEW_X)) $((KEEPER_AT_Y + VIEW_Y - 6)) || true
      x=$((x >= KEEPER_AT_X + 90 ? KEEPER_AT_X + 30 : x + 10))
    fi
    for _ in $(seq 1 12); do
      grep -q "Creature Wolf_Alpha: hurt from" game.err && break
      sleep 0.25
    done
  done
  shot 06-wolf-killed "Creature Wolf_Alpha: hurt from"
  echo "the wolf was attacked and has $(wolf_left) hit points"

  # A talk with the keeper, replies by their numbers.
  click_until "Dialog QTALK: state 0" 1 "the conversation's opening" "${KEEPER[@]}"
  shot 07-talking "Dialog QTALK: state 0"
  keys_until "Dialog QTALK: state 1" 1 "the first reply" 1
  keys_until "Dialog QTALK2: state 0" 1 "the reply that leads into the second dialog" 1
  keys_until "Dialog QTALK2: the conversation ends" 1 "the end reply" 2
  # Nobody near speaks the second dialog: its stand-in speaker leaves with
  # the conversation.
  game_wait_log "Dialog QTALK2: the stand-in speaker leaves with the conversation" game.err \
    "the stand-in speaker stayed after the conversation"
  shot 08-talked "Dialog QTALK2: the stand-in speaker leaves"
  echo "the keeper was talked to"

  # The ground pile: its panel, its gold into the purse.
  act_until "Container panel: opened on container [0-9]*, kind [0-9]*, with 1 items" 1 "the pile's panel" 8 "${PILE[@]}"
  shot 09-pile "Container panel: opened on container"
  click_until "Container panel: 25 gold into the purse" 1 "the gold taken from its slot" "${PILE_SLOT[@]}"
  click_until "Container panel: closed" 1 "the panel's Done" "${PILE_DONE[@]}"
  echo "the pile's gold was taken"

  # The inventory of the fighter, chosen by his portrait: his sword into
  # the backpack and back.
  "$xclick" Quorvel "${FIGHTER_PORTRAIT[@]}" || true
  click_until "Inventory screen: shown for party slot 1" 1 "the fighter's inventory" "${INVENTORY[@]}"
  drag_until "slot 18 exchanged, nothing now held" 1 "the sword's move into the backpack" "${WEAPON[@]}" "${BACKPACK[@]}"
  shot 10-inventory "slot 18 exchanged, nothing now held"
  drag_until "slot 35 exchanged, nothing now held" 1 "the sword's move back" "${BACKPACK[@]}" "${DOLL[@]}"
  "$xclick" Quorvel --keys Escape || true
  echo "an item was moved in the inventory"

  # The record, the journal and the area map.
  click_until "Character record screen: shown" 1 "the record screen" "${RECORD[@]}"
  shot 11-record "Character record screen: shown"
  "$xclick" Quorvel --keys Escape || true
  act_until "Journal: showing chapter [0-9]* with" 1 "the journal" 3 --keys j
  shot 12-journal "Journal: showing chapter"
  "$xclick" Quorvel --keys Escape || true
  act_until "Area map: showing AR0100" 1 "the area map" 3 --keys m
  shot 13-map "Area map: showing AR0100"
  "$xclick" Quorvel --keys Escape || true
  echo "the record, the journal and the area map were shown"

  # A rest: the night passes, or wolves wake the party.
  KEYS_PATIENCE=10 keys_until "Rest: [0-9]* hours passed\|Rest in AR0100: the party is woken" 1 "the rest" z
  shot 14-rested "Rest: [0-9]* hours passed\\|Rest in AR0100: the party is woken"
  # A dream shown after the rest waits for Return.
  if grep -q "Chapter screen: shows" game.err; then
    KEYS_PATIENCE=20 keys_until "Chapter screen: closed" 1 "the dream's end" Return
  fi
  echo "the party rested"

  # Save, quit to the menu, load.
  click_until "Options screen: shown" 1 "the options screen" "${SIDEBAR_OPTIONS[@]}"
  click_until "Save screen: shown in mode 0" 1 "the save screen" "${OPTIONS_SAVE[@]}"
  saves=$(grep "Save screen: shown in mode 0" game.err | tail -1 | sed -n 's/.* with \([0-9]*\) saved games.*/\1/p')
  row=$((saves < 3 ? saves : 3))
  click_until "Save screen: pop-up 1 shown" 1 "the save name pop-up" 545 $((133 + 90 * row))
  # The name is typed into the pop-up once it is drawn.
  game_wait_frame "Save screen: pop-up 1 shown"
  "$xclick" Quorvel --keys "text:$SAVE_NAME"
  keys_until "Save screen: saved" 1 "the save" Return
  folder=$(sed -n 's/.*Save screen: saved //p' game.err | tail -1)
  [ "${folder#*-}" = "$SAVE_NAME" ] || { echo "the game was saved as $folder"; cat game.err; exit 1; }
  shot 15-saved "Save screen: saved"
  click_until "Options screen: shown" 2 "the options screen again" "${SIDEBAR_OPTIONS[@]}"
  click_until "Options screen: pop-up [45] shown" 1 "the quit question" "${OPTIONS_QUIT[@]}"
  if grep -q "Options screen: pop-up 4 shown" game.err; then quit=("${QUIT_OF_TWO[@]}"); else quit=("${QUIT_OF_THREE[@]}"); fi
  click_until "Options screen: the game ends" 1 "the quit" "${quit[@]}"
  shot 16-menu "Options screen: the game ends"
  echo "saved as $folder and back at the menu"
  click_until "Load screen: shown in mode 1" 1 "the load screen" "${LOAD_GAME[@]}"
  saves=$(grep "Load screen: shown in mode 1" game.err | tail -1 | sed -n 's/.* with \([0-9]*\) saved games.*/\1/p')
  [ "${saves:-0}" -ge 1 ] || { echo "the load screen lists no saved game"; cat game.err; exit 1; }
  row=$((saves < 4 ? saves - 1 : 3))
  click_until "Load screen: loaded" 1 "the load" 545 $((133 + 90 * row))
  grep -q "Load screen: loaded $folder\$" game.err || { echo "another game than $folder was loaded"; cat game.err; exit 1; }
  click_until "Single-player party screen: the game has started" 2 "the loaded game's start" "${PARTY_DONE[@]}"
  shot 17-loaded "Single-player party screen: the game has started"
  # The loaded game plays on in the start area.
  act_until "Area map: showing AR0100" 2 "the loaded game's area map" 3 --keys m
  "$xclick" Quorvel --keys Escape || true
  echo "the saved game was loaded back into AR0100"
  [ -n "${QV_TEST_SHOT:-}" ] && cp game.err "$QV_TEST_SHOT/"
  game_stop game.err
  echo "playthrough ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
# QV_TEST_WATCH plays it on the display the developer sits at.
if [ -n "${QV_TEST_WATCH:-}" ]; then
  bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
else
  game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
fi
