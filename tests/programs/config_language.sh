#!/usr/bin/env bash
# Starts the settings utility in the sample data folder, as tools/run-config
# does, under a virtual display: it reads the language file the sample data
# builder wrote there, so its window shows that file's caption instead of the
# built-in one; closing the window ends it with 0 and nothing saved.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  work="$2"; xclose="$3"
  cd "$work"
  config_closed "$xclose" "Quorvel Settings" "no window with the language file's caption"
  cmp -s Quorvel.ini quorvel.ini.before || { echo "FAIL: a close saved the settings"; exit 1; }
  echo "config language ok"
  exit 0
fi

build="$1"; source="$2"
: "${LSAN_OPTIONS:=suppressions=$source/tests/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
work=$(mktemp -d /tmp/qvconfiglangXXXXXX)
trap 'rm -rf "$work"' EXIT
sample_data "$build" "$source/data" "$work" > /dev/null
grep -q "^FrmMain=Quorvel Settings$" "$work/language.ini" || { echo "FAIL: the builder wrote no language file"; exit 1; }
cp "$work/Quorvel.ini" "$work/quorvel.ini.before"
cp "$build/config" "$work/config"
game_xvfb_with "-screen 0 1024x768x24" bash "$0" --inner "$work" "$build/tests/qv_xclose"
