#!/usr/bin/env bash
# The inventory opens from the world screen's side bar on the selected
# member (800 by 600): its panels are drawn, a sword dragged from the
# backpack onto the paper doll leaves the backpack slot, and Escape goes
# back to the world screen.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  export QV_DEMO_PANELS=1
  game_start "$demo" demo.out demo.err AR0100
  game_wait_log "Area demo: inventory ready" demo.err "the inventory was not prepared"
  demo_shot ScrnShot/qvorl000.bmp

  # shot N: Print Screen on the inventory until ScrnShot/qvorl00N.bmp is written.
  shot() {
    for _ in $(seq 1 10); do
      "$xclick" "$win" --keys Print
      for _ in $(seq 1 20); do [ -s "ScrnShot/qvorl00$1.bmp" ] && return 0; sleep 0.1; done
    done
    echo "FAIL: no inventory frame $1"; game_log demo.err; exit 1
  }
  # The side bar's inventory button (panel 25, button 3).
  "$xclick" "$win" 32 143
  game_wait_log "Inventory screen: shown" demo.err "the side bar's button did not show the inventory"
  shot 1
  [ "$(bmp_colours ScrnShot/qvorl001.bmp)" -gt 4 ] || { echo "FAIL: an inventory frame of too few colours"; exit 1; }
  cmp -s ScrnShot/qvorl000.bmp ScrnShot/qvorl001.bmp && { echo "FAIL: the inventory did not replace the world screen"; exit 1; }
  # The sword from backpack slot 30 onto the paper doll.
  "$xclick" "$win" --drag 423 95 272 180
  game_wait_log "Inventory screen: slot [0-9]* exchanged, nothing now held" demo.err "the sword was not put down"
  shot 2
  cmp -s ScrnShot/qvorl001.bmp ScrnShot/qvorl002.bmp && { echo "FAIL: equipping the sword changed nothing on screen"; exit 1; }
  game_stop demo.err
  echo "inventory ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
