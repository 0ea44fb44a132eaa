#!/usr/bin/env bash
# A creature turned to stone in play takes the stone colours at once. In the
# sample area AR0100 the area demo's K brings Brannoc (the sample creature at
# 340,440, drawn in colour ranges) a petrification as a spell's feature does;
# the game turns it into the stone death, and the first frames drawn after
# he falls still as a statue show his body in the stone colour (palette row
# 72 of MPALETTE, a purple of equal red and blue over little green) where
# before it showed little of it. Five seconds on the statue
# comes to its plain death, and the game's count of his name stays at one.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# stone_pixels FILE: how many pixels of Brannoc's figure in the 24-bit
# screenshot FILE are of the stone colour at any of its shades and lights:
# red and blue within 24 of each other, at least 40, and green under half
# of them.
stone_pixels() {
  bmp_pixels "$1" "$FIGURE_X" "$FIGURE_Y" "$FIGURE_W" "$FIGURE_H" 'r >= 40 && b >= 40 && r - b <= 24 && b - r <= 24 && 2 * g < r && 2 * g < b'
}

# Brannoc's figure round his feet at 340,440 (the view starts at the area's
# corner, so area and frame points agree).
FIGURE_X=316
FIGURE_Y=380
FIGURE_W=48
FIGURE_H=70

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_start_in AR0100
  # Brannoc stands in his own colours where the floor of his tile would be
  # (the same spot of the tile to his right, in the same light, is bare:
  # every floor tile is the same picture).
  demo_brannoc_shot
  stone_before=$(stone_pixels "$before")
  # The floor taken as bare is bare: it differs nowhere from the same spot
  # of the next tile.
  [ "$(bmp_differing "$before" 392 400 24 36 456 400 20)" -lt 16 ] ||
    { echo "FAIL: the floor beside Brannoc is not bare in $before"; exit 1; }

  demo_key K "Area demo: Brannoc turns to stone" 1 "K did not turn Brannoc to stone"
  game_wait_log "Area demo: Brannoc dies at" demo.err "the petrification did not make Brannoc a statue"
  # The first frames drawn once he is a statue.
  game_wait_frame "Area demo: Brannoc dies at" demo.err
  demo_shots_reach stone_pixels $((stone_before + 150)) || {
    echo "FAIL: Brannoc as a statue shows $counted pixels of the stone colour in $after, $stone_before before"
    game_log demo.err
    exit 1
  }
  # Without gore the statue dies a plain death five seconds on: the same
  # death, which the scripts' count of his name does not count again. A blow
  # to Corvin seen after that fall has the game run on past the count's
  # message before the count is read.
  game_wait_log "Area demo: Brannoc falls in its death sequence" demo.err "the statue did not come to its later death"
  demo_key H "Area demo: Sir Corvin takes a blow" 1 "Corvin took no blow"
  game_wait_log "Area demo: Sir Corvin hit points" demo.err "the blow to Corvin did not land"
  game_wait_frame "Area demo: Sir Corvin hit points" demo.err
  game_stop demo.err
  counts=$(grep -- "Area demo: SPRITE_IS_DEADBrannoc counts" demo.err || true)
  if [ "$counts" != "Area demo: SPRITE_IS_DEADBrannoc counts 1" ]; then
    echo "FAIL: Brannoc's one death was counted as: ${counts:-nothing}"
    game_log demo.err
    exit 1
  fi
  # He died once, when he was made a statue.
  [ "$(grep -c -- "Area demo: Brannoc dies at" demo.err)" = 1 ] || { echo "FAIL: Brannoc died more than once"; game_log demo.err; exit 1; }
  echo "area stone ok ($stone_before stone pixels before, $counted after)"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
