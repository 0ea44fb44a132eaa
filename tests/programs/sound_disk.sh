#!/usr/bin/env bash
# Plays sounds of the sample data through the engine's mixer into SDL's
# "disk" audio output, and reads the samples written: an interface sound
# (the art package's, decoded by the builder) heard on both sides at its
# file's level and length, and as its file's samples rather than a tone; the
# same sound placed to the right at half its range (so at the start-up pan
# width the pan is held at the right edge, and the volume is half way down),
# a tone made with the builder's envelope, and silence before, between and
# after them.
set -euo pipefail

build="$1"
source="$2"
demo="$build/sounddemo"
[ -x "$demo" ] || { echo "FAIL: no sounddemo in $build"; exit 1; }
. "$(dirname "$0")/lib/game.sh"
work_setup "$source" qvsounddisk
sample_data "$build" "$source/data" "$work/data" > /dev/null

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw"
set +e
timeout 60 "$demo" --data "$work/data" --gap 300 CLICK CLICK@512,0 BELL1 > "$work/out.txt" 2> "$work/err.txt"
rc=$?
set -e
[ "$rc" -eq 0 ] || { echo "FAIL: sounddemo exited with $rc"; cat "$work/err.txt"; exit 1; }
if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$work/err.txt"; then
  echo "FAIL: sanitizer report"; cat "$work/err.txt"; exit 1
fi
[ -s "$work/out.raw" ] || { echo "FAIL: nothing was written"; exit 1; }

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
[ "$count" -eq 3 ] || { echo "FAIL: expected 3 sounds, heard $count"; exit 1; }
frames=$(echo "$runs" | awk '/^end/ { print $2 }')

within() { # value low high
  [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]
}
check_run() { # index what length-low length-high left-low left-high right-low right-high
  local line first last pl pr
  line=$(echo "$runs" | sed -n "$1p")
  read -r first last pl pr <<< "$line"
  within $((last - first + 1)) "$3" "$4" || { echo "FAIL: $2: $((last - first + 1)) frames long"; exit 1; }
  within "$pl" "$5" "$6" || { echo "FAIL: $2: left peak $pl"; exit 1; }
  within "$pr" "$7" "$8" || { echo "FAIL: $2: right peak $pr"; exit 1; }
  echo "$2 ok"
}
# CLICK's file: the frames up to its last sound and its peak, played at
# 22000 Hz, so 22050/22000 as many frames.
read -r click_frames click_peak <<< "$(python3 - "$work/data/override/CLICK.WAV" <<'PY'
import struct, sys
b = open(sys.argv[1], "rb").read()
i, data = 12, b""
while i + 8 <= len(b):
    size = struct.unpack("<I", b[i + 4:i + 8])[0]
    if b[i:i + 4] == b"data":
        data = b[i + 8:i + 8 + size]
    i += 8 + size + (size & 1)
s = struct.unpack("<%dh" % (len(data) // 2), data)
last = max(k for k, v in enumerate(s) if v != 0)
print((last + 1) * 22050 // 22000, max(abs(v) for v in s))
PY
)"
low=$((click_peak * 4 / 5))
check_run 1 "interface sound" $((click_frames - 6)) $((click_frames + 6)) "$low" $((click_peak + 1)) "$low" $((click_peak + 1))
# Half its range to the right: -15 dB, all of it on the right (its faint
# tail, fainter still, falls silent a little sooner).
read -r _ _ _ centred <<< "$(echo "$runs" | sed -n 1p)"
check_run 2 "placed sound" $((click_frames - 60)) $((click_frames + 6)) 0 0 $((centred * 165 / 1000)) $((centred * 190 / 1000))
# BELL1: a compressed tone of 6615 samples that rises in 64 and decays,
# at most 7000 (played at 22000 Hz, 22050/22000 as many frames).
check_run 3 "enveloped sound" 6600 6660 2300 7001 2300 7001

# The interface sound is its file's samples, not a tone: the left side of its
# run, set against the file's samples stretched to 22000 Hz, goes with them.
first=$(echo "$runs" | sed -n 1p | awk '{ print $1 }')
od -An -v -td2 -w4 "$work/out.raw" | awk -v f="$first" -v n="$click_frames" 'NR > f && NR <= f + n { print $1 }' \
  > "$work/heard.txt"
python3 - "$work/data/override/CLICK.WAV" "$work/heard.txt" <<'PY' || exit 1
import math, struct, sys
b = open(sys.argv[1], "rb").read()
i, data = 12, b""
while i + 8 <= len(b):
    size = struct.unpack("<I", b[i + 4:i + 8])[0]
    if b[i:i + 4] == b"data":
        data = b[i + 8:i + 8 + size]
    i += 8 + size + (size & 1)
wave = struct.unpack("<%dh" % (len(data) // 2), data)
heard = [int(line) for line in open(sys.argv[2])]
# The mixer steps through the file at 22000/22050 of a frame an output
# frame, between the two nearest samples.
def at(t):
    i, part = int(t), t - int(t)
    return wave[min(i, len(wave) - 1)] * (1 - part) + wave[min(i + 1, len(wave) - 1)] * part
want = [at(k * 22000 / 22050) for k in range(len(heard))]
def corr(a, b):
    ma, mb = sum(a) / len(a), sum(b) / len(b)
    num = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    den = math.sqrt(sum((x - ma) ** 2 for x in a) * sum((y - mb) ** 2 for y in b))
    return num / den if den else 0.0
# The mixer may start a frame or two later than the run's first sound.
best = max(corr(heard[s:], want[:len(want) - s]) for s in range(0, 4))
print(f"interface sound against its file: correlation {best:.3f}")
if best < 0.99:
    sys.exit("the interface sound heard is not its file's samples")
PY

first=$(echo "$runs" | sed -n 1p | awk '{ print $1 }')
last=$(echo "$runs" | sed -n 3p | awk '{ print $2 }')
[ "$first" -gt 0 ] || { echo "FAIL: no silence before the first sound"; exit 1; }
[ $((frames - 1 - last)) -ge 1000 ] || { echo "FAIL: no silence after the last sound"; exit 1; }
echo "sound_disk ok"
