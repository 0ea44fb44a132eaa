#!/usr/bin/env bash
# A blessing cast as a player casts it: a new game with the sample fighter
# QVR2 (Tavik) and the sample cleric QVZ2 (Ilsa), whose first quick spell
# is the blessing she has memorised. Ilsa, chosen alone by her portrait,
# takes the blessing from her action bar and aims it with a click on
# Tavik's portrait; she casts it at him, and the blessed fighter glows
# gold: his figure, which shows little gold before, shows much of it after.
# The game then ends cleanly on a terminate request. Pictures before and
# after are kept when QV_TEST_SHOT names a folder.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# At 800 x 600: the portraits (panel 26 at 736, 0), the cleric's quick spell
# (the sixth button of the action bar, panel 3 at 64, 510, twelve buttons of
# 42 pixels from x 66), and Tavik's figure about his feet at 140, 60 of the
# area, whose view starts at (64, 0) of the window.
TAVIK_PORTRAIT=(768 37)
ILSA_PORTRAIT=(768 99)
QUICK_SPELL=(297 530)
FIGURE=(182 4 44 60)

# gold_pixels FILE: how many pixels of Tavik's figure in the picture FILE of
# the whole display are of the blessing's gold: red and green well above
# blue, red at least 150.
gold_pixels() {
  local info x y
  info=$(xwininfo -name Quorvel)
  x=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  y=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  # Each pixel's line reads "X,Y: (R,G,B)  #RRGGBB  srgb(R,G,B)".
  convert "$1" -crop "${FIGURE[2]}x${FIGURE[3]}+$((FIGURE[0] + x))+$((FIGURE[1] + y))" +repage -depth 8 txt:- |
    awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5
      if (r >= 150 && r > b + 60 && g > b + 40) n++ } END { print n + 0 }'
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party QVR2 QVZ2
  game_wait_drawn
  game_shot before.png
  before=$(gold_pixels before.png)
  echo "Tavik's figure shows $before gold pixels before the blessing"
  # Ilsa alone, her quick spell, then its target: Tavik by his portrait.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "^Creature Ilsa: casts PRBLESS at " game.err; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the game ended before the blessing"; game_log; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: Ilsa cast no blessing within ${GAME_WAIT:-300} s"; game_shot stuck.png; game_log; exit 1; }
    "$xclick" Quorvel "${ILSA_PORTRAIT[@]}" || true
    "$xclick" Quorvel "${QUICK_SPELL[@]}" || true
    "$xclick" Quorvel "${TAVIK_PORTRAIT[@]}" || true
    log_within "^Creature Ilsa: casts PRBLESS at " 1 10 || true
  done
  grep -q "^Creature Ilsa: casts PRBLESS at $QVR2_SCRIPT_NAME$" game.err ||
    { echo "FAIL: the blessing went elsewhere: $(grep "^Creature Ilsa: casts" game.err)"; exit 1; }
  echo "$(grep -m1 "^Creature Ilsa: casts" game.err)"
  # The blessing lands as the cast ends: the frames drawn after it show him
  # gold, looked at until they do.
  game_shot_after "^Creature Ilsa: casts PRBLESS at " after.png
  until after=$(gold_pixels after.png) && [ "$after" -gt $((before + 150)) ]; do
    [ "$SECONDS" -lt "$deadline" ] ||
      { echo "FAIL: Tavik shows $after gold pixels after the blessing, $before before"; game_log; exit 1; }
    sleep 0.2
    game_shot after.png
  done
  echo "Tavik's figure shows $after gold pixels while blessed"
  game_stop game.err
  echo "bless ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
