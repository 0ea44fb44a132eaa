#!/usr/bin/env bash
# What a fight sounds like, from the mixer's own log of every sound it
# starts with its channel (QV_DEMO_SOUNDS), under SDL's "disk" audio output.
# Sir Corvin, clicked alone out of the party, goes against the wolf in its
# den in AR0100, as the sample data has it, and the wolf bites back (with
# the whole party sent, Brannoc's fists may take the only place beside the
# wolf, and the fight then lasts minutes). The swings of the blows sound on
# channel 3; the wolf, a bear to look at, cries out with
# the cries of pain of its animation on channel 14 when a blow wounds it,
# though it is biting then, and dies with its death and fall sounds there
# too; a member standing idle fidgets on channel 13. A wound that comes as
# the wolf takes up a new action (its first, when the blow finds it idle)
# makes no cry: every action starts from the ready stance, which cuts the
# hurt short before its cry's frame. A fight in which every wound came so,
# the wolf felled by its second, is played again. Then Corvin takes a
# blow that leaves him a fifth of his hit points: he cries out and says
# once that he is badly wounded, on his own voice channel.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# bear_cry_of WHO: whether the log holds a bear's cry of pain that follows a
# wound of WHO: the party's watchdog wears the wolf's bear as well, so a cry
# counts as WHO's when the last bear hurt before it is WHO.
bear_cry_of() {
  awk -v who="$1:" '/^Creature (Wolf_Alpha|Watchdog): hurt from/ { last = $2 }
    /^Sound: MBERDM[12] on channel 14$/ && last == who { found = 1 }
    END { exit !found }' demo.err
}

# heard_past MARK NAMES WHAT: waits for one of the sounds NAMES on channel
# 14 past the log's line MARK.
heard_past() {
  local deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until tail -n +$(($1 + 1)) demo.err | grep -c "^Sound: \($2\) on channel 14$" > /dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $3"; game_log demo.err; exit 1; }
    sleep 0.1
  done
}

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  tries=5
  for try in $(seq 1 "$tries"); do
    demo_sounds_start_in AR0100
    demo_heard 'MBERFID\|MOGHFID' 13 "no idle creature fidgeted"
    # A click on Corvin (his feet at 260,460) selects him alone.
    pressed=$(grep -c "Input: button 0 released" demo.err || true)
    "$xclick" "Quorvel area demo" 260 440 || true
    log_within "Input: button 0 released" $((pressed + 1)) 30 demo.err || { echo "FAIL: the click on Corvin was not taken"; game_log demo.err; exit 1; }
    # Without the panels the view fills the window from the area's corner;
    # the click goes to the wolf's body above its feet.
    deadline=$((SECONDS + ${GAME_WAIT:-300}))
    until grep -q "Area demo: order " demo.err || [ "$SECONDS" -ge "$deadline" ]; do
      "$xclick" "Quorvel area demo" "${WOLF_DEN[0]}" $((WOLF_DEN[1] - WOLF_MIDDLE)) || true
      log_within "Area demo: order " 1 5 demo.err && break
    done
    grep -q "Area demo: order " demo.err || { echo "FAIL: the click on the wolf gave no order"; game_log demo.err; exit 1; }
    game_wait_log "Area demo: text Sir Corvin: Attacks Antlion" demo.err "Corvin did not go for the wolf"
    demo_heard 'SW_[A-Z0-9]*\|MBERAT[1-5]\|MOGHAT[14]' 3 "no swing was heard"
    game_wait_log "Area demo: Antlion dies" demo.err "the wolf did not die"
    # No blow takes the wolf's twenty hit points at once, so one wounded it
    # before it fell.
    bear_cry_of Wolf_Alpha && break
    grep "^Creature Wolf_Alpha: hurt\|^Sound: MBER\(BC\|DM\)" demo.err
    demo_lost "$try" "$tries" "the wolf fell with no cry of pain after any of its wounds"
  done
  demo_took "$try" "the wolf's cry of pain"
  fell=$(grep -n -m1 "^Creature Wolf_Alpha: dies" demo.err | cut -d: -f1)
  heard_past "$fell" MBERDTH "the wolf's death was not heard"
  heard_past "$fell" MBERFAL "the wolf's fall was not heard"
  # Corvin speaks on the voice channel of his place in the party, 7 to 12.
  demo_key H "Area demo: Sir Corvin takes a blow" 1 "Corvin took no blow"
  demo_heard CORVHRT '\([7-9]\|1[0-2]\)' "Corvin did not cry out"
  demo_heard CORVWND '\([7-9]\|1[0-2]\)' "Corvin did not say he is badly wounded"
  demo_shot ScrnShot/qvorl000.bmp
  game_stop demo.err
  grep "^Sound: " demo.err | sort | uniq -c
  attackers=$(grep -o "Area demo: text [A-Za-z ]*: Attacks Antlion" demo.err | sort -u)
  [ "$attackers" = "Area demo: text Sir Corvin: Attacks Antlion" ] ||
    { echo "FAIL: the click on Corvin did not select him alone: $attackers"; grep "walk to" demo.err; exit 1; }
  [ "$(grep -c "^Sound: CORVWND on channel" demo.err)" -eq 1 ] ||
    { echo "FAIL: the badly-wounded line was heard more than once"; exit 1; }
  # Nothing but the creatures' own sounds and the game's plays on the
  # channels of swings and bodies: the swings, the wolf's cries, its death
  # and fall, and each blow's sound on what it struck.
  others=$(grep -o "^Sound: [A-Z0-9_]* on channel \(3\|14\)$" demo.err |
    grep -v "Sound: \(SW_[A-Z0-9]*\|MBERAT[1-5]\|MOGHAT[14]\|MBERDM[12]\|MBERDTH\|MBERFAL\|H_\(BL\|PC\|ML\|SL\)_\(CL\|LR\|CH\|PT\|BN\|MS\|MM\|ML\)[1-5]\) " || true)
  [ -z "$others" ] || { echo "FAIL: other sounds on the swing and body channels: $others"; exit 1; }
  [ -s out.raw ] || { echo "FAIL: the disk output holds nothing"; exit 1; }
  echo "area sounds ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
