#!/usr/bin/env bash
# A check that fails off the window thread shows its report in a box that a
# terminate or interrupt request closes, ending the program (status 3), as a
# failed check on the window thread does: the window thread shows it.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

if [ "${1:-}" = "--inner" ]; then
  helper="$2" signal="$3" out="$4"
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
  # A background job of a script starts with interrupts ignored; the program
  # must get them as a player's terminal sends them.
  env --default-signal=INT,TERM "$helper" > "$out.out" 2> "$out.err" &
  pid=$!
  shown=1
  for _ in $(seq 1 600); do
    windows=$(timeout 10 xwininfo -root -tree 2>/dev/null || true)
    if grep -q '"Off-thread check"' <<< "$windows"; then shown=0; break; fi
    sleep 0.1
  done
  if [ "$shown" -ne 0 ]; then
    echo "FAIL: no box showed the failed check"; cat "$out.err"; kill -KILL "$pid" 2>/dev/null || true; exit 1
  fi
  kill -"$signal" "$pid"
  set +e
  timeout 30 tail --pid="$pid" -f /dev/null
  gone=$?
  set -e
  if [ "$gone" -ne 0 ]; then
    echo "FAIL: the box kept the program alive through SIG$signal"; kill -KILL "$pid"; cat "$out.err"; exit 1
  fi
  set +e
  wait "$pid"
  rc=$?
  set -e
  [ "$rc" -eq 3 ] || { echo "FAIL: SIG$signal: exit status $rc, not 3"; cat "$out.err"; exit 1; }
  if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" "$out.err"; then
    echo "FAIL: sanitizer report"; cat "$out.err"; exit 1
  fi
  exit 0
fi

build="$1" source="$2"
: "${LSAN_OPTIONS:=suppressions=$source/tests/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
work=$(mktemp -d /tmp/qvboxXXXXXX)
trap 'rm -rf "$work"' EXIT
for signal in TERM INT; do
  game_xvfb_with "-screen 0 1024x768x24" bash "$0" --inner "$build/qv_boxthread" "$signal" "$work/$signal"
done
echo "off-thread failed check ends on a terminate or interrupt request ok"
