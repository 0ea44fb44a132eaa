#!/usr/bin/env bash
# Starts the game on the sample data in 2D full screen at 800 x 600 on a
# 1024 x 768 display: its window covers the whole display from its top left
# corner (not where a centred 800 x 600 window would start), so no part of
# the picture hangs off the display's right or bottom edge.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  game="$2"
  cd "$3"
  game_start "$game" game.out game.err
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  # The log line can come before the window has its name.
  info=""
  for _ in $(seq 1 100); do
    info=$(xwininfo -name Quorvel 2>/dev/null) && break
    info=""
    sleep 0.2
  done
  [ -n "$info" ] || { echo "FAIL: no game window"; game_log; exit 1; }
  where=$(printf '%s\n' "$info" | awk -F: '
    /Absolute upper-left X/ { x = $2 + 0 } /Absolute upper-left Y/ { y = $2 + 0 }
    /Width/ { w = $2 + 0 } /Height/ { h = $2 + 0 }
    END { printf "%dx%d+%d+%d", w, h, x, y }')
  [ "$where" = "1024x768+0+0" ] || { echo "FAIL: the full-screen window lies at $where, not 1024x768+0+0"; exit 1; }
  game_stop game.err
  echo "full screen ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=1\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work"
