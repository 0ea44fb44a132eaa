#!/usr/bin/env bash
# The expansion's start as a new player takes it, on the sample data under a
# virtual display: New Game, "The Sunken Marches" in the new-game pop-up and
# its Done ask whether the party is the ready-made one; "Use the Ready
# Party" hosts the game with the sample's ready party, the files QVR2 to
# QVR5 in the order of their numbers: the fighter Tavik, who leads it, the
# priest Perrin, the mage Hesper and the thief Fenn. The party screen's Done
# starts it in the expansion's start area AR0700, Tavik at the start point
# the sample rules give it (STARTARE.2DA), the others beside him. The world
# screen shows the four in that order, each with his or her own face in the
# portrait column and no fifth; the game then ends cleanly on a terminate
# request.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The party as the game orders it, each member's name and the small
# portrait its file names.
MEMBERS=(Tavik Perrin Hesper Fenn)
PORTRAITS=(HMF_S HMC2_S HFW2_S HaMT_S)
# At 800 x 600 the world screen's portraits (panel 26 at 736, 0) are buttons
# of 54 by 58 pixels, 62 apart from (741, 8).
PORTRAIT_X=741
PORTRAIT_Y=8

# portrait_distance PICTURE SLOT FACE: how far the portrait button SLOT of
# the window in PICTURE is from the middle of the built portrait FACE (the
# least root mean square difference, 0 to 1, wherever the face's middle
# stands in the button; 1 when they are too far apart to be measured), the
# frames and bars drawn over its edges left out.
portrait_distance() {
  local info wx wy
  info=$(xwininfo -name Quorvel)
  wx=$(awk '/Absolute upper-left X/ { print $4 }' <<< "$info")
  wy=$(awk '/Absolute upper-left Y/ { print $4 }' <<< "$info")
  convert "$1" -crop "54x58+$((wx + PORTRAIT_X))+$((wy + PORTRAIT_Y + $2 * 62))" +repage button.png
  convert "override/$3.BMP" -crop 30x40+4+10 +repage face.png
  # compare answers 1 for pictures that differ at all, and only that they
  # are "too dissimilar", with no measure, for one far from the other.
  local measure
  measure=$({ compare -metric RMSE -subimage-search button.png face.png null: 2>&1 || true; } |
    sed -n 's/.*(\([0-9.e-]*\)).*/\1/p' | head -1)
  echo "${measure:-1}"
}

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_ready_party
  grep -q "Connection screen: the ready party is there" game.err ||
    { echo "FAIL: the ready-made character was not found"; game_log; exit 1; }
  grep -q "Connection screen: the expansion's start with the ready party" game.err ||
    { echo "FAIL: the start was not the ready party's"; game_log; exit 1; }
  grep -q "Area AR0700: party member 0 Tavik stands at 760, 400" game.err ||
    { echo "FAIL: Tavik stands elsewhere: $(grep "party member 0 Tavik" game.err)"; exit 1; }
  party=$(sed -n 's/^Area AR0700: party member \([0-9]*\) \(.*\) stands at .*/\1 \2/p' game.err)
  expected=$(for n in "${!MEMBERS[@]}"; do echo "$n ${MEMBERS[n]}"; done)
  [ "$party" = "$expected" ] || { echo "FAIL: the party that came into AR0700:"; echo "$party"; exit 1; }
  game_shot_after "World screen: a frame of AR0700 is drawn" start.png
  # Each button shows its own member's face, and nobody else's comes near.
  for slot in "${!MEMBERS[@]}"; do
    own=$(portrait_distance start.png "$slot" "${PORTRAITS[slot]}")
    echo "portrait $slot, ${MEMBERS[slot]}: ${PORTRAITS[slot]} at $own"
    awk -v d="$own" 'BEGIN { exit !(d < 0.05) }' ||
      { echo "FAIL: portrait $slot does not show ${PORTRAITS[slot]}: $own"; exit 1; }
    for other in "${!PORTRAITS[@]}"; do
      [ "$other" -ne "$slot" ] || continue
      far=$(portrait_distance start.png "$slot" "${PORTRAITS[other]}")
      awk -v d="$far" 'BEGIN { exit !(d > 0.1) }' ||
        { echo "FAIL: portrait $slot looks like ${PORTRAITS[other]} as well: $far"; exit 1; }
    done
  done
  # The fifth button shows no face of the party's.
  for face in "${PORTRAITS[@]}"; do
    far=$(portrait_distance start.png 4 "$face")
    awk -v d="$far" 'BEGIN { exit !(d > 0.1) }' || { echo "FAIL: the fifth portrait shows $face: $far"; exit 1; }
  done
  echo "the Sunken Marches began in AR0700 with ${MEMBERS[*]}"
  game_stop game.err
  echo "ready party ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
