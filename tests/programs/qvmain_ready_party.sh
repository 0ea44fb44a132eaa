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

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_ready_party
  grep -q "Connection screen: the ready party is there" game.err ||
    { echo "the ready-made character was not found"; game_log; exit 1; }
  grep -q "Connection screen: the expansion's start with the ready party" game.err ||
    { echo "the start was not the ready party's"; game_log; exit 1; }
  grep -q "Area AR0700: party member 0 Tavik stands at 760, 400" game.err ||
    { echo "Tavik stands elsewhere: $(grep "party member 0 Tavik" game.err)"; exit 1; }
  game_shot_after "World screen: a frame of AR0700 is drawn" start.png
  echo "the Sunken Marches began in AR0700 with Tavik"
  game_stop game.err
  echo "ready party ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
