#!/usr/bin/env bash
# The party's death in a new single-player game: with the console's debug
# keys switched on, Ctrl+Y on the party's only member (the pointer over it,
# at the middle of the view where the game starts it) kills it. The game
# does not end at once: the game-over panel opens only after the death's
# countdown, and no earlier than the member's death.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  game="$2"
  xclick="$4"
  cd "$3"
  # The hunting wolf would go for the party: it keeps to its den.
  cp override/WOLFDEN.BCS override/QWOLFATK.BCS
  game_start "$game" game.out game.err
  game_new_party
  # The world screen takes the keys once it has drawn the area.
  sleep 2
  keys_until "World screen: the console line opens" 1 "the console line's opening" ctrl+Tab
  keys_until "World screen: a console line was entered" 1 "the console line's entry" \
    "text:kestra:EnableCheatKeys(1)" Return
  keys_until "World screen: the console line closes" 1 "the console line's closing" ctrl+Tab
  # The member stands at the start point, which the view, held at the
  # area's corner, shows at 203, 56 of the window; its body is above.
  first=""
  deadline=$((SECONDS + ${GAME_WAIT:-90}))
  until grep -q "World screen: the game-over panel opens" game.err; do
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended"; cat game.err; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "no game-over panel"; cat game.err; exit 1; }
    "$xclick" Quorvel --move 203 48 || true
    sleep 0.3
    "$xclick" Quorvel --keys ctrl+y || true
    [ -n "$first" ] || first=$(date +%s%N)
    sleep 2
  done
  # The death's countdown is five seconds of play at 30 ticks a second.
  waited=$((($(date +%s%N) - first) / 1000000))
  [ "$waited" -ge 4500 ] || { echo "the game-over panel opened $waited ms after the death"; cat game.err; exit 1; }
  game_shot over.png
  game_stop game.err
  echo "game over ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
printf '\n[Game Options]\nCheats=1\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
