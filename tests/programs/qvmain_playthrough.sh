#!/usr/bin/env bash
# The game played from its first screen as a new player plays it, in one run
# on the sample data as the builder writes it, driven only by clicks and
# keys and read only from what the game shows and logs: New Game, a
# character made through every step of creation in the first place and the
# ready-made fighter imported into the second; the start; the party walking
# together on one click; a quick save, then a click on the wolf's drawn
# body in its den that sends the fighter against it; Elowen's memorised
# spell cast from the action bar at the wolf, whose own landing hurts the
# wolf and nobody beside it; the fighter's blows until its hit points are
# gone (a fight that the dice take from the player, a member fallen or the
# wolf fallen before the spell reached it, is fought again from the quick
# save), its fall, and the ring it carried picked up from the ground pile
# at its feet; a talk with the keeper, replies chosen by their numbers,
# whose stand-in for the second dialog leaves with the conversation; the
# ground pile opened and its gold taken; the inventory with the sword moved
# into the backpack and back; the record with its information on the
# fight, the journal and the area map; the road south out of the start
# room through its open door into AR0200, a talk with Odile begun by a
# click on her figure that opens her store, two swords bought and one sold
# back there, and the road back, where the wolf still lies dead where it
# fell; a rest; the world map from the south edge to AR0700 (an encounter
# on the way, which chance may bring, is met, and the game saved before the
# journey is loaded to set out again); a save, a quit to the menu and the
# load of that save, back in AR0700 with each member's hit points, place
# and belongings and the party's gold as they were saved.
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
STEP_BACK=(264 110)     # open floor nearer the start, where nobody stands after the fight
KEEPER=(364 210)        # the keeper at (300, 220)
WOLF_MIDDLE=14          # the wolf's figure, that many pixels above its feet
DEN=(560 226)           # where the wolf stands in its den until it is struck
PILE_AT=(100 50)        # the ground pile
PILE_SLOT=(91 537)
PILE_DONE=(701 533)
INVENTORY=(32 142)
ELOWEN_PORTRAIT=(754 26)  # world screen, the first portrait
FIGHTER_PORTRAIT=(754 88) # world screen, the second portrait
CAST=(339 530)          # action bar (panel 3 at 64, 510), a mage's seventh button: Cast Spell
FIRST_SPELL=(87 530)    # action bar, the spell list's first entry
WEAPON=(183 409)
BACKPACK=(423 95)
DOLL=(272 180)
RECORD=(32 182)
INFORMATION=(357 484)   # record page, Information (control 1)
INFORMATION_DONE=(530 453) # information pop-up 4, Done (control 24)
SIDEBAR_OPTIONS=(32 303)
OPTIONS_SAVE=(400 202)
OPTIONS_QUIT=(400 378)
QUIT_OF_TWO=(332 360)
QUIT_OF_THREE=(396 360)
LOAD_GAME=(400 328)
ROAD_SOUTH=(392 1588)   # AR0100's region "To_AR0200" (area point)
ROAD_NORTH_AT=(320 12)  # AR0200's region "To_AR0100" (area point)
ODILE=(504 150)         # AR0200's Odile stands at (440, 180); her chest is 30 pixels higher
STORE_ROW=(267 135)     # store panel 2, the store's first row (control 5)
BUY=(264 381)           # store panel 2, Buy (control 2)
GROUP_ROW=(519 191)     # store panel 2, the party's second row (control 14)
SELL=(524 381)          # store panel 2, Sell (control 3)
STORE_DONE=(609 498)    # the store's Done (control 0)
SOUTH_EDGE=(100 1597)   # AR0100's south edge (its last row of search squares), west of the road south (area point)
AR0700=(536 276)        # the world map's AR0700 at (420, 200), the map scrolled down 20
SAVE_NAME="Playthrough"

step() { echo "$STEP_X ${STEP_Y[$1]}"; }

# shot NAME TEXT: a picture of the screen as it stands at this step, once
# a frame begun after the log's last line with TEXT (the line that told the
# step) is drawn.
shot() { game_shot_after "$2" "$1.png"; }

# walked_count NAME COUNT WHAT: waits until NAME's walks ended COUNT times.
walked_count() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(grep -c "Creature $1: walked to" game.err || true)" -ge "$2" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before $3"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $3 within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    sleep 0.2
  done
}

# The fight with the wolf is fought again from a quick save when the dice
# go against the player (lib/game.sh, game_fight): what follows reads the
# log of the fight's try (fight_log).

# wolf_left: the wolf's hit points after the last blow, empty before any.
wolf_left() { { fight_log | grep "Creature Wolf_Alpha: hurt from" || true; } | tail -1 | sed -n 's/.* to \(-*[0-9]*\) of .*/\1/p'; }

# wolf_at: where the wolf stands, as "X Y": where its last walk ended, or
# its den before it has walked.
wolf_at() {
  local at
  at=$({ fight_log | grep "^Creature Wolf_Alpha: walked to" || true; } | tail -1 | sed -n 's/.* to \([0-9]*\),\([0-9]*\),.*/\1 \2/p')
  echo "${at:-${DEN[*]}}"
}

# wolf_fell_early: whether the wolf has fallen in the try before Elowen's
# spell reached it, which the try needs (the fighter's blows may take its
# hit points first); says so in $fight_why.
wolf_fell_early() {
  fight_has "^Creature Wolf_Alpha: dies at" || return 1
  fight_why="the wolf fell to the fighter before Elowen's spell reached it"
}

# frames_after LINE COUNT: whether the log holds COUNT whole frames drawn
# after its line LINE.
frames_after() { awk -v at="$1" -v n="$2" 'NR > at && /^Frame drawn$/ { drawn++ } END { exit drawn < n }' game.err; }

# cast_at_wolf: Elowen, chosen alone by her portrait, casts her memorised
# spell at the wolf by the action bar: Cast Spell, the spell's icon, then a
# click on the wolf, which the pointer passes over first as a player's
# does; wx, wy keep the point of the click that found it. The clicks go
# where the wolf stands, in its den or beside it in the fight. A click
# beside it leaves the spell waiting for its target, and the bar is opened
# again for the next try. The portrait is clicked only until the bar has
# shown her list: with a target pending, a portrait's click aims the spell
# at that member. Returns early when the fight's try is lost.
cast_at_wolf() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) lists px py picked=0 casts
  casts=$(grep -c "^Creature Elowen: casts [A-Z0-9]* at " game.err || true)
  until fight_has "^Creature Elowen: casts [A-Z0-9]* at "; do
    fight_lost && return
    wolf_fell_early && return
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before Elowen's spell"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: Elowen cast no spell at the wolf within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    lists=$(grep -c "Action bar: the spell list holds" game.err || true)
    [ "$picked" -eq 1 ] || "$xclick" Quorvel "${ELOWEN_PORTRAIT[@]}" || true
    "$xclick" Quorvel "${CAST[@]}" || true
    log_within "Action bar: the spell list holds" $((lists + 1)) 5 || continue
    picked=1
    spell=$(grep "Action bar: the spell list holds" game.err | tail -1 | sed -n 's/.* holds [1-9][0-9]* \([A-Z0-9]*\).*/\1/p')
    [ -n "$spell" ] || { echo "FAIL: Elowen's spell list is empty: $(grep "Action bar: the spell list holds" game.err | tail -1)"; game_shot stuck.png; exit 1; }
    [ -z "${QV_TEST_SHOT:-}" ] || game_shot_after "Action bar: the spell list holds" 06-spell-list.png
    "$xclick" Quorvel "${FIRST_SPELL[@]}" || true
    read -r px py <<< "$(wolf_at)"
    "$xclick" Quorvel --move $((px + VIEW_X)) $((py + VIEW_Y - 6)) || true
    sleep 0.5
    "$xclick" Quorvel $((px + VIEW_X)) $((py + VIEW_Y - 6)) || true
    # The point of the click that finds the wolf is where it stands.
    wx=$px wy=$py
    # She walks into the spell's range if she must, then chants.
    log_within "^Creature Elowen: casts [A-Z0-9]* at " $((casts + 1)) 20 || true
  done
}

# fight_wolf: a try of the fight with the wolf (game_fight). The fighter,
# chosen alone by his portrait, goes for the wolf in its den first, so that
# the wolf's bites are his: a click on its drawn body. Elowen's spell at the
# wolf hurts the wolf, and neither the caster nor her companion beside her.
# The fighter strikes until the wolf has no hit points left. The try is
# lost when a member falls, or the wolf before the spell reaches it.
fight_wolf() {
  local deadline orders cast landing hurt paused resumed played harmed
  "$xclick" Quorvel "${FIGHTER_PORTRAIT[@]}" || true
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  orders=$(grep -c "^Area AR0100: the selected members attack Wolf_Alpha$" game.err || true)
  until fight_has "^Area AR0100: the selected members attack Wolf_Alpha$"; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the fighter's attack order"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: no click on the wolf gave the fighter's attack order within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    read -r wx wy <<< "$(wolf_at)"
    "$xclick" Quorvel --move $((wx + VIEW_X)) $((wy + VIEW_Y - WOLF_MIDDLE)) || true
    "$xclick" Quorvel $((wx + VIEW_X)) $((wy + VIEW_Y - WOLF_MIDDLE)) || true
    log_within "^Area AR0100: the selected members attack Wolf_Alpha$" $((orders + 1)) 3 || true
  done
  echo "a click on the wolf's figure in its den at $wx,$wy sent the fighter against it"

  cast_at_wolf
  [ -z "$fight_why" ] || return 0
  cast=$(fight_line "^Creature Elowen: casts $spell at Wolf_Alpha$")
  [ -n "$cast" ] || { echo "FAIL: Elowen cast $(fight_log | grep "^Creature Elowen: casts" | head -1), not her $spell"; exit 1; }
  shot 06-spell-cast "^Creature Elowen: casts $spell at Wolf_Alpha$"
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  # The spell's own landing names its caster and the spell; a member's
  # blow names the member alone.
  landing="^Creature Wolf_Alpha: hurt from .* by Elowen with $spell\$"
  until tail -n +$((cast + 1)) game.err | grep -c "$landing" > /dev/null; do
    fight_lost && return
    wolf_fell_early && return
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the spell reached the wolf"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the spell did not hurt the wolf within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    sleep 0.1
  done
  hurt=$((cast + $(tail -n +$((cast + 1)) game.err | grep -n -m1 "$landing" | cut -d: -f1)))
  # The player pauses to read the message window, which tells the harm
  # before the next bite buries it, and plays on.
  paused=$(grep -c "World screen: play paused" game.err || true)
  resumed=$(grep -c "World screen: play resumed" game.err || true)
  keys_until "World screen: play paused" $((paused + 1)) "the pause after the spell" space
  game_wait_frame "World screen: play paused"
  game_shot 06-spell-hit.png
  keys_until "World screen: play resumed" $((resumed + 1)) "the play after the spell" space
  played=$(grep -n "World screen: play resumed" game.err | tail -1 | cut -d: -f1)
  [ "$played" -gt "$hurt" ] || played=$hurt
  # What the spell does to anyone it reaches is done within a frame or two
  # of play after its landing: the members beside the wolf are not hurt by
  # it (Brannoc's sickness takes a hit point a second).
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until frames_after "$played" 3; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: no frames were drawn after the spell landed"; game_log; exit 1; }
    sleep 0.1
  done
  harmed=$(awk -v from="$cast" -v at="$played" 'NR > from && /^Frame drawn$/ && NR > at { if (++n == 3) exit }
      NR > from && /^Creature [A-Za-z_]*: hurt from/ { print }' game.err | grep "^Creature \(Elowen\|$fighter\):" |
    grep " by Elowen with $spell\$" || true)
  [ -z "$harmed" ] || { echo "FAIL: the spell at the wolf hurt the party:"; echo "$harmed"; exit 1; }
  echo "Elowen's $spell hurt the wolf alone: $(sed -n "${hurt}p" game.err)"

  # The fighter strikes until the wolf has no hit points left; Elowen
  # keeps out of its reach. The key map's select-all takes both again.
  "$xclick" Quorvel --keys equal || true
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ -n "$(wolf_left)" ] && [ "$(wolf_left)" -le 0 ]; do
    fight_lost && return
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended in the fight"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the wolf was not killed within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    sleep 0.2
  done
  shot 06-wolf-killed "Creature Wolf_Alpha: hurt from"
  echo "the wolf was attacked and has $(wolf_left) hit points"
}

# quit_to_menu: the options screen's Quit, answered, to the main menu.
quit_to_menu() {
  local shown asked ended quit
  shown=$(grep -c "Options screen: shown" game.err || true)
  asked=$(grep -c "Options screen: pop-up [45] shown" game.err || true)
  ended=$(grep -c "Options screen: the game ends" game.err || true)
  click_until "Options screen: shown" $((shown + 1)) "the options screen" "${SIDEBAR_OPTIONS[@]}"
  click_until "Options screen: pop-up [45] shown" $((asked + 1)) "the quit question" "${OPTIONS_QUIT[@]}"
  if grep "Options screen: pop-up [45] shown" game.err | tail -1 | grep -q "pop-up 4"; then
    quit=("${QUIT_OF_TWO[@]}")
  else
    quit=("${QUIT_OF_THREE[@]}")
  fi
  click_until "Options screen: the game ends" $((ended + 1)) "the quit" "${quit[@]}"
}

# load_from_menu first|last NAME: from the main menu, the load screen's first
# row or its last shown one, which must be the saved game NAME, and its
# start from the party screen.
load_from_menu() {
  local shown loaded started saves row
  shown=$(grep -c "Load screen: shown in mode 1" game.err || true)
  loaded=$(grep -c "Load screen: loaded" game.err || true)
  started=$(grep -c "Single-player party screen: the game has started" game.err || true)
  click_until "Load screen: shown in mode 1" $((shown + 1)) "the load screen" "${LOAD_GAME[@]}"
  saves=$(grep "Load screen: shown in mode 1" game.err | tail -1 | sed -n 's/.* with \([0-9]*\) saved games.*/\1/p')
  [ "${saves:-0}" -ge 1 ] || { echo "FAIL: the load screen lists no saved game"; game_log; exit 1; }
  if [ "$1" = first ]; then row=0; else row=$((saves < 4 ? saves - 1 : 3)); fi
  click_until "Load screen: loaded" $((loaded + 1)) "the load of $2" 545 $((133 + 90 * row))
  grep "Load screen: loaded" game.err | tail -1 | grep -q "Load screen: loaded $2\$" ||
    { echo "FAIL: another game than $2 was loaded: $(grep "Load screen: loaded" game.err | tail -1)"; game_log; exit 1; }
  click_until "Single-player party screen: the game has started" $((started + 1)) "the start of the loaded $2" \
    "${PARTY_DONE[@]}"
}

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

  # The fight with the wolf, from a quick save (fight_wolf).
  game_fight "the fight with the wolf" fight_wolf Elowen "$fighter"

  # Killed, the wolf falls where it stands and its ring lies in a ground
  # pile at its feet. The party steps back onto the open floor, so that no
  # member's body stands over the pile, and a click on the pile sends a
  # member there to pick the ring up into a backpack.
  fight_wait "Creature Wolf_Alpha: dies at [0-9]*,[0-9]* and falls" "the killed wolf's fall"
  fight_wait "Creature Wolf_Alpha: drops.* QRING.* into the ground pile at [0-9]*,[0-9]*" "the wolf's ring on the ground"
  fell=$(fight_log | sed -n 's/.*Creature Wolf_Alpha: dies at \([0-9]*\),\([0-9]*\) .*/\1 \2/p' | head -1)
  read -r wpx wpy < <(fight_log | sed -n 's/.*Creature Wolf_Alpha: drops.* into the ground pile at \([0-9]*\),\([0-9]*\)$/\1 \2/p' | head -1)
  read -r wfx wfy <<< "$fell"
  [ $(((wpx - wfx) * (wpx - wfx) + (wpy - wfy) * (wpy - wfy))) -le $((32 * 32)) ] ||
    { echo "FAIL: the ring lies at $wpx,$wpy, the wolf fell at $fell"; exit 1; }
  shot 06-wolf-fallen "Creature Wolf_Alpha: drops.* into the ground pile"
  walks=$(grep -c "Area AR0100: the selected members walk to" game.err || true)
  walked_fighter=$(grep -c "Creature $fighter: walked to" game.err || true)
  act_until "Area AR0100: the selected members walk to" $((walks + 1)) "the step back from the pile" 5 "${STEP_BACK[@]}"
  walked_count "$fighter" $((walked_fighter + 1)) "the fighter did not step back"
  act_until "Container panel: opened on container [0-9]*, kind [0-9]*, with 1 items" 1 "the wolf's pile's panel" 8 \
    $((wpx + VIEW_X)) $((wpy + VIEW_Y))
  shot 06-wolf-pile "Container panel: opened on container"
  click_until "Container panel: QRING into the backpack" 1 "the ring taken from its slot" "${PILE_SLOT[@]}"
  click_until "Container panel: closed" 1 "the wolf's pile's Done" "${PILE_DONE[@]}"
  echo "the wolf fell at $fell and its ring was picked up from the pile at $wpx,$wpy"

  # The wolf is no foe of the keeper: it never bit him.
  ! grep -q "^Creature Keeper: \(hurt from\|dies\)" game.err ||
    { echo "FAIL: the keeper was hurt:"; grep "Creature Keeper: " game.err; exit 1; }
  echo "the keeper was not hurt in the fight"

  # A talk with the keeper, replies by their numbers.
  act_until "Dialog QTALK: state 0" 1 "the conversation's opening" 8 "${KEEPER[@]}"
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
  # Each member sent to the wolf's pile may have opened its panel on
  # arriving: the counts go on from what the log holds now.
  # The talk centred the view on the keeper, which leaves the pile near
  # the view's top edge: the view goes back to the area's top first, and
  # the click goes where the pile is drawn from there.
  opened=$(grep -c "Container panel: opened on container [0-9]*, kind [0-9]*, with 1 items" game.err || true)
  closed=$(grep -c "Container panel: closed" game.err || true)
  game_scroll AR0100 north
  act_until "Container panel: opened on container [0-9]*, kind [0-9]*, with 1 items" $((opened + 1)) "the pile's panel" 8 \
    $(game_screen "${PILE_AT[@]}")
  shot 09-pile "Container panel: opened on container"
  click_until "Container panel: 25 gold into the purse" 1 "the gold taken from its slot" "${PILE_SLOT[@]}"
  click_until "Container panel: closed" $((closed + 1)) "the panel's Done" "${PILE_DONE[@]}"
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
  # The information after the fight, the fighter's and then Elowen's (the
  # first member, chosen by her digit): the wolf's kill is one member's and
  # counts in the party's tallies, and the fighter's sword is his favourite
  # weapon.
  click_until "Character record screen: pop-up 4 shown" 1 "the information pop-up" "${INFORMATION[@]}"
  fighter_info=$(grep "Character record: information of" game.err | tail -1)
  shot 11-information "Character record screen: pop-up 4 shown"
  click_until "Character record screen: pop-up 4 closed" 1 "the information's Done" "${INFORMATION_DONE[@]}"
  info_name() { sed -n 's/^Character record: information of \(.*\): [0-9]* kills .*/\1/p' <<< "$1"; }
  info_kills() { sed -n 's/.*: \([0-9]*\) kills (.*/\1/p' <<< "$1"; }
  info_party() { sed -n "s/.* of the party's \([0-9]*\) in the chapter.*/\1/p" <<< "$1"; }
  shown=1
  elowen_info=$fighter_info
  until [ "$(info_name "$elowen_info")" != "$(info_name "$fighter_info")" ]; do
    [ "$shown" -lt 10 ] || { echo "FAIL: the digit 1 never chose Elowen on the record screen"; game_log; exit 1; }
    "$xclick" Quorvel --keys 1 || true
    click_until "Character record screen: pop-up 4 shown" $((shown + 1)) "the information pop-up again" "${INFORMATION[@]}"
    click_until "Character record screen: pop-up 4 closed" $((shown + 1)) "the information's Done again" \
      "${INFORMATION_DONE[@]}"
    shown=$((shown + 1))
    elowen_info=$(grep "Character record: information of" game.err | tail -1)
  done
  party=$(info_party "$fighter_info")
  [ "${party:-0}" -ge 1 ] || { echo "FAIL: the information shows no kill of the party's: $fighter_info"; game_log; exit 1; }
  [ "$(info_party "$elowen_info")" = "$party" ] || { echo "FAIL: the party's kills differ: $fighter_info / $elowen_info"; exit 1; }
  [ $(($(info_kills "$fighter_info") + $(info_kills "$elowen_info"))) -eq "$party" ] ||
    { echo "FAIL: the members' kills do not add up to the party's: $fighter_info / $elowen_info"; exit 1; }
  weapon=$(sed -n 's/.*favourite weapon "\(.*\)"$/\1/p' <<< "$fighter_info")
  [ -n "$weapon" ] || { echo "FAIL: the fighter's information shows no favourite weapon: $fighter_info"; game_log; exit 1; }
  echo "the record's information: $fighter_info; $elowen_info"
  "$xclick" Quorvel --keys Escape || true
  act_until "Journal: showing chapter [0-9]* with" 1 "the journal" 3 --keys j
  shot 12-journal "Journal: showing chapter"
  "$xclick" Quorvel --keys Escape || true
  act_until "Area map: showing AR0100" 1 "the area map" 3 --keys m
  shot 13-map "Area map: showing AR0100"
  "$xclick" Quorvel --keys Escape || true
  echo "the record, the journal and the area map were shown"

  # Through the travel region of the road south into AR0200, a trade at
  # Odile's there, and back the same way. The whole party goes: the
  # portrait chose the fighter alone, the key map's select-all takes both.
  "$xclick" Quorvel --keys equal || true
  game_walk_south "${ROAD_SOUTH[@]}" Elowen
  # shellcheck disable=SC2046
  act_until "Session party move: arrived in AR0200 at FromAR0100" 1 "the crossing into AR0200" 30 $(game_screen "${ROAD_SOUTH[@]}")
  game_wait_drawn AR0200
  shot 14-ar0200 "Session party move: arrived in AR0200"
  # The pointer rests on her figure before the click, as a player's does.
  "$xclick" Quorvel --move "${ODILE[@]}" || true
  act_until "Dialog QSELL: state 0" 1 "the talk with Odile at a click on her figure" 8 "${ODILE[@]}"
  act_until "Store screen: shown for QSHOP" 1 "Odile's store" 3 --keys 1
  # Two swords, of which one is sold back below: the other stays bought.
  bought=QSWORD
  click_until "Store screen: bought $bought for [1-9][0-9]* gold" 1 "the purchase of the sword" "${STORE_ROW[@]}" "${BUY[@]}"
  click_until "Store screen: bought $bought for [1-9][0-9]* gold" 2 "the purchase of a second sword" "${STORE_ROW[@]}" "${BUY[@]}"
  # The store buys no rings: the party's first row, the wolf's ring, is
  # shown but cannot be sold, and a sword just bought comes after it.
  click_until "Store screen: sold [A-Z0-9_]* for [1-9][0-9]* gold" 1 "a sale" "${GROUP_ROW[@]}" "${SELL[@]}"
  shot 15-store "Store screen: sold "
  drawn=$(grep -c "World screen: a frame of AR0200 is drawn" game.err || true)
  click_until "Store screen: left QSHOP" 1 "leaving the store" "${STORE_DONE[@]}"
  game_wait_drawn AR0200 $((drawn + 1))
  echo "bought and sold at Odile's"
  # The talk glided the view toward Odile: the road north is where it now
  # stands on the screen.
  game_glided AR0200
  # shellcheck disable=SC2046
  act_until "Session party move: arrived in AR0100 at FromAR0200" 1 "the crossing back into AR0100" 8 \
    $(game_screen "${ROAD_NORTH_AT[@]}")
  game_wait_drawn AR0100 "$(($(grep -c "World screen: a frame of AR0100 is drawn" game.err || true) + 1))"
  echo "the party came back into AR0100 by the road"
  # The wolf lies where it fell: the party finds its body there, dead.
  left=$(grep -n "Session party move: arrived in AR0200 at FromAR0100" game.err | tail -1 | cut -d: -f1)
  back=$(grep -n "Session party move: arrived in AR0100 at FromAR0200" game.err | tail -1 | cut -d: -f1)
  lying=$(awk -v from="$left" -v to="$back" 'NR > from && NR < to && /^Area AR0100: Wolf_Alpha lies dead at /' game.err |
    tail -1 | sed -n 's/.* at \([0-9]*\), \([0-9]*\)$/\1 \2/p')
  [ "$lying" = "$fell" ] || { echo "FAIL: back in AR0100 the wolf that fell at $fell lies at '$lying'"; game_log; exit 1; }
  echo "back in AR0100 the wolf still lies dead where it fell, at $lying"

  # A rest: the night passes, or wolves wake the party.
  KEYS_PATIENCE=10 keys_until "Rest: [0-9]* hours passed\|Rest in AR0100: the party is woken" 1 "the rest" z
  shot 16-rested "Rest: [0-9]* hours passed\\|Rest in AR0100: the party is woken"
  # A dream shown after the rest waits for Return.
  if grep -q "Chapter screen: shows" game.err; then
    KEYS_PATIENCE=20 keys_until "Chapter screen: closed" 1 "the dream's end" Return
  fi
  echo "the party rested"

  # On the world map from AR0100's south edge to AR0700. The road there may
  # meet an encounter, as chance decides: the party then arrives in the
  # encounter's area instead, and the player quits, loads the game saved as
  # the party set out (the first on the load screen) and sets out again.
  for journey in 1 2 3 4 5 6; do
    shown=$(grep -c "World map: showing AR0100 in travel mode" game.err || true)
    arrived=$(grep -c "World map: arrived in " game.err || true)
    game_walk_south "${SOUTH_EDGE[@]}" Elowen
    # shellcheck disable=SC2046
    act_until "World map: showing AR0100 in travel mode" $((shown + 1)) "the world map" 30 $(game_screen "${SOUTH_EDGE[@]}")
    [ "$journey" -gt 1 ] || shot 17-worldmap "World map: showing AR0100 in travel mode"
    act_until "World map: arrived in " $((arrived + 1)) "the journey's arrival" 5 "${AR0700[@]}"
    grep "World map: arrived in " game.err | tail -1 | grep -q "World map: arrived in AR0700 " && break
    [ "$journey" -lt 6 ] || { echo "FAIL: six journeys in a row met an encounter"; game_log; exit 1; }
    # The road's encounter is the link's one area, and the party comes
    # into it by the side an encounter gives, 10, not by an edge.
    met=$(grep "World map: arrived in " game.err | tail -1)
    grep -q "World map: arrived in AR1000 at ([0-9]*, [0-9]*) facing 10$" <<< "$met" ||
      { echo "FAIL: journey $journey ended elsewhere than the road's encounter: $met"; game_log; exit 1; }
    echo "journey $journey met the road's encounter: $met"
    # The player sees where the road ended before quitting. After a
    # journey on the map, and after this load, the world screen's line for
    # an area's first frame does not come: the frames drawn after the
    # arrival's and the start's lines are waited for instead.
    game_wait_frame "World map: arrived in "
    quit_to_menu
    load_from_menu first 000000000-Auto-Save
    game_wait_frame "Single-player party screen: the game has started"
  done
  shot 18-ar0700 "World map: arrived in AR0700"
  act_until "Area map: showing AR0700" 1 "the area map of AR0700" 3 --keys m
  "$xclick" Quorvel --keys Escape || true
  echo "the party travelled on the world map to AR0700"

  # Save, quit to the menu, load.
  click_until "Options screen: shown" $(($(grep -c "Options screen: shown" game.err || true) + 1)) "the options screen" \
    "${SIDEBAR_OPTIONS[@]}"
  click_until "Save screen: shown in mode 0" 1 "the save screen" "${OPTIONS_SAVE[@]}"
  saves=$(grep "Save screen: shown in mode 0" game.err | tail -1 | sed -n 's/.* with \([0-9]*\) saved games.*/\1/p')
  row=$((saves < 3 ? saves : 3))
  click_until "Save screen: pop-up 1 shown" 1 "the save name pop-up" 545 $((133 + 90 * row))
  # The name is typed into the pop-up once it is drawn.
  game_wait_frame "Save screen: pop-up 1 shown"
  "$xclick" Quorvel --keys "text:$SAVE_NAME"
  keys_until "Save screen: saved" 1 "the save" Return
  folder=$(sed -n 's/.*Save screen: saved //p' game.err | tail -1)
  [ "${folder#*-}" = "$SAVE_NAME" ] || { echo "FAIL: the game was saved as $folder"; game_log; exit 1; }
  shot 19-saved "Save screen: saved"
  # What the save holds, as the game told it: the gold and each member.
  at=$(grep -n "^Saving the game into .*$folder" game.err | tail -1 | cut -d: -f1)
  awk -v from="$at" 'NR > from && /^Party saved: / { sub(/^Party saved: /, ""); print } NR > from && /Save screen: saved/ { exit }' \
    game.err > saved.txt
  quit_to_menu
  shot 20-menu "Options screen: the game ends"
  echo "saved as $folder and back at the menu"
  load_from_menu last "$folder"
  shot 21-loaded "Single-player party screen: the game has started"
  # The loaded game plays on where it was saved.
  act_until "Area map: showing AR0700" 2 "the loaded game's area map" 3 --keys m
  "$xclick" Quorvel --keys Escape || true
  at=$(grep -n "Load screen: shown in mode 1" game.err | tail -1 | cut -d: -f1)
  awk -v from="$at" 'NR > from && /^Party loaded: / { sub(/^Party loaded: /, ""); print } NR > from && /Load screen: loaded/ { exit }' \
    game.err > loaded.txt
  cat saved.txt
  [ "$(grep -c " hit points, at " saved.txt)" -eq 2 ] || { echo "FAIL: the save told $(grep -c " hit points, at " saved.txt) members"; exit 1; }
  grep -q "^[0-9]* gold$" saved.txt || { echo "FAIL: the save told no gold"; exit 1; }
  # The members stand in AR0700 with the ring from the wolf in a backpack,
  # the fighter's sword back in his hand and the sword bought at Odile's.
  [ "$(grep -c " in AR0700, carrying " saved.txt)" -eq 2 ] || { echo "FAIL: the members were not saved in AR0700"; exit 1; }
  grep -q " \(1[89]\|2[0-9]\|3[0-3]\):QRING\b" saved.txt || { echo "FAIL: nobody carries the wolf's ring in a backpack"; exit 1; }
  grep "member 1 $fighter," saved.txt | grep -q " 35:" || { echo "FAIL: the fighter's hand holds no weapon"; exit 1; }
  grep -q " \(1[89]\|2[0-9]\|3[0-3]\):$bought\b" saved.txt || { echo "FAIL: nobody carries the $bought bought at Odile's"; exit 1; }
  # No load of the run, the journeys' and the party screen's own among them,
  # gave a member more hit points than its maximum: nothing the party
  # carries or casts raises the maximum above the saved one.
  over=$(sed -n 's/^Party loaded: member [0-9]* \([^,]*\), \(-\{0,1\}[0-9]*\) of \(-\{0,1\}[0-9]*\) hit points.*/\2 \3 \1/p' game.err |
    awk '$1 > $2 { n = $1; m = $2; $1 = $2 = ""; sub(/^ */, ""); printf "%s%s with %s of %s", sep, $0, n, m; sep = "; " }')
  [ -z "$over" ] || { echo "FAIL: a load gave a member more hit points than its maximum: $over"; exit 1; }
  diff saved.txt loaded.txt || { echo "FAIL: the loaded party is not the saved one"; exit 1; }
  echo "the saved game was loaded back into AR0700 with the party as it was saved"
  # Once killed, the wolf never walked, fought or healed again.
  died=$(fight_line "^Creature Wolf_Alpha: dies at")
  ! awk -v from="$died" 'NR > from' game.err | grep "^Creature Wolf_Alpha: \(walked to\|hurt from\|healed from\|casts\)" ||
    { echo "FAIL: the killed wolf came back"; exit 1; }
  [ -n "${QV_TEST_SHOT:-}" ] && cp game.err "$QV_TEST_SHOT/"
  game_stop game.err
  # Single play has no other players to tell, and every creature the log
  # names has a name.
  ! grep "sent to the other players" game.err || { echo "FAIL: single play logged what it sent to nobody"; exit 1; }
  ! grep "^Creature : " game.err || { echo "FAIL: a creature was logged without a name"; exit 1; }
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
