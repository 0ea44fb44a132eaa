#!/usr/bin/env bash
# A saved game carried through one run of the program, as a player plays it:
# a new single-player game (the option "Cheats" on) walks out of AR0100 and
# across the world map to AR0700 (lib/game.sh, game_road_to_ar0700); there
# the options screen's Save opens the save screen, whose empty slot takes a
# typed name; the world screen comes back and the options
# screen's Quit ends the game for the connection screen. Its Load Game lists
# the slot under that name; the slot's Load and Done on the party screen
# bring the world screen back with the party in AR0700 (the area map says
# so), and play goes on: the party walks out of AR0700 to the world map
# again. Each step is confirmed by the game's log; pictures of each screen
# are kept when QV_TEST_SHOT names a folder. The game ends cleanly on a
# terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the area's view starts at (64, 0) in the window; the
# 640 x 480 layouts sit at (80, 60).
SIDEBAR_OPTIONS=(32 303)
OPTIONS_SAVE=(400 202)
OPTIONS_QUIT=(400 378)
QUIT_OF_TWO=(332 360)   # the quit question's Quit beside Cancel
QUIT_OF_THREE=(396 360) # its Quit between Save and Cancel
LOAD_GAME=(400 328)
PARTY_DONE=(634 375)
NAME="Harbour"
GRASS=(188 316)         # grass west of AR0700's road, away from the party
ASIDE=(400 590)         # the message window, where the pointer hides nothing

# around X Y: the region of 100 by 100 of the window around X, Y.
around() { echo "100x100+$(($1 - 50))+$(($2 - 50))"; }

# slot_button ROW: the place of the save or load button of the list's row
# ROW (0 to 3).
slot_button() { echo 545 $((133 + 90 * $1)); }

# listed TEXT: the number of saved games the last log line TEXT names.
listed() { grep -- "$1" game.err | tail -1 | sed -n 's/.* with \([0-9]*\) saved games.*/\1/p'; }

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_road_to_ar0700
  game_shot arrival.png
  echo "the party is in AR0700"

  # Save into the list's empty slot, the last row, under a typed name.
  click_until "Options screen: shown" 1 "the options screen" "${SIDEBAR_OPTIONS[@]}"
  click_until "Save screen: shown in mode 0" 1 "the save screen" "${OPTIONS_SAVE[@]}"
  saves=$(listed "Save screen: shown in mode 0")
  row=$((saves < 3 ? saves : 3))
  # shellcheck disable=SC2046
  click_until "Save screen: pop-up 1 shown" 1 "the save name pop-up" $(slot_button "$row")
  "$xclick" Quorvel --keys "text:$NAME"
  # The picture once the game has drawn what it took of the keys.
  game_shot_after "Input: key released" named.png
  keys_until "Save screen: saved" 1 "the save" Return
  folder=$(sed -n 's/.*Save screen: saved //p' game.err | tail -1)
  [ "${folder#*-}" = "$NAME" ] || { echo "FAIL: the game was saved as $folder, not under the typed name"; game_log; exit 1; }
  [ -f "mpsave/$folder/QUORVEL.GAM" ] || { echo "FAIL: no saved game in mpsave/$folder"; find . -name QUORVEL.GAM; exit 1; }
  echo "saved as $folder"
  game_shot_after "Save screen: saved" saved.png

  # Quit to the connection screen: the question has two answers or three.
  click_until "Options screen: shown" 2 "the options screen again" "${SIDEBAR_OPTIONS[@]}"
  click_until "Options screen: pop-up [45] shown" 1 "the quit question" "${OPTIONS_QUIT[@]}"
  if grep -q "Options screen: pop-up 4 shown" game.err; then quit=("${QUIT_OF_TWO[@]}"); else quit=("${QUIT_OF_THREE[@]}"); fi
  click_until "Options screen: the game ends" 1 "the quit" "${quit[@]}"
  echo "quit to the connection screen"

  # Load the slot of that name: the last of the list.
  click_until "Load screen: shown in mode 1" 1 "the load screen" "${LOAD_GAME[@]}"
  saves=$(listed "Load screen: shown in mode 1")
  [ "${saves:-0}" -ge 1 ] || { echo "FAIL: the load screen lists no saved game"; game_log; exit 1; }
  row=$((saves < 4 ? saves - 1 : 3))
  game_shot_after "Load screen: shown in mode 1" load.png
  # shellcheck disable=SC2046
  click_until "Load screen: loaded" 1 "the load" $(slot_button "$row")
  grep -q "Load screen: loaded $folder\$" game.err || { echo "FAIL: another game than $folder was loaded"; game_log; exit 1; }
  loaded=$(log_lines)
  drawn=$(grep -c "World screen: a frame of AR0700" game.err || true)
  click_until "Single-player party screen: the game has started" 2 "the loaded game's start" "${PARTY_DONE[@]}"
  game_wait_drawn AR0700 $((drawn + 1))
  act_until "Area map: showing AR0700" 1 "the loaded game's area map" 3 --keys m
  game_shot_after "Area map: showing AR0700" map.png
  # The pointer aside before the map closes: the frames of the world screen
  # that comes back have it there.
  "$xclick" Quorvel --move "${ASIDE[@]}" || true
  drawn=$(grep -c "World screen: a frame of AR0700" game.err || true)
  "$xclick" Quorvel --keys Escape || true
  game_wait_drawn AR0700 $((drawn + 1))
  echo "the loaded game has the party in AR0700"
  # Play goes on: a click on the grass west of the road walks the member
  # there, where it was not. A Done pressed twice on the party screen may
  # have sent it on a walk already: the picture the walk's is compared with
  # is taken once that walk has ended.
  # walk_ended LINE WHAT: when the log's last walk order lies past its line
  # LINE, waits until the member's walk ended after it.
  walk_ended() {
    local order
    order=$(grep -n "Area AR0700: the selected members walk to" game.err | tail -n 1 | cut -d: -f1 || true)
    [ -n "$order" ] && [ "$order" -gt "$1" ] || return 0
    game_walked "$QVR2_SCRIPT_NAME" "$order" "$2"
  }
  walk_ended "$loaded" "the walk a second Done started"
  game_shot_after "World screen: a frame of AR0700 is drawn\|^Creature [^:]*: walked to" loaded.png
  walks=$(grep -c "Area AR0700: the selected members walk to" game.err || true)
  before=$(log_lines)
  act_until "Area AR0700: the selected members walk to" $((walks + 1)) "the walk" 5 "${GRASS[@]}"
  "$xclick" Quorvel --move "${ASIDE[@]}" || true
  walk_ended "$before" "the walk to the grass"
  # The pictures from the walk's end on, until one shows the member there
  # (a frame told may still hold the pointer on its way aside).
  changed=0
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while :; do
    game_shot_after "^Creature $QVR2_SCRIPT_NAME: walked to" walked.png
    changed=$(game_differing 10% "$(around "${GRASS[@]}")" loaded.png walked.png)
    [ "$changed" -gt 300 ] || [ "$SECONDS" -ge "$deadline" ] && break
    sleep 0.5
  done
  [ "$changed" -gt 300 ] || { echo "FAIL: the member did not come to the grass ($changed pixels changed)"; game_log; exit 1; }
  [ -n "${QV_TEST_SHOT:-}" ] && cp game.err "$QV_TEST_SHOT/"
  game_stop game.err
  echo "save and load ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_cheats_on
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
