#!/usr/bin/env bash
# The game's first run and the folders it starts in: without a settings file
# it finds the sample data through the data folder's aliases, reaches the
# connection screen and writes the aliases into the new settings file; started
# from a folder that was deleted, it refuses to start with a clear message.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  cd "$3"
  rm -f Quorvel.ini
  game_start "$2" game.out game.err
  game_wait_log "Connection screen: first start" game.err "the connection screen did not start"
  game_stop game.err
  if grep -q -e "talk file" -e "Assertion" game.err; then echo "FAIL: the talk file was not found"; game_log; exit 1; fi
  for line in '[Alias]' 'HD0:=.\' 'CD1:=.\cd1\'; do
    grep -qxF "$line" Quorvel.ini || { echo "FAIL: missing after a first run: $line"; cat Quorvel.ini; exit 1; }
  done
  echo "first run ok"
  exit 0
fi

game_setup "$1" "$2" 'Full Screen=0'
game_xvfb bash "$0" --inner "$1/QvMain" "$work"

# A working folder that is gone: no window, no files anywhere, a message.
gone="$work/gone"
mkdir "$gone"
set +e
(cd "$gone" && rmdir "$gone" && SDL_VIDEODRIVER=dummy timeout 30 "$1/QvMain" > "$work/gone.out" 2> "$work/gone.err")
rc=$?
set -e
[ "$rc" -eq 1 ] || { echo "FAIL: started in a deleted folder, the game exited with $rc"; cat "$work/gone.err"; exit 1; }
grep -q "the folder it was started in cannot be found" "$work/gone.err" || { echo "FAIL: no clear message"; cat "$work/gone.err"; exit 1; }
if grep -q -E "ERROR: (Address|Leak)Sanitizer|runtime error:" "$work/gone.err"; then
  echo "FAIL: sanitizer report"; cat "$work/gone.err"; exit 1
fi
echo "deleted folder refused"
