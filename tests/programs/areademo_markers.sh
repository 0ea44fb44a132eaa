#!/usr/bin/env bash
# The markers on the ground of the sample area AR0100: the party starts
# selected, so its members stand on rings of the selected green; a click on
# the member below and then on the keeper selects the keeper alone, it says
# its selection line (its animation's own, from the mixer's log of the
# sounds it starts) and the member in the room below, no longer selected,
# stands on the darker green of an own member. Paused with the pointer still on the keeper, the keeper's marker
# keeps pulsing: frames a second apart differ, and only round the keeper.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The selected and own greens, as the game draws them at the default
# brightness.
ring_at() { bmp_near "$1" $(($2 - 24)) $(($3 - 16)) 48 32 "$4" "$5" 0 40; }

# frames_differing A B X Y W H DELTA: how many pixels of the 24-bit
# screenshots A and B (of the same size) differ by more than DELTA (in the
# mean of red, green and blue) inside the rectangle at X, Y, and how many
# outside it, corners counted from the picture's top left.
frames_differing() {
  local offset width height
  offset=$(od -An -tu4 -j 10 -N 4 "$1" | tr -d ' ')
  width=$(od -An -tu4 -j 18 -N 4 "$1" | tr -d ' ')
  height=$(od -An -td4 -j 22 -N 4 "$1" | tr -d ' ')
  local stride=$(((width * 3 + 3) / 4 * 4))
  paste -d ' ' <(tail -c +$((offset + 1)) "$1" | od -An -v -tu1 -w"$stride") \
    <(tail -c +$((offset + 1)) "$2" | od -An -v -tu1 -w"$stride") |
    awk -v x="$3" -v y="$4" -v w="$5" -v h="$6" -v d=$((3 * $7)) -v width="$width" -v stride="$stride" \
      -v rows="${height#-}" -v up=$((height > 0)) '
      { row = up ? rows - NR : NR - 1
        for (i = 0; i < width; i++) {
          a = 3 * i + 1; b = stride + a
          diff = ($a + $(a + 1) + $(a + 2)) - ($b + $(b + 1) + $(b + 2))
          if (diff > d || -diff > d) {
            if (i >= x && i < x + w && row >= y && row < y + h) inside++; else outside++
          }
        }
      }
      END { print inside + 0, outside + 0 }'
}

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  win="Quorvel area demo"
  cd "$3"
  export GAME_AUDIO_DRIVER=disk SDL_DISKAUDIOFILE="$3/out.raw" QV_DEMO_SOUNDS=1
  game_start "$demo" demo.out demo.err AR0100
  game_wait_log "Area demo: showing AR0100" demo.err "the demo did not show its area"
  game_wait_log "Area demo: party " demo.err "no party was formed"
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
  [ "$seen" = 1 ] || { echo "the selected party stands on no green rings in $frame"; cat demo.err; exit 1; }


  # A member already selected says nothing when clicked: the member below
  # is chosen first, then the keeper.
  for _ in $(seq 1 20); do
    grep -q "^Sound: MOGHSEL on channel" demo.err && break
    "$xclick" "$win" 258 445 || true
    "$xclick" "$win" 300 210 || true
    for _ in $(seq 1 20); do grep -q "^Sound: MOGHSEL on channel" demo.err && break; sleep 0.1; done
  done
  grep -q "^Sound: MOGHSEL on channel" demo.err || { echo "a click on the keeper played no selection line"; cat demo.err; exit 1; }
  chosen=0
  for n in 10 11 12 13 14 15 16 17 18 19; do
    frame=$(printf 'ScrnShot/qvorl%03d.bmp' "$n")
    demo_shot "$frame"
    if [ "$(ring_at "$frame" 300 220 0 250)" -ge 20 ] && [ "$(ring_at "$frame" 258 455 0 128)" -ge 20 ] &&
      [ "$(ring_at "$frame" 258 455 0 250)" -lt 5 ]; then
      chosen=1
      break
    fi
    sleep 0.5
  done
  [ "$chosen" = 1 ] || { echo "a click on the keeper did not select it alone in $frame"; cat demo.err; exit 1; }

  demo_key " " "Area demo: paused" 1 "the space bar did not pause the game"
  # The keeper's ring, with room for its pulse.
  box_left=250 box_top=180 box_width=100 box_height=80
  pulsed=0
  for n in 20 22 24 26 28; do
    first=$(printf 'ScrnShot/qvorl%03d.bmp' "$n")
    second=$(printf 'ScrnShot/qvorl%03d.bmp' $((n + 1)))
    demo_shot "$first"
    sleep 1
    demo_shot "$second"
    read -r inside outside < <(frames_differing "$first" "$second" $box_left $box_top $box_width $box_height 8)
    [ "$outside" -eq 0 ] || { echo "paused frames differ outside the keeper's marker: $outside pixels"; exit 1; }
    if [ "$inside" -gt 0 ]; then
      pulsed=1
      break
    fi
  done
  [ "$pulsed" = 1 ] || { echo "the keeper's marker did not pulse while paused"; cat demo.err; exit 1; }
  game_stop demo.err
  echo "area markers ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
