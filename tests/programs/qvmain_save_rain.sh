#!/usr/bin/env bash
# Rain is kept over a save and a load, on the sample data as it ships. A
# new single-player game, the option "Cheats" on, takes the road to the
# marshes of AR0700 (lib/game.sh, game_road_to_ar0700), which lie open to
# the weather and bring rain at every hour; the rain darkens the area and
# grows until drops fall; a quick save (Q) keeps the game and the program
# ends. A second start of the program loads the quick save from the
# connection screen's Load Game, and once Done on the party screen brings
# the world screen back, rain falls in AR0700 again as strong as it was,
# the storm going on rather than starting anew. Each run of the program
# ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The layouts of 640 x 480 sit at 80, 60 in the window of 800 x 600.
LOAD_GAME=(400 328)
FIRST_LOAD=(545 133)    # the load screen's first row; the rows lie 90 pixels apart
PARTY_DONE=(634 375)

# strength LINE: the strength a weather line tells.
strength() { sed -n 's/.* at strength \([0-9]*\),.*/\1/p' <<< "$1"; }
# drops LINE: the number of drops a weather line tells falling.
drops() { sed -n 's/.*, \([0-9]*\) drops falling$/\1/p' <<< "$1"; }

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_road_to_ar0700
  # The marshes' rain starts on the hour: within an hour of play (2.5
  # minutes at 30 frames a second).
  GAME_WAIT=$((${GAME_WAIT:-300} + 300)) game_wait_log "Weather: rain starts in AR0700" game.err "the marshes brought no rain"
  # The sky darkens first; at strength 8 the drops fall thick.
  game_wait_log "Weather: rain in AR0700 at strength 8, rising" game.err "the rain did not grow"
  game_shot_after "Weather: rain in AR0700 at strength 8" raining.png
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Quick save: saved" game.err; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the quick save did not happen"; game_log; exit 1; }
    "$xclick" Quorvel --keys q || true
    log_within "Quick save: saved" 1 10 || true
  done
  [ -f mpsave/000000001-Quick-Save/QUORVEL.GAM ] || { echo "FAIL: no quick save on disk"; find . -name QUORVEL.GAM; exit 1; }
  # The weather as the save found it: the last line told before it.
  saved=$(sed -n '1,/Quick save: saved/p' game.err | grep "^Weather: rain in AR0700 at strength" | tail -n 1)
  grep -q "Weather: rain ends" game.err && { echo "FAIL: the rain ended before the save"; game_log; exit 1; }
  game_stop game.err
  echo "saved with the rain at strength $(strength "$saved")"

  # A fresh program, which has seen no rain, loads the save.
  mv game.err first.err
  game_start "$game" game.out game.err
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  click_until "Load screen: shown in mode 1" 1 "the load screen" "${LOAD_GAME[@]}"
  # The saves are listed by their folders' names: the road's autosave, then
  # the quick save, the last row.
  saves=$(grep "Load screen: shown in mode 1" game.err | tail -1 | sed -n 's/.* with \([0-9]*\) saved games.*/\1/p')
  [ "${saves:-0}" -ge 1 ] || { echo "FAIL: the load screen lists no saved game"; game_log; exit 1; }
  row=$((saves < 4 ? saves - 1 : 3))
  click_until "Single-player party screen: shown" 1 "the load" "${FIRST_LOAD[0]}" $((FIRST_LOAD[1] + 90 * row))
  grep -q "Load screen: loaded 000000001-Quick-Save" game.err || { echo "FAIL: another game was loaded"; game_log; exit 1; }
  click_until "Single-player party screen: the game has started" 1 "the loaded game's start" "${PARTY_DONE[@]}"
  game_wait_drawn AR0700
  # The word the save kept takes effect as AR0700 is read, before it has its
  # name.
  game_wait_log "Weather: rain in .* goes on at strength" game.err "the loaded game has no rain"
  resumed=$(grep "Weather: rain in .* goes on at strength" game.err | head -n 1)
  echo "loaded: $resumed"
  game_shot_after "World screen: a frame of AR0700 is drawn" loaded.png
  # The storm goes on from where it stood: no new start, as strong as it was
  # (or a step on, had it grown between the last line and the save), drops
  # falling.
  if grep -q "Weather: rain starts" game.err; then echo "FAIL: the loaded game started rain anew"; game_log; exit 1; fi
  [ "$(strength "$resumed")" -ge "$(strength "$saved")" ] && [ "$(strength "$resumed")" -le 12 ] ||
    { echo "FAIL: the rain went on at another strength than it was saved at ($saved)"; game_log; exit 1; }
  [ "$(drops "$resumed")" -gt 0 ] || { echo "FAIL: no drops fall after the load: $resumed"; game_log; exit 1; }
  if grep -q "Weather: rain ends" game.err; then echo "FAIL: the rain ended after the load"; game_log; exit 1; fi
  [ -n "${QV_TEST_SHOT:-}" ] && cp first.err game.err "$QV_TEST_SHOT/"
  game_stop game.err
  echo "rain kept over save and load ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_cheats_on
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
