#!/usr/bin/env bash
# A damaged item in AR0100 as a player meets it: the knight Corvin holds a
# sword whose file says it has 65535 equipping features where it holds only
# the two of its ability (a crushing blow and a poison, both for whom the
# blade strikes). Read at its word, the file would make both the knight's
# own while he holds it, and he would take damage standing still. The file
# is refused with a line naming it, the knight takes no damage, and the demo
# plays on and ends cleanly. The sick Brannoc beside him, whose own poison
# takes a hit point a second, is the clock: the knight is watched until
# Brannoc has lost ten.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# Corvin's sword, in the test's own copy of the sources: its ability's
# strike hurts, so that features taken for equipping ones would hurt him.
ITEM=QSWORD
# The name the demo gives the knight (QKNIGHT, script name Corvin).
KNIGHT="Sir Corvin"
hurting_sword() {
  sed -i 's/"attackPercentages": \[40, 30, 30\]}/"attackPercentages": [40, 30, 30],\
   "features": [{"opcode": 12, "target": 2, "timing": 1, "parameter1": 1, "parameter2": 0},\
                {"opcode": 25, "target": 2, "timing": 0, "duration": 14, "parameter1": 1, "parameter2": 0}]}/' \
    "$1/items/$ITEM.json"
  grep -q '"opcode": 25' "$1/items/$ITEM.json" || { echo "FAIL: the sword was given no features"; exit 1; }
  grep -q "\"item\": \"$ITEM\"" "$1/creatures/QKNIGHT.json" || { echo "FAIL: Corvin holds no $ITEM"; exit 1; }
}

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_start_in AR0100
  game_wait_log "Area demo: the world runs" demo.err "the area's clock never started"
  game_wait_log "$ITEM.*equipping features.*refused" demo.err "the damaged sword was not refused"
  # Ten hit points of Brannoc's poison: ten seconds of play at least.
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until [ "$(grep -c "Area demo: Brannoc hit points" demo.err || true)" -ge 10 ]; do
    kill -0 "$game_pid" 2>/dev/null || { echo "FAIL: the demo ended while the knight was watched"; game_log demo.err; exit 1; }
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: Brannoc's poison took nothing"; game_log demo.err; exit 1; }
    sleep 0.1
  done
  game_stop demo.err
  grep "$ITEM\|Area demo: $KNIGHT\|Area demo: text $KNIGHT\|Creature Corvin: hurt" demo.err | head -20 || true
  # The demo names the knight by his name, his lines of the creature log by
  # his script name; he is watched, so a wound would have shown.
  grep -q "Area demo: $KNIGHT draws weapon" demo.err || { echo "FAIL: the demo never named $KNIGHT"; game_log demo.err; exit 1; }
  # His hit points never moved, and no line told of a wound.
  if grep -q "Area demo: $KNIGHT hit points\|Area demo: text $KNIGHT: .*damage\|Creature Corvin: hurt" demo.err; then
    echo "FAIL: the knight took damage from the sword's features"
    grep "Area demo: $KNIGHT\|Creature Corvin" demo.err
    exit 1
  fi
  # The refusal names the file, says what was wrong, and comes once.
  refusals=$(grep -c "$ITEM.*65535 equipping features.*past the end.*refused" demo.err || true)
  [ "$refusals" -eq 1 ] || { echo "FAIL: the sword's refusal came $refusals times"; grep "$ITEM" demo.err; exit 1; }
  echo "area damaged item ok: $(grep -c "Area demo: Brannoc hit points" demo.err) hit points of Brannoc's poison, none of Corvin's"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800' hurting_sword
# The builder writes only whole files: the damage is a byte edit of the
# test's own copy. The header's count of equipping features is the word at
# 0x70.
file="$work/override/$ITEM.ITM"
[ "$(od -An -tu2 -j 112 -N 2 "$file" | tr -d ' ')" = 0 ] || { echo "FAIL: $ITEM has equipping features already"; exit 1; }
printf '\377\377' | dd of="$file" bs=1 seek=112 conv=notrunc status=none
[ "$(od -An -tu2 -j 112 -N 2 "$file" | tr -d ' ')" = 65535 ] || { echo "FAIL: the count of $ITEM was not damaged"; exit 1; }
game_xvfb bash "$0" --inner "$1/areademo" "$work"
