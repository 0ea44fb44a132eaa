#!/usr/bin/env bash
# The markers on the ground of the sample area AR0100: the party starts
# selected, so its members stand on rings of the selected green. A click of
# the second button on the keeper has it say its selection line (its
# animation's own, from the mixer's log of the sounds it starts); a click
# selects it alone, and the member in the room below, no longer selected,
# stands on the darker green of an own member. Paused with the pointer on
# the keeper, its ring keeps pulsing while nothing else of the view changes.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The selected and own greens, as the game draws them at the default
# brightness.
ring_at() { bmp_near "$1" $(($2 - 24)) $(($3 - 16)) 48 32 "$4" "$5" 0 40; }

# changes A B X Y W H: how many pixels of the 24-bit screenshots A and B (of
# the same size) differ by more than 40 in one of red, green and blue, inside
# the rectangle W x H at X, Y (from the top left) and outside it.
changes() {
  local offset width height stride
  bmp_header "$1"
  stride=$(((width * 3 + 3) / 4 * 4))
  paste -d ' ' <(bmp_rows "$1") <(bmp_rows "$2") |
    awk -v x="$3" -v y="$4" -v w="$5" -v h="$6" -v width="$width" -v rows="${height#-}" \
      -v up=$((height > 0)) -v stride="$stride" '
      function far(a, b) { return a - b > 40 || b - a > 40 }
      { row = up ? rows - NR : NR - 1
        for (i = 0; i < width; i++) {
          a = 3 * i + 1; b = a + stride
          if (!far($a, $b) && !far($(a + 1), $(b + 1)) && !far($(a + 2), $(b + 2))) continue
          if (i >= x && i < x + w && row >= y && row < y + h) inside++; else outside++
        }
      }
      END { print inside + 0, outside + 0 }'
}

# last_update: the update the demo drew its last frame at, from its frame
# lines in demo.err.
last_update() { grep "^Area demo: frame [0-9]* at update " demo.err | tail -n 1 | sed 's/.* at update \([0-9]*\).*/\1/'; }

# wait_update U: waits until the demo has drawn a frame at update U or later.
wait_update() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300})) now
  while :; do
    now=$(last_update)
    [ -n "$now" ] && [ "$now" -ge "$1" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the demo ended before update $1"; game_log demo.err; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the demo drew no frame at update $1 within ${GAME_WAIT:-300} s"; game_log demo.err; exit 1; }
    sleep 0.1
  done
}

# pictured_shot: has the demo write a picture of its next frame, and sets
# $shot to its file and $shot_update to the update the frame was drawn at.
# The frame's line is logged once the picture is on disk. P goes again only
# when a whole second of frames passed without a picture: a key the demo
# took writes one.
pictured_shot() {
  local before deadline=$((SECONDS + ${GAME_WAIT:-300}))
  before=$(grep -c ", pictured$" demo.err || true)
  "$xclick" "$win" --keys P || { echo "FAIL: no demo window"; game_log demo.err; exit 1; }
  local from
  from=$(last_update)
  until [ "$(grep -c ", pictured$" demo.err || true)" -gt "$before" ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the demo ended before it wrote a picture"; game_log demo.err; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the demo wrote no picture within ${GAME_WAIT:-300} s"; game_log demo.err; exit 1; }
    if [ "$(last_update)" -ge $((from + 30)) ]; then
      "$xclick" "$win" --keys P || true
      from=$(last_update)
    fi
    sleep 0.1
  done
  shot_update=$(grep ", pictured$" demo.err | tail -n 1 | sed 's/.* at update \([0-9]*\).*/\1/')
  shot=$(find ScrnShot -name 'qvorl*.bmp' | sort | tail -n 1)
}

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  export GAME_AUDIO_DRIVER=disk SDL_DISKAUDIOFILE="$3/out.raw" QV_DEMO_SOUNDS=1 QV_DEMO_FRAMES=1
  demo_start_in AR0100
  # The view starts at the area's corner, so area and frame points agree.
  # The keeper stands at 300,220, a member of the room below at 258,455.
  seen=0
  for n in 0 1 2 3 4 5 6 7 8 9; do
    frame=$(printf 'ScrnShot/qvorl%03d.bmp' "$n")
    demo_shot "$frame"
    if [ "$(ring_at "$frame" 300 220 0 250)" -ge 20 ] && [ "$(ring_at "$frame" 258 455 0 250)" -ge 20 ]; then
      seen=1
      break
    fi
    sleep 0.5
  done
  [ "$seen" = 1 ] || { echo "FAIL: the selected party stands on no green rings in $frame"; game_log demo.err; exit 1; }


  # The second button on the keeper has it say its selection line.
  for _ in $(seq 1 20); do
    grep -q "^Sound: MOGHSEL on channel" demo.err && break
    "$xclick" "$win" --right 300 210 || true
    for _ in $(seq 1 20); do grep -q "^Sound: MOGHSEL on channel" demo.err && break; sleep 0.1; done
  done
  grep -q "^Sound: MOGHSEL on channel" demo.err || { echo "FAIL: a click on the keeper played no selection line"; game_log demo.err; exit 1; }
  # A click, then pictures until its frame is drawn: clicks a loaded
  # machine hands over in one frame would make a double click. Only a click
  # lost outright is given again, ten pictures later: a loaded machine may
  # draw few frames a second.
  chosen=0
  for n in $(seq 0 29); do
    [ $((n % 10)) -ne 0 ] || "$xclick" "$win" 300 210 || true
    # The demo numbers its pictures itself, from how many it has written.
    frame=$(printf 'ScrnShot/qvorl%03d.bmp' "$(find ScrnShot -name 'qvorl*.bmp' | wc -l)")
    demo_shot "$frame"
    if [ "$(ring_at "$frame" 300 220 0 250)" -ge 20 ] && [ "$(ring_at "$frame" 258 455 0 128)" -ge 20 ] &&
      [ "$(ring_at "$frame" 258 455 0 250)" -lt 5 ]; then
      chosen=1
      break
    fi
  done
  [ "$chosen" = 1 ] || { echo "FAIL: a click on the keeper did not select it alone in $frame"; game_log demo.err; exit 1; }

  # Paused with the pointer on the keeper, its ring still pulses: a picture
  # at least seven updates after another differs from it in the ring, and
  # nowhere else, as the creatures, the other rings and the rest of the view
  # stand still. The pulse goes round in twenty updates and shows most of its
  # colours twice in a round, so a pair may meet the same colour: a few
  # pairs are taken. A ring that stands still while the game is paused
  # differs in none.
  "$xclick" "$win" --move 300 210 || true
  demo_key space "Area demo: paused" 1 "the space bar did not pause the demo"
  # A frame of a later update than the last one logged is drawn paused.
  wait_update $(($(last_update) + 1))
  pulsed=0
  for _ in 1 2 3 4 5 6 7 8; do
    pictured_shot
    before="$shot" before_update="$shot_update"
    wait_update $((before_update + 7))
    pictured_shot
    read -r inside outside < <(changes "$before" "$shot" 276 204 48 32)
    [ "$outside" -eq 0 ] || { echo "paused, $shot (update $shot_update) differs from $before (update $before_update)" \
      "by $outside pixels away from the keeper's ring"; game_log demo.err; exit 1; }
    [ "$inside" -ge 10 ] && { pulsed=1; break; }
  done
  if [ "$pulsed" != 1 ]; then
    echo "FAIL: paused, the keeper's ring under the pointer did not pulse ($inside pixels changed" \
      "from update $before_update to $shot_update)"
    # QV_TEST_SHOT names a folder for the pictures, for a developer who runs
    # the test by hand.
    [ -z "${QV_TEST_SHOT:-}" ] || { mkdir -p "$QV_TEST_SHOT" && cp ScrnShot/*.bmp "$QV_TEST_SHOT/"; }
    game_log demo.err
    exit 1
  fi

  game_stop demo.err
  echo "area markers ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
