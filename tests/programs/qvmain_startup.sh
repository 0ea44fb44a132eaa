#!/usr/bin/env bash
# Starts the game on the sample data under a virtual display: the start-up
# screen hands over to the connection screen, which plays the logo and the
# opening movie, the settings of the file are in force, no layout holds a
# control its screen leaves out, and a normal exit writes the program
# options back.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner3d" ]; then
  # With 3D acceleration the same start runs through OpenGL. The leak checker
  # leaves out the OpenGL library's thread storage, which it cannot read, and
  # the software rasteriser keeps to the calling thread, where the race
  # checker can follow it.
  export LSAN_OPTIONS="${LSAN_OPTIONS:-}:use_tls=0" LP_NUM_THREADS=0
  cd "$3"
  game_start "$2" game.out game.err
  grep -q "Video: drawing through OpenGL driver 0" game.err || { echo "FAIL: OpenGL did not load"; game_log; exit 1; }
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start through OpenGL"
  game_stop game.err
  grep -qx "3D Acceleration=1" Quorvel.ini || { echo "FAIL: 3D acceleration was not kept"; cat Quorvel.ini; exit 1; }
  echo "start-up through OpenGL ok"
  exit 0
fi

if [ "${1:-}" = "--inner" ]; then
  cd "$3"
  game_start "$2" game.out game.err
  grep -q "Running at 20 frames per second" game.err || { echo "FAIL: the frame rate of the file is not in force"; game_log; exit 1; }
  grep -q "^Random: seed $QV_SEED for the game's threads (named by QV_SEED)$" game.err ||
    { echo "FAIL: the game did not say it plays with the seed named, $QV_SEED"; game_log; exit 1; }
  game_wait_log "Start-up screen: handing over to the connection screen" game.err "no hand-over"
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  # Every screen has loaded its layout by now: the sample layouts hold no
  # control that their screens leave out.
  if grep -q "^Panel layout .*left out" game.err; then
    echo "FAIL: the sample layouts hold controls their screens leave out:"
    grep "^Panel layout .*left out" game.err
    exit 1
  fi
  grep -q "^Random: seed $QV_SEED for the main thread (named by QV_SEED)$" game.err ||
    { echo "FAIL: the connection screen did not seed the main thread with the seed named"; game_log; exit 1; }
  # The menu's first update plays the logo, then the opening movie.
  game_wait_log "Movie OXNLOGO starts" game.err "the logo did not play at start-up"
  game_wait_log "Movie INTRO starts" game.err "the opening movie did not follow the logo"
  game_stop game.err
  ini=Quorvel.ini
  for line in "Strref On=0" "Maximum Frame Rate=20" "Path Search Nodes=32000" "Resolution=800" "Volume Music=100"; do
    grep -qx "$line" "$ini" || { echo "FAIL: missing after exit: $line"; cat "$ini"; exit 1; }
  done
  grep -q "^Screen Position X=" "$ini" || { echo "FAIL: the window position was not kept"; cat "$ini"; exit 1; }
  echo "start-up ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nMaximum Frame Rate=20\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work"
rm -rf "$work"
game_setup "$1" "$2" $'Full Screen=1\nResolution=800\n3D Acceleration=1'
game_xvfb bash "$0" --inner3d "$1/QvMain" "$work"
