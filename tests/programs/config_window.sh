#!/usr/bin/env bash
# Starts the settings utility under a virtual display from a folder of its
# own: its window shows with the built-in caption, and closing it as a window
# manager does ends it at once (no question, nothing saved), exit 0.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  work="$2"; xclose="$3"
  cd "$work"
  config_closed "$xclose" "Quorvel Vosk Config Utility" "no settings window"
  [ ! -e quorvel.ini ] || { echo "FAIL: a close saved the settings"; exit 1; }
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
