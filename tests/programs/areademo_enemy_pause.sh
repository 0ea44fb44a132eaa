#!/usr/bin/env bash
# A player who has the game pause when an enemy comes into sight ("Auto
# Pause State" with its enemy box, 512, as the options screen writes it)
# meets the wolf of AR0100 in the party's room: the game pauses itself,
# and its text says that an enemy is in sight, naming the member who saw
# it.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  # The wolf is in sight from the first tick: the world stops before its
  # clock has run.
  demo_start_in AR0100
  game_wait_log "Area demo: paused, notice" demo.err "the wolf in sight did not pause the game"
  game_wait_log "Area demo: text [A-Za-z_ ]*: Paused: an enemy is in sight" demo.err \
    "the pause did not say that an enemy is in sight"
  who=$(grep -o -m1 "Area demo: text [A-Za-z_ ]*: Paused: an enemy is in sight" demo.err |
    sed 's/Area demo: text \(.*\): Paused.*/\1/')
  case "$who" in
    Keeper | Brannoc | "Sir Corvin" | Watchdog) ;;
    *) echo "FAIL: the notice names $who, who is none of the party"; game_log demo.err; exit 1 ;;
  esac
  echo "$who saw the wolf; the game paused"
  game_stop demo.err
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
printf '\n[Game Options]\nAuto Pause State=512\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
