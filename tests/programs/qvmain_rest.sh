#!/usr/bin/env bash
# A rest in a running single-player game, as a player takes it: the party's
# only member uses AR0100's sign, whose script (in this test's copy of the
# sample data) strikes it with a bolt of 1 to 6 points of damage, and rests
# with the world screen's Rest key. Eight hours pass and the member heals:
# at the next rest it lies down with more hit points than at the first. The
# sign's script also moves the story on to chapter 2 with the first
# chapter's dream never shown, so that dream comes with the first rest, on
# the chapter screen, whatever the dice say; Enter ends it and the world
# screen comes back. The second rest brings no dream: the only one has been
# shown. The game ends cleanly on a terminate request. QV_TEST_SHOT, when
# set, names a folder that keeps the pictures.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

SIGN=(584 72)   # AR0100's sign at 500-540, 60-80 of the area, the view at its corner

# lying_down N: the hit points the member had at the Nth rest.
lying_down() { grep "Rest: member 0 lies down with" game.err | sed -n "${1}s/.* with \([0-9]*\) of .*/\1/p"; }

if [ "${1:-}" = "--inner" ]; then
  game_inner "$@"
  game_new_party
  # The world screen takes clicks once it has drawn the area.
  game_wait_drawn
  game_shot world.png
  # The member walks to the sign and uses it; the bolt strikes. (A second
  # use does nothing: the script acts once.) The click goes again only after
  # a walk's while without the bolt.
  # The member is the imported QVR2: the area names it as it is shown, the
  # creature lines by its script name.
  shown=$(sed -n 's/^Area [A-Z0-9]*: party member 0 \(.*\) stands at .*/\1/p' game.err | head -1)
  [ -n "$shown" ] || { echo "the log names no first member"; game_log; exit 1; }
  member=$QVR2_SCRIPT_NAME
  act_until "Creature $member: hurt from" 1 "the sign's bolt" 8 "${SIGN[@]}"
  game_shot_after "Creature $member: hurt from" hurt.png

  KEYS_PATIENCE=10 keys_until "Rest: 8 hours passed" 1 "the first rest" z
  first=$(lying_down 1)
  full=$(grep "Rest: member 0 lies down with" game.err | head -1 | sed -n 's/.* of \([0-9]*\) hit points.*/\1/p')
  if [ "${first:-0}" -le 0 ] || [ "$first" -ge "${full:-0}" ]; then
    echo "the member lay down with ${first:-no} of ${full:-no} hit points: the bolt did not hurt it"; game_log; exit 1
  fi
  game_wait_log "Chapter screen: shows DRMTXT1" game.err "the pending dream did not show"
  game_shot_after "Chapter screen: shows DRMTXT1" dream.png
  KEYS_PATIENCE=20 keys_until "Chapter screen: closed" 1 "the dream's end" Return
  echo "rested once from $first hit points and dreamt"

  KEYS_PATIENCE=10 keys_until "Rest: 8 hours passed" 2 "the second rest" z
  second=$(lying_down 2)
  [ "${second:-0}" -gt "$first" ] || { echo "the rest healed nothing: ${second:-no} hit points after $first"; game_log; exit 1; }
  game_shot_after "Rest: 8 hours passed" rested.png
  game_stop game.err
  # The rest puts up its dream in the same step that logs the hours passed,
  # so the log of the ended game holds every dream of the rests it told.
  [ "$(grep -c "Chapter screen: shows" game.err)" -eq 1 ] || { echo "a dream came again"; game_log; exit 1; }
  [ -n "${QV_TEST_SHOT:-}" ] && cp game.err "$QV_TEST_SHOT/"
  echo "rest ok: $first, then $second hit points"
  exit 0
fi

# The sign's script hurts the member who uses it, by less than its hit
# points, and moves the story on, once; the member then rests undisturbed:
# the area's wolf is not there and no rest encounter comes.
hurt_and_alone() {
  sed -i -e '/"name": "Wolf_Alpha"/,/},$/d' \
    -e 's/"enabled": 1, "dayChance": 5, "nightChance": 20/"enabled": 0, "dayChance": 0, "nightChance": 0/' \
    "$1/areas/AR0100.json"
  ! grep -q "Wolf_Alpha" "$1/areas/AR0100.json" || { echo "the wolf was not taken out"; exit 1; }
  grep -q '"enabled": 0, "dayChance": 0' "$1/areas/AR0100.json" || { echo "the rest encounter stays"; exit 1; }
  grep -q '"script": "STORYRUN"' "$1/areas/AR0100.json" || { echo "the sign has another script"; exit 1; }
  cat > "$1/scripts/STORYRUN.src" <<'SCRIPT'
IF
    Clicked([COMPANION])
    VariableEquals("Hurt","MYAREA",0)
THEN
    RESPONSE #100
        SetVariable("Hurt","MYAREA",1)
        SetVariable("CHAPTER","GLOBAL",2)
        CastOn("QLIGHTB",PartySlotOne,1)
END
SCRIPT
}

game_setup "$1" "$2" $'Full Screen=0\nResolution=800' hurt_and_alone
game_xvfb bash "$0" --inner "$1/QvMain" "$work" "$1/tests/qv_xclick"
