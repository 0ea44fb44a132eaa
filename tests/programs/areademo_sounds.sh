#!/usr/bin/env bash
# What a fight sounds like, from the mixer's own log of every sound it
# starts with its channel (QV_DEMO_SOUNDS), under SDL's "disk" audio output.
# As in the fight test the party goes against the wolf in the open ground of
# AR0100 (its scripts are taken away, so it does not strike back). The
# swings of the party's blows sound on channel 3; the wolf, a bear to look
# at, cries out with the cries of pain of its animation on channel 14 and
# dies with its death and fall sounds there too; a member standing idle
# fidgets on channel 13. Then Corvin takes a blow that leaves him a fifth of
# his hit points: he cries out and says once that he is badly wounded, on
# his own voice channel.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo_inner "$@"
  demo_sounds_start_in AR0100
  demo_heard 'MBERFID\|MOGHFID' 13 "no idle creature fidgeted"
  deadline=$((SECONDS + ${GAME_WAIT:-300}))
  until grep -q "Area demo: order " demo.err || [ "$SECONDS" -ge "$deadline" ]; do
    "$xclick" "Quorvel area demo" 450 386 || true
    log_within "Area demo: order " 1 5 demo.err && break
  done
  grep -q "Area demo: order " demo.err || { echo "the click on the wolf gave no order"; game_log demo.err; exit 1; }
  demo_heard 'SW_[A-Z0-9]*\|MBERAT[1-5]\|MOGHAT[14]' 3 "no swing was heard"
  demo_heard 'MBERDM[12]' 14 "the wolf never cried out when hit"
  game_wait_log "Area demo: Wolf dies" demo.err "the wolf did not die"
  demo_heard MBERDTH 14 "the wolf's death was not heard"
  demo_heard MBERFAL 14 "the wolf's fall was not heard"
  # Corvin speaks on the voice channel of his place in the party, 7 to 12.
  demo_key H "Area demo: Sir Corvin takes a blow" 1 "Corvin took no blow"
  demo_heard CORVHRT '\([7-9]\|1[0-2]\)' "Corvin did not cry out"
  demo_heard CORVWND '\([7-9]\|1[0-2]\)' "Corvin did not say he is badly wounded"
  demo_shot ScrnShot/qvorl000.bmp
  game_stop demo.err
  grep "^Sound: " demo.err | sort | uniq -c
  [ "$(grep -c "^Sound: CORVWND on channel" demo.err)" -eq 1 ] ||
    { echo "the badly-wounded line was heard more than once"; exit 1; }
  # Nothing but the creatures' own sounds and the game's plays on the
  # channels of swings and bodies: the swings, the wolf's cries, its death
  # and fall, and each blow's sound on what it struck.
  others=$(grep -o "^Sound: [A-Z0-9_]* on channel \(3\|14\)$" demo.err |
    grep -v "Sound: \(SW_[A-Z0-9]*\|MBERAT[1-5]\|MOGHAT[14]\|MBERDM[12]\|MBERDTH\|MBERFAL\|H_\(BL\|PC\|ML\|SL\)_\(CL\|LR\|CH\|PT\|BN\|MS\|MM\|ML\)[1-5]\) " || true)
  [ -z "$others" ] || { echo "other sounds on the swing and body channels: $others"; exit 1; }
  [ -s out.raw ] || { echo "the disk output holds nothing"; exit 1; }
  echo "area sounds ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800' demo_wolf_in_open
game_xvfb bash "$0" --inner "$1/areademo" "$work" "$1/tests/qv_xclick"
