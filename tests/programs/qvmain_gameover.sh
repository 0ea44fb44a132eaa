#!/usr/bin/env bash
# The party's death in a new single-player game: with the console's debug
# keys switched on, Ctrl+Y on the party's only member (the pointer over it
# at the start point) kills it. The game does not end at once: the
# game-over panel opens only after the death's countdown.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  # The world screen takes the keys once it has drawn the area; the debug
  # keys are switched on at its console line.
  game_wait_drawn
  game_console "kestra:EnableCheatKeys(1)"
  # The member stands at the start point, which the view, held at the
  # area's corner, shows at 203, 56 of the window, its body above; a click
  # there brings it back should it have been sent elsewhere (a Done pressed
  # twice on the party screen reaches the world screen as a walk order).
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "The party has fallen" game.err; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the member never died"; game_log; exit 1; }
    # A walk back there ends before the kill (a member already there ends
    # it at once).
    walked=$(grep -c "^Creature $QVR2_SCRIPT_NAME: walked to" game.err || true)
    "$xclick" Quorvel 203 56 || true
    log_within "^Creature $QVR2_SCRIPT_NAME: walked to" $((walked + 1)) 10 || true
    "$xclick" Quorvel --move 203 48 || true
    sleep 0.3
    "$xclick" Quorvel --keys ctrl+y || true
    for _ in $(seq 1 15); do grep -q "The party has fallen" game.err && break; sleep 0.1; done
  done
  fallen=$(date +%s%N)
  grep -q "World screen: the game-over panel opens" game.err && { echo "FAIL: the panel opened with the death"; game_log; exit 1; }
  game_wait_log "World screen: the game-over panel opens" game.err "no game-over panel"
  # The death's countdown is 150 game ticks, ten seconds at the clock's 15 a
  # second (the game never updates faster); counted at every update, it would
  # end after five, and the panel with the death within a frame or two.
  waited=$((($(date +%s%N) - fallen) / 1000000))
  [ "$waited" -ge 8000 ] || { echo "FAIL: the game-over panel opened $waited ms after the death"; game_log; exit 1; }
  game_shot_after "World screen: the game-over panel opens" over.png
  game_stop game.err
  echo "game over ok: the panel $waited ms after the death"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_cheats_on
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
