#!/usr/bin/env bash
# The sound demo only reads its data folder: after a run nothing in it is
# new or changed (no settings file appears there). A sound missing from the
# folder and a sound placed out of the listener's hearing each get their own
# message, naming the file or saying it is out of range; the status is 1.
set -euo pipefail

build="$1"
source="$2"
demo="$build/sounddemo"
[ -x "$demo" ] || { echo "FAIL: no sounddemo in $build"; exit 1; }
. "$(dirname "$0")/lib/game.sh"
work_setup "$source" qvsounddata
sample_data "$build" "$source/data" "$work/data" > /dev/null

# Every entry with its size and change time.
listing() { (cd "$work/data" && find . -printf '%p %s %T@\n' | sort); }
before=$(listing)

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw"
set +e
timeout 60 "$demo" --data "$work/data" --gap 50 CLICK NOSUCH CLICK@5000,0 > "$work/out.txt" 2> "$work/err.txt"
rc=$?
set -e
if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$work/err.txt"; then
  echo "FAIL: sanitizer report"; cat "$work/err.txt"; exit 1
fi
[ "$rc" -eq 1 ] || { echo "FAIL: sounddemo exited with $rc"; cat "$work/err.txt"; exit 1; }
grep -q "^played CLICK" "$work/out.txt" || { echo "FAIL: CLICK was not played"; cat "$work/out.txt" "$work/err.txt"; exit 1; }
grep -q "^sounddemo: there is no sound file NOSUCH.WAV in $work/data$" "$work/err.txt" ||
  { echo "FAIL: no message for the missing sound"; cat "$work/err.txt"; exit 1; }
grep -q "^sounddemo: CLICK at 5000,0 is out of hearing range" "$work/err.txt" ||
  { echo "FAIL: no message for the sound out of range"; cat "$work/err.txt"; exit 1; }
if grep -q "could not be played" "$work/err.txt"; then
  echo "FAIL: a generic message"; cat "$work/err.txt"; exit 1
fi

after=$(listing)
[ "$before" = "$after" ] || { echo "FAIL: the data folder changed:"; diff <(echo "$before") <(echo "$after") || true; exit 1; }
echo "sounddemo_data ok"
