#!/usr/bin/env bash
# Starts the game on the sample data under a virtual display: the start-up
# screen hands over to the connection screen, the settings of the file are
# in force, and a normal exit writes the program options back.
set -euo pipefail

inner() {
  cd "$work"
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
  "$game" > game.out 2> game.err &
  pid=$!
  for _ in $(seq 1 200); do
    grep -q "Running at" game.err 2>/dev/null && break
    sleep 0.1
  done
  grep -q "Running at 20 frames per second" game.err || { echo "the frame rate of the file is not in force"; cat game.err; exit 1; }
  grep -q "Start-up screen: handing over to the connection screen" game.err || { echo "no hand-over"; cat game.err; exit 1; }
  grep -q "Connection screen: first start" game.err || { echo "the connection screen did not start"; cat game.err; exit 1; }
  kill -TERM "$pid"
  set +e
  timeout 30 tail --pid="$pid" -f /dev/null
  wait "$pid"
  rc=$?
  set -e
  [ "$rc" -eq 0 ] || { echo "the game exited with $rc"; cat game.err; exit 1; }
  ini=Quorvel.ini
  for line in "Strref On=0" "Maximum Frame Rate=20" "Path Search Nodes=32000" "Resolution=800" "Volume Music=100"; do
    grep -qx "$line" "$ini" || { echo "missing after exit: $line"; cat "$ini"; exit 1; }
  done
  grep -q "^Screen Position X=" "$ini" || { echo "the window position was not kept"; cat "$ini"; exit 1; }
  if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" game.err; then
    echo "sanitizer report"; cat game.err; exit 1
  fi
  echo "start-up ok"
}
if [ "${1:-}" = "--inner" ]; then
  game="$2" work="$3"
  inner
  exit 0
fi

build="$1"
# System libraries keep some allocations for the life of the process.
: "${LSAN_OPTIONS:=suppressions=$2/tests/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
work=$(mktemp -d /tmp/qvstartupXXXXXX)
trap 'rm -rf "$work"' EXIT
"$build/qvbuild" "$2/data" "$work"
printf '[Program Options]\nFull Screen=0\nMaximum Frame Rate=20\nResolution=800\n' > "$work/Quorvel.ini"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inner "$build/QvMain" "$work"
