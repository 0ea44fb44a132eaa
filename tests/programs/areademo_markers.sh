#!/usr/bin/env bash
# The markers on the ground of the sample area AR0100: the party starts
# selected, so its members stand on rings of the selected green. A click of
# the second button on the keeper has it say its selection line (its
# animation's own, from the mixer's log of the sounds it starts); a click
# selects it alone, and the member in the room below, no longer selected,
# stands on the darker green of an own member. The wolf is kept from the
# party (its scripts are taken away), so that nobody moves.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The selected and own greens, as the game draws them at the default
# brightness.
ring_at() { bmp_near "$1" $(($2 - 24)) $(($3 - 16)) 48 32 "$4" "$5" 0 40; }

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


  # The second button on the keeper has it say its selection line.
  for _ in $(seq 1 20); do
    grep -q "^Sound: MOGHSEL on channel" demo.err && break
    "$xclick" "$win" --right 300 210 || true
    for _ in $(seq 1 20); do grep -q "^Sound: MOGHSEL on channel" demo.err && break; sleep 0.1; done
  done
  grep -q "^Sound: MOGHSEL on channel" demo.err || { echo "a click on the keeper played no selection line"; cat demo.err; exit 1; }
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
  [ "$chosen" = 1 ] || { echo "a click on the keeper did not select it alone in $frame"; cat demo.err; exit 1; }

  game_stop demo.err
  echo "area markers ok"
  exit 0
fi

quiet_wolf() {
  sed -i 's/"scripts": \["WOLFDEN", "QWOLFATK", /"scripts": ["", "", /' "$1/areas/AR0100.json"
  ! grep -q 'QWOLFATK' "$1/areas/AR0100.json" || { echo "the wolf keeps its scripts"; exit 1; }
}

game_setup "$1" "$2" $'Full Screen=0\nResolution=800' quiet_wolf
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
