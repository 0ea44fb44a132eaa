#!/usr/bin/env bash
# Plays sounds of the sample data through the engine's mixer into SDL's
# "disk" audio output, and reads the samples written: an interface sound
# heard on both sides at its level and length, the same sound placed to the
# right at half its range (so at the start-up pan width the pan is held at
# the right edge, and the volume is half way down), a sound made with the
# builder's envelope, and silence before, between and after them.
set -euo pipefail

build="$1"
source="$2"
demo="$build/sounddemo"
[ -x "$demo" ] || { echo "no sounddemo in $build"; exit 1; }
. "$(dirname "$0")/lib/game.sh"
work_setup "$source" qvsounddisk
sample_data "$build" "$source/data" "$work/data" > /dev/null

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw"
set +e
timeout 60 "$demo" --data "$work/data" --gap 300 CLICK CLICK@512,0 GAM_10 > "$work/out.txt" 2> "$work/err.txt"
rc=$?
set -e
[ "$rc" -eq 0 ] || { echo "sounddemo exited with $rc"; cat "$work/err.txt"; exit 1; }
if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$work/err.txt"; then
  echo "sanitizer report"; cat "$work/err.txt"; exit 1
fi
[ -s "$work/out.raw" ] || { echo "nothing was written"; exit 1; }

# The output is 22050 Hz, 16-bit, stereo. A run is a stretch of frames that
# are not silent, ended by at least 100 silent frames; per run: first and last
# frame, and the peak of each side.
runs=$(od -An -v -td2 -w4 "$work/out.raw" | awk '
  function ab(v) { return v < 0 ? -v : v }
  { l = $1; r = $2; n = NR - 1
    if (l != 0 || r != 0) {
      if (!inrun) { inrun = 1; first = n; pl = 0; pr = 0 }
      last = n; if (ab(l) > pl) pl = ab(l); if (ab(r) > pr) pr = ab(r)
    } else if (inrun && n - last >= 100) { print first, last, pl, pr; inrun = 0 }
  }
  END { if (inrun) print first, last, pl, pr; print "end", NR }')
echo "$runs"
count=$(echo "$runs" | grep -vc '^end')
[ "$count" -eq 3 ] || { echo "expected 3 sounds, heard $count"; exit 1; }
frames=$(echo "$runs" | awk '/^end/ { print $2 }')

within() { # value low high
  [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]
}
check_run() { # index what length-low length-high left-low left-high right-low right-high
  local line first last pl pr
  line=$(echo "$runs" | sed -n "$1p")
  read -r first last pl pr <<< "$line"
  within $((last - first + 1)) "$3" "$4" || { echo "$2: $((last - first + 1)) frames long"; exit 1; }
  within "$pl" "$5" "$6" || { echo "$2: left peak $pl"; exit 1; }
  within "$pr" "$7" "$8" || { echo "$2: right peak $pr"; exit 1; }
  echo "$2 ok"
}
# CLICK: 1102 samples of 880 Hz at 6000, played at 22000 Hz.
check_run 1 "interface sound" 1101 1107 5880 6001 5880 6001
# Half its range to the right: -15 dB, all of it on the right.
check_run 2 "placed sound" 1101 1107 0 0 1030 1100
# GAM_10: 1760 samples with a fade at each end, at most 7000.
check_run 3 "enveloped sound" 1700 1770 2300 7001 2300 7001

first=$(echo "$runs" | sed -n 1p | awk '{ print $1 }')
last=$(echo "$runs" | sed -n 3p | awk '{ print $2 }')
[ "$first" -gt 0 ] || { echo "no silence before the first sound"; exit 1; }
[ $((frames - 1 - last)) -ge 1000 ] || { echo "no silence after the last sound"; exit 1; }
echo "sound_disk ok"
