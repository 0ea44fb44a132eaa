#!/usr/bin/env bash
# A gory death at the fullest gore setting ("Vessik Type" 100, "Tovani
# Range" 1), as a player sees it: in the sample area AR0100 the area demo's X
# deals Brannoc (the sample creature at 340,440, a figure that bursts into
# chunks) a crushing blow a hundred hit points past his last. His body bursts
# and a fountain of blood rises from where he stood; the player pauses at
# once, and the frames drawn show its red drops hanging above his place,
# where before his own figure showed little of that red. Played on, the
# drops fall, splash and are gone.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# blood_pixels FILE: how many pixels round Brannoc's place in the 24-bit
# screenshot FILE are of the drops' red at any of its lights: red at least
# 60, green between a fifth and a half of it, and no blue at all (the
# chunks of his body are of another red, which has some blue).
blood_pixels() {
  bmp_pixels "$1" "$AROUND_X" "$AROUND_Y" "$AROUND_W" "$AROUND_H" 'r >= 60 && 2 * g < r && 5 * g > r && b == 0'
}

# The fountain's part of the picture round Brannoc's place at 340,440 (the
# view starts at the area's corner, so area and frame points agree): up to
# the height of his body and a little below his feet, where drops splash.
AROUND_X=220
AROUND_Y=340
AROUND_W=240
AROUND_H=130

# blood_flies: in a new area demo, Brannoc drawn, the blow dealt and the
# demo paused, whether the frames drawn while the fountain hangs show its red.
blood_flies() {
  demo_start_in AR0100
  demo_brannoc_shot
  blood_before=$(blood_pixels "$before")

  # The blow, and a few updates later (each key is taken by an update) the
  # pause a player gives to look: the drops hang in the air. The fountain
  # lasts under a second of play, and a busy machine drew no frame in it.
  "$xclick" "Quorvel area demo" --keys X P P space || { echo "FAIL: no demo window"; game_log demo.err; exit 1; }
  game_wait_log "Area demo: Brannoc takes a crushing blow" demo.err "X dealt Brannoc no blow"
  game_wait_log "Area demo: Brannoc dies at" demo.err "the blow did not kill Brannoc"
  game_wait_log "Area demo: chunk at" demo.err "Brannoc's body did not burst"
  game_wait_log "Area demo: Brannoc blood fountains 1" demo.err "no fountain of blood rose"
  game_wait_log "Area demo: paused" demo.err "the space bar did not pause the demo"
  if awk '/Area demo: Brannoc blood fountains 0/ { landed = 1 } /Area demo: paused/ { exit !landed }' demo.err; then
    after="(none: the drops had all landed when the pause came)"
    counted=0
    return 1
  fi
  game_wait_frame "Area demo: paused" demo.err
  demo_shots_reach blood_pixels $((blood_before + 40))
}

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  # A busy machine may take the pause only after the drops have all landed:
  # the blow is dealt again in a new demo, three times at most.
  for attempt in 1 2 3; do
    blood_flies && break
    if [ "$attempt" -eq 3 ]; then
      echo "FAIL: round Brannoc's place $after shows $counted pixels of the blood's red, $blood_before before"
      game_log demo.err
      exit 1
    fi
    echo "no red in frame $after, taken while the drops flew: the blow again"
    game_stop demo.err
    rm -f ScrnShot/*.bmp
  done
  # Play again, and the drops fall, splash and are gone.
  demo_key space "Area demo: running" 1 "the space bar did not resume the demo"
  game_wait_log "Area demo: Brannoc blood fountains 0" demo.err "the fountain's drops never all landed"
  game_stop demo.err
  echo "area blood ok ($blood_before red pixels before, $counted while it flew)"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800\n\n[Game Options]\nVessik Type=100\nTovani Range=1'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
