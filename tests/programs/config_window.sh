#!/usr/bin/env bash
# Starts the settings utility under a virtual display from a folder of its
# own: its window shows with the built-in caption, and closing it as a window
# manager does ends it at once (no question, nothing saved), exit 0.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  work="$2"; xclose="$3"
  cd "$work"
  ./config > out.txt 2> err.txt &
  pid=$!
  "$xclose" "Quorvel Vosk Config Utility" none 60 || { echo "no settings window"; cat err.txt; exit 1; }
  set +e
  timeout 30 tail --pid="$pid" -f /dev/null
  wait "$pid"
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || { echo "config exited with $rc"; cat err.txt; exit 1; }
  if grep -q -E "ERROR: (Address|Leak)Sanitizer|runtime error:" err.txt; then
    echo "sanitizer report"; cat err.txt; exit 1
  fi
  [ ! -e quorvel.ini ] || { echo "a close saved the settings"; exit 1; }
  echo "config window ok"
  exit 0
fi

build="$1"; source="$2"
: "${LSAN_OPTIONS:=suppressions=$source/tests/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
work=$(mktemp -d /tmp/qvconfigXXXXXX)
trap 'rm -rf "$work"' EXIT
# The utility keeps its files beside itself.
cp "$build/config" "$work/config"
game_xvfb_with "-screen 0 1024x768x24" bash "$0" --inner "$work" "$build/tests/qv_xclose"
