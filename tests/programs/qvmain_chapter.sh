#!/usr/bin/env bash
# In a new single-player game with cheats on, the console line sets the
# story to its second chapter; the player presses the key map's Rest key on
# the world screen: the party rests and, the first chapter's dream being
# still owed, the chapter screen shows it in place of the area. QV_TEST_SHOT
# names a folder that keeps the pictures.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# keys_until TEXT WHAT KEY...: sends the keys to the game's window until its
# log holds TEXT; fails with WHAT otherwise.
keys_until() {
  local text="$1" what="$2"
  shift 2
  local deadline=$((SECONDS + ${GAME_WAIT:-90}))
  until grep -q -- "$text" game.err; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "$what did not happen within ${GAME_WAIT:-90} s"
      cat game.err
      exit 1
    fi
    "$xclick" Quorvel --keys "$@" || true
    for _ in $(seq 1 20); do grep -q -- "$text" game.err && return 0; sleep 0.25; done
  done
}

if [ "${1:-}" = "--inner" ]; then
  game="$2"
  xclick="$4"
  cd "$3"
  game_start "$game" game.out game.err
  game_new_party
  # The world screen takes the keys once it has drawn the area.
  sleep 2
  keys_until "World screen: the console line opens" "the console line's opening" ctrl+Tab
  keys_until "World screen: a console line was entered" "the console line's entry" \
    'text:kestra:SetGlobal("CHAPTER","GLOBAL",2)' Return
  keys_until "World screen: the console line closes" "the console line's closing" ctrl+Tab
  sleep 1
  game_shot world.png
  keys_until "Chapter screen: shows" "the dream after a rest" Z
  sleep 2
  game_shot chapter.png
  # The text's screen stands where the area was: most of the window changed.
  changed=$(compare -metric AE world.png chapter.png null: 2>&1 || true)
  if [ "${changed%% *}" -lt 100000 ]; then
    echo "the chapter screen does not show ($changed pixels differ)"
    cat game.err
    exit 1
  fi
  game_stop game.err
  echo "chapter ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
printf '\n[Game Options]\nCheats=1\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
