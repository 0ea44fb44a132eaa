#!/usr/bin/env bash
# Starts the real game under a virtual display: it logs its first line, opens
# its window and runs; a second instance started meanwhile ends at once with 0;
# a terminate request ends the first one cleanly (exit 0, sanitizers quiet).
set -euo pipefail

inner() {
  cd "$work"
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
  "$game" > first.out 2> first.err &
  first=$!
  for _ in $(seq 1 200); do
    grep -q "Running at" first.err 2>/dev/null && break
    sleep 0.1
  done
  grep -q "Running at" first.err || { echo "first instance did not start"; cat first.err; exit 1; }
  head -c 200 first.out | grep -q $'^\nBEGIN LOGGING SESSION' || { echo "no BEGIN LOGGING SESSION line"; exit 1; }

  set +e
  timeout 20 "$game" > second.out 2> second.err
  second_rc=$?
  set -e
  [ "$second_rc" -eq 0 ] || { echo "second instance exited with $second_rc"; cat second.err; exit 1; }
  grep -q "Running at" second.err && { echo "second instance started a session"; exit 1; }

  # Still alive after the second instance came and went.
  kill -0 "$first" || { echo "first instance died"; cat first.err; exit 1; }
  kill -TERM "$first"
  set +e
  timeout 30 tail --pid="$first" -f /dev/null
  wait "$first"
  first_rc=$?
  set -e
  [ "$first_rc" -eq 0 ] || { echo "first instance exited with $first_rc"; cat first.err; exit 1; }
  if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" first.err; then
    echo "sanitizer report"; cat first.err; exit 1
  fi
  echo "smoke ok"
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
work=$(mktemp -d /tmp/qvsmokeXXXXXX)
trap 'rm -rf "$work"' EXIT
# The game needs its data folder: the sample data, with settings of our own.
"$build/qvbuild" "$2/data" "$work"
printf '[Program Options]\nFull Screen=0\nMaximum Frame Rate=30\n' > "$work/Quorvel.ini"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" --inner "$build/QvMain" "$work"
