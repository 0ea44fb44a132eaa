#!/usr/bin/env bash
# Dawn in the sample area AR0700, whose nights are long (it has its own night
# tiles): from night the clock runs through dawn, the sunrise movie KFSUNRIS
# plays once as the light passes into day, and the area then stands in the
# day; a second dawn plays it again, once.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err
  game_wait_log "Area demo: showing AR0700" demo.err "the demo did not show its area"
  game_wait_log "Area demo: the world runs" demo.err "the area's clock never started"
  # dawn N: night, then T runs the clock through the Nth dawn into day.
  dawn() {
    demo_key N "Area demo: time of day night" "$1" "N did not move the clock to night"
    demo_key T "Area demo: time of day dawn" "$1" "T did not start the dawn"
    local deadline=$((SECONDS + ${GAME_WAIT:-300}))
    until [ "$(grep -c "Area demo: time of day day" demo.err)" -ge "$1" ]; do
      kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the demo ended in the dawn"; game_log demo.err; exit 1; }
      [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: dawn $1 never became day"; game_log demo.err; exit 1; }
      sleep 0.2
    done
  }
  # sunrise N: waits until the Nth sunrise starts, and then until the world
  # screen, back after it, has drawn the area two ticks of play on (it says
  # so once it comes back): another sunrise would have started by then.
  sunrise() {
    local deadline=$((SECONDS + ${GAME_WAIT:-300})) at
    until [ "$(grep -c "Movie KFSUNRIS starts" demo.err)" -ge "$1" ]; do
      kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the demo ended before sunrise $1"; game_log demo.err; exit 1; }
      [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: sunrise $1 never started"; game_log demo.err; exit 1; }
      sleep 0.2
    done
    at=$(grep -n "Movie KFSUNRIS starts" demo.err | sed -n "${1}p" | cut -d: -f1)
    until tail -n +$((at + 1)) demo.err | grep -c "World screen: a frame of AR0700 is drawn" > /dev/null; do
      kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the demo ended in sunrise $1"; game_log demo.err; exit 1; }
      [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the world screen did not come back after sunrise $1"; game_log demo.err; exit 1; }
      sleep 0.2
    done
  }
  dawn 1
  # The movie has its own screen; the world screen comes back after it.
  sunrise 1
  [ "$(grep -c "Movie KFSUNRIS starts" demo.err)" -eq 1 ] ||
    { echo "FAIL: the first dawn played the sunrise $(grep -c "Movie KFSUNRIS starts" demo.err) times"; game_log demo.err; exit 1; }
  dawn 2
  sunrise 2
  [ "$(grep -c "Movie KFSUNRIS starts" demo.err)" -eq 2 ] ||
    { echo "FAIL: the second dawn played the sunrise $(grep -c "Movie KFSUNRIS starts" demo.err) times in all"; game_log demo.err; exit 1; }
  grep -q "Movie KFSUNSET starts" demo.err && { echo "FAIL: a dawn played the sunset"; game_log demo.err; exit 1; }
  game_stop demo.err
  echo "area dawn ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
