#!/usr/bin/env bash
# A gory death at the fullest gore setting ("Vessik Type" 100, "Tovani
# Range" 1), as a player sees it: in the sample area AR0100 the area demo's X
# deals Brannoc (the sample creature at 340,440, a figure that bursts into
# chunks) a crushing blow a hundred hit points past his last. His body bursts
# and a fountain of blood rises from where he stood: the first frames drawn
# after it starts show its red drops above his place, where before his own
# figure showed little of that red. The drops fall, splash and are gone. The
# wolf is kept from the party (its scripts are taken away), so that nobody
# moves.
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

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  demo_start_in AR0100
  # A creature is drawn once the party has seen it: frames are written
  # until one shows Brannoc where the floor of his tile would be.
  drawn=0
  n=0
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  while [ "$drawn" = 0 ] && [ "$SECONDS" -lt "$deadline" ]; do
    before=$(printf 'ScrnShot/qvorl%03d.bmp' "$n")
    demo_shot "$before"
    n=$((n + 1))
    if [ "$(bmp_differing "$before" 328 400 24 36 392 400 20)" -ge 160 ]; then drawn=1; else sleep 0.5; fi
  done
  [ "$drawn" = 1 ] || { echo "Brannoc was not drawn at 340,440 in $before"; game_log demo.err; exit 1; }
  blood_before=$(blood_pixels "$before")

  demo_key X "Area demo: Brannoc takes a crushing blow" 1 "X dealt Brannoc no blow"
  game_wait_log "Area demo: Brannoc dies at" demo.err "the blow did not kill Brannoc"
  game_wait_log "Area demo: chunk at" demo.err "Brannoc's body did not burst"
  game_wait_log "Area demo: Brannoc blood fountains 1" demo.err "no fountain of blood rose"
  # The first frames drawn while it is up.
  game_wait_frame "Area demo: Brannoc blood fountains 1" demo.err
  bloody=0
  first=$(find ScrnShot -name 'qvorl*.bmp' | wc -l)
  for n in 0 1 2; do
    after=$(printf 'ScrnShot/qvorl%03d.bmp' $((first + n)))
    demo_shot "$after"
    blood_after=$(blood_pixels "$after")
    if [ "$blood_after" -ge $((blood_before + 40)) ]; then bloody=1; break; fi
  done
  # QV_TEST_SHOT names a folder for the pictures, for a developer who runs
  # the test by hand.
  [ -z "${QV_TEST_SHOT:-}" ] || { mkdir -p "$QV_TEST_SHOT" && cp ScrnShot/*.bmp "$QV_TEST_SHOT/"; }
  if [ "$bloody" != 1 ]; then
    echo "round Brannoc's place $after shows $blood_after pixels of the blood's red, $blood_before before"
    game_log demo.err
    exit 1
  fi
  game_wait_log "Area demo: Brannoc blood fountains 0" demo.err "the fountain's drops never all landed"
  game_stop demo.err
  echo "area blood ok ($blood_before red pixels before, $blood_after while it flew)"
  exit 0
fi

quiet_wolf() {
  sed -i 's/"scripts": \["WOLFDEN", "QWOLFATK", /"scripts": ["", "", /' "$1/areas/AR0100.json"
  ! grep -q 'QWOLFATK' "$1/areas/AR0100.json" || { echo "the wolf keeps its scripts"; exit 1; }
}

game_setup "$1" "$2" $'Full Screen=0\nResolution=800\n\n[Game Options]\nVessik Type=100\nTovani Range=1' quiet_wolf
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
