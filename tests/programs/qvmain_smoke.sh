#!/usr/bin/env bash
# Starts the real game under a virtual display: it logs its first line, opens
# its window and runs; a second instance started meanwhile ends at once with 0;
# a terminate request ends the first one cleanly (exit 0, sanitizers quiet).
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  game="$2"
  cd "$3"
  game_start "$game" first.out first.err
  head -c 200 first.out | grep -q $'^\nBEGIN LOGGING SESSION' || { echo "no BEGIN LOGGING SESSION line"; exit 1; }

  set +e
  timeout 20 "$game" > second.out 2> second.err
  second_rc=$?
  set -e
  [ "$second_rc" -eq 0 ] || { echo "second instance exited with $second_rc"; cat second.err; exit 1; }
  grep -q "Running at" second.err && { echo "second instance started a session"; exit 1; }

  # Still alive after the second instance came and went.
  kill -0 "$game_pid" || { echo "first instance died"; cat first.err; exit 1; }
  game_stop first.err
  echo "smoke ok"
  exit 0
fi

game_setup "$1" "$2" $'Full Screen=0\nMaximum Frame Rate=30'
xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inner "$1/QvMain" "$work"
