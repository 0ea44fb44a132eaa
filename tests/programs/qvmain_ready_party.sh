#!/usr/bin/env bash
# The expansion's start as a new player takes it, on the sample data under a
# virtual display: New Game, "The Sunken Marches" in the new-game pop-up and
# its Done ask whether the party is the ready-made one; "Use the Ready
# Party" hosts the game with the sample's ready-made fighter (QVR2, Tavik)
# in the first slot, and the party screen's Done starts it in the
# expansion's start area AR0700, at the start point the sample rules give
# it (STARTARE.2DA). The game then ends cleanly on a terminate request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600 the 640 x 480 layouts sit at (80, 60) in the window.
NEW_GAME=(400 278)        # connection screen, New Game
SUNKEN_MARCHES=(288 283)  # new-game pop-up 24, the second kind (control 5)
KIND_DONE=(490 365)       # new-game pop-up 24, Done (control 2)
READY_PARTY=(310 326)     # ready-party pop-up 25, "Use the Ready Party" (control 1)
PARTY_DONE=(634 375)      # party screen, Done

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  click_until "Connection screen: pop-up 24 shown" 1 "the new-game pop-up" "${NEW_GAME[@]}"
  click_until "Connection screen: pop-up 25 shown" 1 "the ready-party question" "${SUNKEN_MARCHES[@]}" "${KIND_DONE[@]}"
  grep -q "Connection screen: the ready party is there" game.err ||
    { echo "the ready-made character was not found"; game_log; exit 1; }
  game_shot_after "Connection screen: the ready party is there" question.png
  click_until "Single-player party screen: shown" 1 "the party screen" "${READY_PARTY[@]}"
  grep -q "Connection screen: the expansion's start with the ready party" game.err ||
    { echo "the start was not the ready party's"; game_log; exit 1; }
  echo "the ready party is on the party screen"
  game_party_done "${PARTY_DONE[@]}"
  game_wait_log "Area AR0700: party member 0 Tavik stands at 760, 400" game.err \
    "Tavik did not come into the expansion's start area"
  game_wait_drawn AR0700
  game_shot_after "World screen: a frame of AR0700 is drawn" start.png
  echo "the Sunken Marches began in AR0700 with Tavik"
  game_stop game.err
  echo "ready party ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
