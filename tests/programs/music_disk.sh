#!/usr/bin/env bash
# Starts the game on the sample data with SDL's "disk" audio output and reads
# the samples written: the connection screen's menu song is heard, seconds of
# chords on both sides, where before it there was silence.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  cd "$3"
  export GAME_AUDIO_DRIVER=disk SDL_DISKAUDIOFILE="$3/out.raw"
  game_start "$2" game.out game.err
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  # Six seconds of output: 22050 frames of 4 bytes a second. The disk output
  # writes in step with the clock; a slow machine only takes longer.
  for _ in $(seq 1 600); do
    size=$(stat -c %s out.raw 2>/dev/null || echo 0)
    [ "$size" -ge 529200 ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  # A game that ended by itself must have ended cleanly too.
  if kill -0 "$game_pid" 2>/dev/null; then game_stop game.err; else game_wait_exit game.err; fi
  [ -s out.raw ] || { echo "FAIL: nothing was written"; exit 1; }

  # Per tenth of a second (2205 frames): the peak of each side and the sign
  # changes of the left side.
  od -An -v -td2 -w4 out.raw | awk '
    function ab(v) { return v < 0 ? -v : v }
    { l = $1; r = $2; n = NR - 1; w = int(n / 2205)
      if (ab(l) > pl[w]) pl[w] = ab(l); if (ab(r) > pr[w]) pr[w] = ab(r)
      if ((l < 0 && last > 0) || (l > 0 && last < 0)) zc[w]++
      if (l != 0) last = l; if (w > top) top = w }
    END { for (w = 0; w <= top; w++) print w, pl[w] + 0, pr[w] + 0, zc[w] + 0 }' > windows.txt
  # The song: tenths that are heard on both sides, at the level of the
  # sample data's chords, with the sign changes of notes of 100 to 900 Hz.
  heard=$(awk '$2 >= 300 && $3 >= 300 && $2 <= 12000 && $3 <= 12000 && $4 >= 20 && $4 <= 180' windows.txt | wc -l)
  loud=$(awk '$2 > 12000 || $3 > 12000' windows.txt | wc -l)
  first=$(awk '$2 >= 300 { print $1; exit }' windows.txt)
  total=$(wc -l < windows.txt)
  echo "tenths: $total, heard: $heard, first heard: ${first:-none}, too loud: $loud"
  [ "$heard" -ge 25 ] || { echo "FAIL: the menu song was not heard"; head -80 windows.txt; exit 1; }
  [ "$loud" -eq 0 ] || { echo "FAIL: louder than the song"; exit 1; }
  echo "music_disk ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0'
# The data folder is "hd0:", where the archives holding the music table are.
printf '[Alias]\nHD0:=.\\\n' >> "$work/Quorvel.ini"
game_xvfb bash "$0" --inner "$1/QvMain" "$work"
