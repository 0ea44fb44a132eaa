#!/usr/bin/env bash
# The sign of AR0100 runs its story once a member of a new single-player
# game uses it, as a player does: a farmer comes out beside the keeper,
# gold changes hands, the opening movie plays again and the chapter screen
# comes up inside its margin pictures with its text, then the world comes
# back with the farmer standing there.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  game_wait_drawn
  # The 800 x 600 world screen shows the area from its top left corner 64
  # pixels right of the window's edge. The sign spans 500-540, 60-80 of the
  # area; the farmer comes out at 470, 182.
  SIGN=(584 72)
  FARMER="40x50+514+132"
  game_wait_drawn
  game_shot before.png
  movies=$(grep -c "Movie INTRO starts" game.err || true)
  # The member walks to the sign first; a click the world screen did not
  # take yet goes again after a while.
  for _ in 1 2 3 4; do
    "$xclick" Quorvel "${SIGN[@]}" || true
    for _ in $(seq 1 80); do
      grep -q "Chapter screen: shows" game.err && break 2
      sleep 0.25
    done
  done
  game_wait_log "Chapter screen: shows CHAPTERS" game.err "the story did not reach the chapter screen"
  [ "$(grep -c "Movie INTRO starts" game.err)" -gt "$movies" ] ||
    { echo "FAIL: the story played no movie"; game_log; exit 1; }
  game_shot_after "Chapter screen: shows CHAPTERS" chapter.png
  # The margins around the 640 x 480 screen show their own picture, not
  # what the world screen left there.
  for point in "40 300" "760 300" "400 30" "400 570"; do
    # shellcheck disable=SC2086
    colour=$(game_pixel chapter.png $point)
    [ "$colour" = "srgb(14,12,10)" ] || { echo "FAIL: the margin at $point shows $colour"; exit 1; }
  done
  drawn=$(grep -c "World screen: a frame of" game.err || true)
  KEYS_PATIENCE=20 keys_until "Chapter screen: closed" 1 "the chapter screen's end" Return
  # The screen fades out and in again after the chapter: the world screen
  # tells its frame once it is back in full light.
  game_wait_drawn "" $((drawn + 1))
  game_shot after.png
  changed=$(game_differing 8% "$FARMER" before.png after.png)
  if [ "${changed:-0}" -lt 150 ]; then
    echo "FAIL: no farmer stands beside the keeper ($changed pixels changed)"; game_log; exit 1
  fi
  game_stop game.err
  echo "story ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
