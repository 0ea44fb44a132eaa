#!/usr/bin/env bash
# A fight as a player has one in AR0100: a click on the wolf sends the party
# (the area's creatures, all selected) against it. Its members walk up and
# strike: each blow takes the hit points its line in the world's text names
# ("Hit by ... for N slashing damage"), and sounds a hit sound of the
# slashing family on a middle-sized beast, never the same variant twice
# running, from the sound files the sample data holds. The wolf dies, falls
# in its death sequence, and the game counts its death under its script
# name, once. The wolf stands in its den in the party's room, as the sample
# data has it, and bites back whoever strikes it; the members from the yard
# below come round through the door. It carries a ring in its pack: killed,
# it drops the ring into a ground pile at its feet. The world screen's panels stand round the view, and a member
# takes the ring as a player has one take it: a click on the pile sends a
# member there and opens the container panel on it, and a click on the
# ring's slot there moves it into the member's backpack, which then holds
# it while the pile no longer does.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# The area's view in the window, and the container panel's first slot below
# it (control 0; its slots lie 42 pixels apart).
VIEW_X=64
SLOT=(91 537)

# take_the_ring: a click on the pile sends a member there and opens the
# container panel on it; a click on the ring's slot moves it into the
# member's backpack, through the panel's own move. The member's slot then
# holds the ring and the pile no longer does.
take_the_ring() {
  local line at items index=0 item deadline px py taker
  line=$(grep -o "Area demo: pile at [0-9]*,[0-9]* holds.* QRING" demo.err | tail -n 1)
  at=$(sed 's/.* at \([0-9]*,[0-9]*\) .*/\1/' <<< "$line")
  items=$(sed 's/.* holds //' <<< "$line")
  IFS=, read -r px py <<< "$at"
  for item in $items; do [ "$item" = QRING ] && break; index=$((index + 1)); done
  [ "$index" -lt 6 ] || { echo "FAIL: the ring lies past the panel's first row: $items"; exit 1; }
  # The walk there takes a while: the click goes again only after it.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Container panel: opened on container" demo.err; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the click on the pile opened no panel"; game_log demo.err; exit 1; }
    "$xclick" "Quorvel area demo" $((VIEW_X + px)) "$py" || true
    log_within "Container panel: opened on container" 1 10 demo.err && break
  done
  grep -q "Container panel: opened on container [0-9]*, kind [0-9]*, with $(wc -w <<< "$items") items" demo.err ||
    { echo "FAIL: the panel did not open on the pile of $items"; grep "Container panel" demo.err; exit 1; }
  until grep -q "Container panel: QRING into the backpack" demo.err; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the click on the ring's slot did not take it"; game_log demo.err; exit 1; }
    "$xclick" "Quorvel area demo" $((SLOT[0] + 42 * index)) "${SLOT[1]}" || true
    log_within "Container panel: QRING into the backpack" 1 5 demo.err && break
  done
  game_wait_log "Area demo: [A-Za-z_ ]* backpack slot [0-9]* now holds QRING" demo.err "no member's backpack took the ring"
  taker=$(grep -o "Area demo: [A-Za-z_ ]* backpack slot [0-9]* now holds QRING" demo.err | head -1 |
    sed 's/Area demo: \(.*\) backpack slot.*/\1/')
  [ "$taker" != Antlion ] || { echo "FAIL: the ring went back to the wolf"; exit 1; }
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep "Area demo: pile at $px,$py holds" demo.err | tail -n 1 | grep -vq " QRING"; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: the ring stays in the pile"; grep "Area demo: pile" demo.err; exit 1; }
    sleep 0.1
  done
  grep "Container panel: \|Area demo: pile \|now holds QRING" demo.err
  echo "$taker took the ring from the pile at $px,$py"
}

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  # The world screen's panels stand round the view, as in play: the pile
  # opens in the container panel below it.
  demo_panels_start_in AR0100
  game_wait_log "Area demo: party " demo.err "no party was formed"
  game_wait_log "Area demo: the world runs" demo.err "the area's clock never started"
  # At 800 x 600 the view starts at (64, 0) in the window and shows the
  # area from its corner, so the wolf's feet in its den are at
  # (VIEW_X + WOLF_DEN[0], WOLF_DEN[1]); the click goes to its body above
  # them.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Area demo: order " demo.err || [ "$SECONDS" -ge "$deadline" ]; do
    "$xclick" "Quorvel area demo" $((VIEW_X + WOLF_DEN[0])) $((WOLF_DEN[1] - WOLF_MIDDLE)) || true
    log_within "Area demo: order " 1 5 demo.err && break
  done
  grep -q "Area demo: order " demo.err || { echo "FAIL: the click on the wolf gave no order"; game_log demo.err; exit 1; }
  game_wait_log "Area demo: Antlion hit sound H_SL_" demo.err "no blow struck the wolf with a hit sound"
  game_wait_log "Area demo: Antlion dies" demo.err "the wolf did not die"
  game_wait_log "Area demo: Antlion falls in its death sequence" demo.err "the wolf did not fall in its death sequence"
  game_wait_log "Area demo: SPRITE_IS_DEADWolf_Alpha counts 1" demo.err "the wolf's death was not counted"
  game_wait_log "Area demo: pile at [0-9]*,[0-9]* holds.* QRING" demo.err "the wolf's ring did not fall to the ground"
  demo_shot ScrnShot/qvorl000.bmp
  take_the_ring
  # A duration, not a wait: a second count of the death, checked below,
  # would come within it, and nothing is logged when none comes.
  sleep 2
  game_stop demo.err
  grep "Area demo: Antlion \|Area demo: text Antlion\|Area demo: SPRITE" demo.err | grep -v "Takes damage" | head -60
  # Each blow's line names the wolf, who struck it and for how much.
  blows=$(grep -c "Area demo: text Antlion: Hit by [A-Za-z ]* for [0-9]* slashing damage" demo.err || true)
  [ "$blows" -ge 1 ] || { echo "FAIL: no blow on the wolf showed its line"; exit 1; }
  # Hit sounds of the wolf: the slashing family on a middle-sized beast, no
  # variant twice running, each a sound the data holds.
  sounds=$(grep -o "Area demo: Antlion hit sound [A-Z0-9_]*" demo.err | sed 's/.* //')
  [ "$(grep -vc '^H_SL_MM[1-3]$' <<< "$sounds" || true)" -eq 0 ] || { echo "FAIL: a hit sound not of the family: $sounds"; exit 1; }
  [ "$(uniq <<< "$sounds" | wc -l)" -eq "$(wc -l <<< "$sounds")" ] || { echo "FAIL: a variant twice running: $sounds"; exit 1; }
  for s in $sounds; do [ -s "override/$s.WAV" ] || { echo "FAIL: the sample data has no sound $s"; exit 1; }; done
  # Each change of the last hit sound is a blow; blows that land in one
  # frame (two members striking together) change it once, so there are no
  # more changes than blows.
  [ "$(wc -l <<< "$sounds")" -le "$blows" ] || { echo "FAIL: $blows blows but sounds $sounds"; exit 1; }
  # Each blow's sound comes as its hit points fall by the amount its line
  # names (less for the blow that leaves none), from the wolf's full hit
  # points before the first.
  falls=$(awk -v hp="$WOLF_HP" '/Area demo: Antlion hit points / { last = hp; hp = $NF }
    /Area demo: Antlion hit sound / { print last - hp, hp }' demo.err)
  amounts=$(grep -o "Area demo: text Antlion: Hit by [A-Za-z ]* for [0-9]*" demo.err | sed 's/.* //')
  while read -r fall left amount; do
    if [ "$left" -eq 0 ]; then [ "$fall" -le "$amount" ]; else [ "$fall" -ge "$amount" ] && [ "$fall" -le $((amount + 1)) ]; fi ||
      { echo "FAIL: a blow of $amount took $fall hit points"; exit 1; }
  done < <(paste -d ' ' <(printf '%s\n' "$falls") <(printf '%s\n' "$amounts"))
  # The count is 1 and stays so.
  [ "$(grep -c "Area demo: SPRITE_IS_DEADWolf_Alpha counts" demo.err)" -eq 1 ] ||
    { echo "FAIL: the wolf's death was counted more than once"; exit 1; }
  # The pile lies at the wolf's feet, a step from where it fell at most.
  pile=$(grep -o "Area demo: pile at [0-9]*,[0-9]* holds.* QRING" demo.err | head -1 | sed 's/.* at \([0-9]*,[0-9]*\) .*/\1/')
  fell=$(grep -o "Area demo: Antlion dies at [0-9]*,[0-9]*" demo.err | head -1 | sed 's/.* at //')
  IFS=, read -r px py <<< "$pile"
  IFS=, read -r fx fy <<< "$fell"
  [ $(( (px - fx) * (px - fx) + (py - fy) * (py - fy) )) -le $((32 * 32)) ] ||
    { echo "FAIL: the ring lies at $pile, the wolf fell at $fell"; exit 1; }
  echo "area fight ok: $blows blows, sounds $(tr '\n' ' ' <<< "$sounds")"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
# The file the area names for the wolf gives its hit points and carries the
# ring it drops.
file=$(sed -n 's/.*"name": "Wolf_Alpha".*"file": "\([A-Z0-9_]*\)".*/\1/p' "$2/data/areas/AR0100.json")
[ -n "$file" ] && [ -f "$2/data/creatures/$file.json" ] || { echo "FAIL: the wolf's file is not named in AR0100"; exit 1; }
grep -q '"item": "QRING"' "$2/data/creatures/$file.json" || { echo "FAIL: the wolf carries no ring"; exit 1; }
WOLF_HP=$(sed -n 's/.*"hitPoints": \([0-9]*\),.*/\1/p' "$2/data/creatures/$file.json")
[ -n "$WOLF_HP" ] || { echo "FAIL: the wolf's hit points are not in its file $file"; exit 1; }
export WOLF_HP
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
