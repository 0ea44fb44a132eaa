#!/usr/bin/env bash
# The game plays a movie named on its command line at its first start: the
# movie screen comes up, its sound track reaches the sound output (SDL's
# "disk" driver writes it to a file) for as long as its pictures last, the
# game goes back to the connection screen when it ends, and the movie is
# marked seen. A name that is no resource name plays nothing.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  cd "$3"
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$3/out.raw"
  "$2" +movie KFSUNRIS > game.out 2> game.err &
  game_pid=$!
  game_wait_log "Movie KFSUNRIS starts" game.err "the movie did not start"
  game_wait_log "Movie screen: back to the screen before" game.err "the movie did not end"
  if grep -q -E "Movie KFSUNRIS (ends on an error|: the file is refused)" game.err; then
    echo "FAIL: the movie was cut short"; game_log; exit 1
  fi
  game_stop game.err
  sed -n '/^\[Movies\]/,/^\[/p' Quorvel.ini | grep -qx "KFSUNRIS=1" || { echo "FAIL: not marked seen"; cat Quorvel.ini; exit 1; }

  SDL_DISKAUDIOFILE="$3/bad.raw" "$2" +movie ../KFSUNRIS > bad.out 2> bad.err &
  game_pid=$!
  game_wait_log "Connection screen: first start" bad.err "the game did not start"
  game_wait_log 'Movie "../KFSUNRIS" refused' bad.err "a name with a path was not refused"
  game_stop bad.err
  if grep -q "Movie KFSUNRIS starts" bad.err; then echo "FAIL: a refused name played"; cat bad.err; exit 1; fi
  echo "movie screen ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nDisplay Movie Subtitles=1\nVolume Music=0'
# The first start marks the connection screen's start, so the switch acts;
# the menu song that follows the movie is turned down, so only the movie's
# sound reaches the output.
game_xvfb bash "$0" --inner "$1/QvMain" "$work"

# The output is 22050 Hz, 16-bit, stereo. The movie's sound: 45 frames at 15
# a second, the first and last silent, two tones between (at most 9000).
# The movie starts once: the first 300 samples of its sound are heard once
# (a second activation of the window started it again from its first frame).
# Its first tone is of no whole number of cycles a second, so no later frame
# of it repeats the first one's samples. The movie's looping sound buffer
# holds 17640 frames: a machine so loaded that the game's main thread stops
# for longer than that hears the buffer go round again, a whole number of
# buffers after the first hearing, until the next picture stops it; that is
# no new start.
openings=$(od -An -v -td2 -w4 "$work/out.raw" | awk '
  { l[NR] = $1; if (first == "" && ($1 != 0 || $2 != 0)) first = NR }
  END {
    if (first == "") { print 0; exit }
    n = 0
    for (i = 1; i + 299 <= NR; i++) {
      if (l[i] != l[first] || (i > first && (i - first) % 17640 == 0)) continue
      for (k = 1; k < 300 && l[i + k] == l[first + k]; k++) {}
      if (k == 300) n++
    }
    print n
  }')
[ "$openings" -eq 1 ] || { echo "FAIL: the opening of the sound was heard $openings times"; exit 1; }
[ -s "$work/out.raw" ] || { echo "FAIL: no sound was written"; exit 1; }
run=$(od -An -v -td2 -w4 "$work/out.raw" | awk '
  function ab(v) { return v < 0 ? -v : v }
  { n = NR - 1
    if ($1 != 0 || $2 != 0) { if (first == "") first = n; last = n; heard++; if (ab($1) > peak) peak = ab($1) }
  }
  END { print first, last, heard, peak }')
read -r first last heard peak <<< "$run"
[ -n "$first" ] || { echo "FAIL: the movie was silent"; exit 1; }
length=$((last - first + 1))
echo "sound from frame $first for $length frames ($heard heard), peak $peak"
# 43 frames of sound at 1470 samples: 63210. A loaded machine can starve the
# output for a moment, which stretches the span with silence, so the frames
# heard tell whether the whole track played once; the span only rules out a
# track that never ends.
[ "$heard" -ge 50000 ] && [ "$heard" -le 80000 ] || { echo "FAIL: $heard frames of sound were heard"; exit 1; }
[ "$length" -le 200000 ] || { echo "FAIL: the sound lasted $length frames"; exit 1; }
[ "$peak" -ge 6000 ] && [ "$peak" -le 10000 ] || { echo "FAIL: the sound's peak is $peak"; exit 1; }
echo "qvmain_movie ok"
