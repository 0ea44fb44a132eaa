#!/usr/bin/env bash
# Saves and loads a game as a player would: a new single-player game into
# the start area, a quick save (Q) there, the end of the program; then a
# second start of the program, the connection screen's Load Game, the
# load screen showing the saved game's slot with its picture and name, the
# saved game's Load on the load screen, and Done on the party screen. The
# world screen then shows the start area again. Each run of the program
# ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The world screen's view, once the game says it drew the area, holds many
# colours.
wait_world() {
  local colours=0
  game_wait_drawn
  import -window root "$1" 2>/dev/null || true
  colours=$(convert "$1" -crop 600x400+100+60 -format '%k' info: 2>/dev/null || echo 0)
  [ "$colours" -gt 200 ] && return 0
  echo "FAIL: the world screen's view shows $colours colours ($2)"
  [ -n "${QV_TEST_SHOT:-}" ] && cp "$1" "$QV_TEST_SHOT"
  game_log
  exit 1
}

# The load screen, once drawn, shows the saved game's slot at the top: its
# picture (the area as the quick save took it, many colours where the
# stand-in is one light square) and its name line, where the empty slot below
# has none.
wait_load_screen() {
  local info x y picture name empty deadline=$((SECONDS + ${GAME_WAIT:-300}))
  info=$(xwininfo -name Quorvel)
  x=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  game_wait_frame "Load screen: shown in mode 1"
  # The slot's picture may come a little after the screen.
  while [ "$SECONDS" -lt "$deadline" ]; do
    game_shot "$1"
    # The slot's picture button lies at 20, 50 of the layout.
    picture=$(convert "$1" -crop "100x60+$((x + 110))+$((y + 120))" -format '%k' info:)
    # The slots' name lines sit at 150, 98 and 150, 188 of the layout.
    name=$(convert "$1" -crop "265x18+$((x + 230))+$((y + 158))" -format '%k' info:)
    empty=$(convert "$1" -crop "265x18+$((x + 230))+$((y + 248))" -format '%k' info:)
    [ "$picture" -gt 20 ] && [ "$name" -gt $((empty + 3)) ] && return 0
    sleep 0.5
  done
  echo "FAIL: the load screen is not seen: $picture colours in the slot's picture, $name in its name line, $empty in the empty one's"
  game_log
  exit 1
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  wait_world world1.png "the new game"
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Quick save: saved" game.err; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "FAIL: the quick save did not happen"
      screen_shot_kept stuck.png
      game_log
      exit 1
    fi
    "$xclick" Quorvel --keys q || true
    log_within "Quick save: saved" 1 10 || true
  done
  [ -f mpsave/000000001-Quick-Save/QUORVEL.GAM ] || { echo "FAIL: no quick save on disk"; find . -name QUORVEL.GAM; exit 1; }
  game_stop game.err
  echo "saved"

  # The layouts of 640 x 480 sit at 80, 60 in the window of 800 x 600.
  LOAD_GAME=(400 328) FIRST_LOAD=(545 133) PARTY_DONE=(634 375)
  game_start "$game" game.out game.err
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  click_until "Load screen: shown in mode 1 with 1 saved games" 1 "the load screen" "${LOAD_GAME[@]}"
  wait_load_screen load.png
  click_until "Single-player party screen: shown" 1 "the load" "${FIRST_LOAD[@]}"
  grep -q "Load screen: loaded 000000001-Quick-Save" game.err || { echo "FAIL: another game was loaded"; game_log; exit 1; }
  click_until "Single-player party screen: the game has started" 1 "the loaded game's start" "${PARTY_DONE[@]}"
  wait_world world2.png "the loaded game"
  [ -n "${QV_TEST_SHOT:-}" ] && cp world2.png "$QV_TEST_SHOT"
  game_stop game.err
  echo "load ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
