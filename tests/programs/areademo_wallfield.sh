#!/usr/bin/env bash
# A tile layout that leaves the first field of its wall header 0 (no count the
# view reads) is a valid layout: the area demo shows AR0700 from it, walls
# and all, and no layout is refused.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  for f in override/AR0700.WED override/AR0700N.WED; do
    # The wall header's offset is at byte 20; its first field is zeroed.
    at=$(od -An -tu4 -j 20 -N 4 "$f" | tr -d ' ')
    printf '\0\0\0\0' | dd of="$f" bs=1 seek="$at" conv=notrunc status=none
  done
  game_start "$demo" demo.out demo.err
  game_wait_log "Area demo: showing AR0700" demo.err "the demo did not show its area"
  shot() { demo_shot "$@"; }
  shot ScrnShot/qvorl000.bmp
  game_stop demo.err
  if grep -q "Tile layout.*refused\|WED.*refused" demo.err; then
    echo "FAIL: a valid tile layout was refused"; game_log demo.err; exit 1
  fi
  colours=$(bmp_colours ScrnShot/qvorl000.bmp)
  [ "$colours" -gt 8 ] || { echo "FAIL: the frame holds only $colours colours"; exit 1; }
  echo "area view ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
