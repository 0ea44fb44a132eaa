#!/usr/bin/env bash
# The area demo on damaged data. Spawn settings whose counts are 2147483647
# (a creature that is missing and one that is present, hundreds of points)
# still show the area, log a bounded number of lines and end cleanly on a
# terminate request. A damaged talk file stops the start with a failed
# check's box, a damaged key file with a box that names the file; a terminate
# request closes either, ending the program.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  demo="$2"
  cd "$3"
  points=$(for i in $(seq 1 2000); do printf '[%d.%d]' $((100 + i % 400)) $((200 + i % 200)); done)
  cat > override/AR0100.INI <<INI
[spawn_main]
events=many,many,many
enter=crowd

[many]
critters=ghosts,wolves
interval=15

[crowd]
critters=ghosts,wolves,ghosts

[ghosts]
spec=[255]
spec_qty=2147483647
cre_file=NOSUCHCR
spawn_point=$points
ignore_can_see=1

[wolves]
spec=[255]
spec_qty=2147483647
create_qty=2147483647
cre_file=WOLF
spawn_point=$points
ignore_can_see=1
INI
  demo_start_in AR0100
  lines=$(wc -l < demo.err)
  [ "$lines" -lt 200 ] || { echo "FAIL: the log grew to $lines lines"; head -50 demo.err; exit 1; }
  game_stop demo.err

  # box_closes WHAT LINE: the demo on the damaged file stops at a box, the
  # log saying LINE, which a terminate request closes, ending the program.
  box_closes() {
    export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
    "$demo" > bad.out 2> bad.err &
    game_pid=$!
    game_wait_log "$2" bad.err "a damaged $1 gave no box saying so"
    kill -TERM "$game_pid"
    set +e
    timeout 30 tail --pid="$game_pid" -f /dev/null
    gone=$?
    set -e
    [ "$gone" -eq 0 ] || { echo "FAIL: the box of a damaged $1 kept the program alive"; kill -KILL "$game_pid"; cat bad.err; exit 1; }
    # Only an ended program is waited for: the wait would hold a live one's test.
    wait "$game_pid" || true
    if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" bad.err; then
      echo "FAIL: sanitizer report"; cat bad.err; exit 1
    fi
  }

  # Talk files of garbage: the game has no texts, and its check says so.
  mv dialog.tlk dialog.good
  mv dialogf.tlk dialogf.good
  head -c 64 /dev/urandom > dialog.tlk
  head -c 64 /dev/urandom > dialogf.tlk
  box_closes "talk file" "Failed check"
  grep -q "The talk file .*dialog.tlk cannot be opened" bad.err || { echo "FAIL: the damaged talk file was not named"; cat bad.err; exit 1; }
  mv dialog.good dialog.tlk
  mv dialogf.good dialogf.tlk

  # A key file of garbage: the player is told which file, and what to do.
  head -c 64 /dev/urandom > Talvik.key
  box_closes "key file" "the key file .*Talvik.key cannot be read or is damaged"
  grep -q "tools/run-game" bad.err || { echo "FAIL: the damaged key file's box did not say what to do"; cat bad.err; exit 1; }
  if grep -q "Failed check" bad.err; then echo "FAIL: the damaged key file gave a failed check"; cat bad.err; exit 1; fi
  echo "area demo on damaged data ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nResolution=800'
game_xvfb bash "$0" --inner "$1/areademo" "$work"
