#!/usr/bin/env bash
# A fight as a player has one in AR0100: a click on the wolf sends the party
# (the area's creatures, all selected) against it. Its members walk up and
# strike: each blow takes the hit points its line in the world's text names
# ("Hit by ... for N slashing damage"), and sounds a hit sound of the
# slashing family on a middle-sized beast, never the same variant twice
# running, from the sound files the sample data holds. The wolf dies, falls
# in its death sequence, and the game counts its death under its script
# name, once. In a copy of the sample data the wolf hunts no one (its scripts
# are taken away) and stands in the open ground of the party's room (from
# its den behind the wall only a path round through the door would reach
# it), so that the click finds it and the party's blades reach it. The wolf
# carries a ring in its pack: killed, it drops the ring into a ground pile
# at its feet.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

in_the_open() {
  sed -i 's/"scripts": \["WOLFDEN", "QWOLFATK", /"scripts": ["", "", /;
    s/"name": "Wolf_Alpha", "at": \[560, 226\], "destination": \[560, 226\]/"name": "Wolf_Alpha", "at": [450, 400], "destination": [450, 400]/' \
    "$1/areas/AR0100.json"
  grep -q '"name": "Wolf_Alpha", "at": \[450, 400\]' "$1/areas/AR0100.json" && ! grep -q 'QWOLFATK' "$1/areas/AR0100.json" ||
    { echo "the wolf was not moved into the open"; exit 1; }
  # The ring goes into the file the area names for the wolf.
  local wolf
  wolf=$(sed -n 's/.*"name": "Wolf_Alpha".*"file": "\([A-Z0-9_]*\)".*/\1/p' "$1/areas/AR0100.json")
  [ -n "$wolf" ] && [ -f "$1/creatures/$wolf.json" ] || { echo "the wolf's file is not named in AR0100"; exit 1; }
  sed -i 's/^{/{"items": [{"slot": 18, "item": "QRING", "flags": 1}], /' "$1/creatures/$wolf.json"
  grep -q '"item": "QRING"' "$1/creatures/$wolf.json" || { echo "the wolf was given no ring"; exit 1; }
}

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  xclick="$4"
  cd "$3"
  game_start "$demo" demo.out demo.err AR0100
  game_wait_log "Area demo: showing AR0100" demo.err "the demo did not show its area"
  game_wait_log "Area demo: party " demo.err "no party was formed"
  game_wait_log "Area demo: the world runs" demo.err "the area's clock never started"
  # The view starts at the area's corner, so the wolf's feet (450, 400) are
  # at the same point of the window; the click goes to its body above them.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Area demo: order " demo.err || [ "$SECONDS" -ge "$deadline" ]; do
    "$xclick" "Quorvel area demo" 450 386 || true
    log_within "Area demo: order " 1 5 demo.err && break
  done
  grep -q "Area demo: order " demo.err || { echo "the click on the wolf gave no order"; cat demo.err; exit 1; }
  game_wait_log "Area demo: Wolf hit sound H_SL_" demo.err "no blow struck the wolf with a hit sound"
  game_wait_log "Area demo: Wolf dies" demo.err "the wolf did not die"
  game_wait_log "Area demo: Wolf falls in its death sequence" demo.err "the wolf did not fall in its death sequence"
  game_wait_log "Area demo: SPRITE_IS_DEADWolf_Alpha counts 1" demo.err "the wolf's death was not counted"
  game_wait_log "Area demo: pile at [0-9]*,[0-9]* holds.* QRING" demo.err "the wolf's ring did not fall to the ground"
  demo_shot ScrnShot/qvorl000.bmp
  # A duration, not a wait: a second count of the death, checked below,
  # would come within it, and nothing is logged when none comes.
  sleep 2
  game_stop demo.err
  grep "Area demo: Wolf \|Area demo: text Wolf\|Area demo: SPRITE" demo.err | grep -v "Takes damage" | head -60
  # Each blow's line names the wolf, who struck it and for how much.
  blows=$(grep -c "Area demo: text Wolf: Hit by [A-Za-z ]* for [0-9]* slashing damage" demo.err || true)
  [ "$blows" -ge 1 ] || { echo "no blow on the wolf showed its line"; exit 1; }
  # Hit sounds of the wolf: the slashing family on a middle-sized beast, no
  # variant twice running, each a sound the data holds.
  sounds=$(grep -o "Area demo: Wolf hit sound [A-Z0-9_]*" demo.err | sed 's/.* //')
  [ "$(grep -vc '^H_SL_MM[1-3]$' <<< "$sounds" || true)" -eq 0 ] || { echo "a hit sound not of the family: $sounds"; exit 1; }
  [ "$(uniq <<< "$sounds" | wc -l)" -eq "$(wc -l <<< "$sounds")" ] || { echo "a variant twice running: $sounds"; exit 1; }
  for s in $sounds; do [ -s "override/$s.WAV" ] || { echo "the sample data has no sound $s"; exit 1; }; done
  # Each change of the last hit sound is a blow: one a blow.
  [ "$(wc -l <<< "$sounds")" -eq "$blows" ] || { echo "$blows blows but sounds $sounds"; exit 1; }
  # Each blow's sound comes as its hit points fall by the amount its line
  # names (less for the blow that leaves none), from the wolf's full hit
  # points before the first.
  falls=$(awk -v hp="$WOLF_HP" '/Area demo: Wolf hit points / { last = hp; hp = $NF }
    /Area demo: Wolf hit sound / { print last - hp, hp }' demo.err)
  amounts=$(grep -o "Area demo: text Wolf: Hit by [A-Za-z ]* for [0-9]*" demo.err | sed 's/.* //')
  while read -r fall left amount; do
    if [ "$left" -eq 0 ]; then [ "$fall" -le "$amount" ]; else [ "$fall" -ge "$amount" ] && [ "$fall" -le $((amount + 1)) ]; fi ||
      { echo "a blow of $amount took $fall hit points"; exit 1; }
  done < <(paste -d ' ' <(printf '%s\n' "$falls") <(printf '%s\n' "$amounts"))
  # The count is 1 and stays so.
  [ "$(grep -c "Area demo: SPRITE_IS_DEADWolf_Alpha counts" demo.err)" -eq 1 ] ||
    { echo "the wolf's death was counted more than once"; exit 1; }
  # The pile lies at the wolf's feet, a step from where it fell at most.
  pile=$(grep -o "Area demo: pile at [0-9]*,[0-9]* holds.* QRING" demo.err | head -1 | sed 's/.* at \([0-9]*,[0-9]*\) .*/\1/')
  fell=$(grep -o "Area demo: Wolf dies at [0-9]*,[0-9]*" demo.err | head -1 | sed 's/.* at //')
  IFS=, read -r px py <<< "$pile"
  IFS=, read -r fx fy <<< "$fell"
  [ $(( (px - fx) * (px - fx) + (py - fy) * (py - fy) )) -le $((32 * 32)) ] ||
    { echo "the ring lies at $pile, the wolf fell at $fell"; exit 1; }
  echo "area fight ok: $blows blows, sounds $(tr '\n' ' ' <<< "$sounds")"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800' in_the_open
file=$(sed -n 's/.*"name": "Wolf_Alpha".*"file": "\([A-Z0-9_]*\)".*/\1/p' "$2/data/areas/AR0100.json")
WOLF_HP=$(sed -n 's/.*"hitPoints": \([0-9]*\),.*/\1/p' "$2/data/creatures/$file.json")
[ -n "$WOLF_HP" ] || { echo "the wolf's hit points are not in its file $file"; exit 1; }
export WOLF_HP
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
