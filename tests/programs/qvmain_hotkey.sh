#!/usr/bin/env bash
# A key that a character's own script waits for, as a player sets it up on
# the sample data as it ships: a new game with the sample fighter QVR2
# (Tavik, selected as the game starts), the record screen from the side bar,
# Customize, Script, the players' script KEYMARK from the list and the two
# Dones, Escape back to the world screen. The console (the option "Cheats"
# is on) says the global "KeyK" is not there; K pressed on the world
# screen reaches Tavik's script, which sets it: the console then shows it
# as 1. The game ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window; the world
# screen's side bar is at the window's left edge.
RECORD=(32 182)       # world screen side bar, button 4
CUSTOMIZE=(459 484)   # record page, Customize (control 50)
SCRIPT=(300 255)      # customise pop-up 17, the script (control 3)
LIST_X=300            # script pop-up 11, its list (control 2), 120 pixels
LIST_TOP=142          # high from here
LIST_DOWN=(570 256)   # script pop-up 11, its scroll bar's arrow down (control 3)
POPUP_DONE=(530 453)  # pop-ups 17 and 11, Done
# The console line holds 32 characters, too few for the console word "kestra"
# and the question: the settings give the console the word "q".
CONSOLE_WORD=q
SHOW="text:$CONSOLE_WORD:ShowVariable(\"KeyK\",\"GLOBAL\")"

# ask: enters the console line that shows the global, and waits for the
# console's answer.
ask() {
  local answers
  answers=$(grep -c "^Console: " game.err || true)
  keys_until "^Console: " $((answers + 1)) "the console's answer" "$SHOW" Return
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  click_until "Character record screen: shown" 1 "the record screen" "${RECORD[@]}"
  click_until "Character record screen: pop-up 17 shown" 1 "the customisation" "${CUSTOMIZE[@]}"
  click_until "Character record screen: pop-up 11 shown" 1 "the script pop-up" "${SCRIPT[@]}"
  # The list's entries are as high as their text, and the box shows the
  # first few: down the box line by line until KEYMARK is the one chosen,
  # the list scrolled on a little after each round.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Character record screen: script KEYMARK chosen" game.err; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: KEYMARK was never chosen"; game_shot stuck.png; game_log; exit 1; }
    for ((y = LIST_TOP; y < LIST_TOP + 118; y += 6)); do
      "$xclick" Quorvel "$LIST_X" "$y" || true
      sleep 0.2
      grep -q "Character record screen: script KEYMARK chosen" game.err && break
    done
    grep -q "Character record screen: script KEYMARK chosen" game.err ||
      { "$xclick" Quorvel "${LIST_DOWN[@]}" || true; "$xclick" Quorvel "${LIST_DOWN[@]}" || true; }
  done
  game_shot_after "Character record screen: script KEYMARK chosen" scripts.png
  click_until "Character record screen: pop-up 11 closed" 1 "the script's Done" "${POPUP_DONE[@]}"
  click_until "Character record screen: pop-up 17 closed" 1 "the customisation's Done" "${POPUP_DONE[@]}"
  echo "Tavik's script is KEYMARK"
  drawn=$(grep -c "World screen: a frame of" game.err || true)
  "$xclick" Quorvel --keys Escape || true
  game_wait_drawn AR0100 $((drawn + 1))

  keys_until "World screen: the console line opens" 1 "the console line's opening" ctrl+Tab
  ask
  grep -qi "^Console: No variable called GLOBAL::KeyK$" game.err ||
    { echo "FAIL: the global was there before the key: $(grep "^Console: " game.err | tail -n 1)"; game_log; exit 1; }
  # The line takes the keys while it is open: K goes to the world once it
  # is closed. A round presses K again only when the console still finds
  # no global: a key sent before the world took the keyboard is lost.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -qi "^Console: GLOBAL::KeyK = 1$" game.err; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: K never set the global"; game_shot stuck.png; game_log; exit 1; }
    closes=$(grep -c "World screen: the console line closes" game.err || true)
    keys_until "World screen: the console line closes" $((closes + 1)) "the console line's closing" ctrl+Tab
    "$xclick" Quorvel --keys k || true
    opens=$(grep -c "World screen: the console line opens" game.err || true)
    keys_until "World screen: the console line opens" $((opens + 1)) "the console line's opening" ctrl+Tab
    for _ in 1 2 3; do
      ask
      grep -qi "^Console: GLOBAL::KeyK = 1$" game.err && break
      sleep 1
    done
  done
  if grep -i "^Console: GLOBAL::KeyK = " game.err | grep -qv "= 1$"; then
    echo "FAIL: the global took another value: $(grep -i "^Console: GLOBAL::KeyK" game.err)"; exit 1
  fi
  echo "K set GLOBAL::KeyK to 1"
  game_stop game.err
  echo "hotkey ok"
  exit 0
fi

# The setting holds the word scrambled as the console scrambles it, in hex.
word=$(printf '%d' "'${CONSOLE_WORD^^}")
game_setup "$1" "$2" $'Full Screen=0\nResolution=800\n'"Console Word=$(printf '%02X' $(((0x35 * word + 0x6B) % 256)))"
printf '\n[Game Options]\nCheats=1\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
