#!/usr/bin/env bash
# Runs a program on a virtual display of its own, with SDL's X11 driver: the
# OpenGL tests draw through Mesa's software rasteriser there. The display's
# number comes from the server itself, so parallel runs never collide.
set -uo pipefail
dir=$(mktemp -d /tmp/qvdisplayXXXXXX)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$dir/display" 2> "$dir/xvfb.log" &
xvfb=$!
cleanup() {
  kill "$xvfb" 2> /dev/null
  wait "$xvfb" 2> /dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
for _ in $(seq 1 600); do
  [ -s "$dir/display" ] && break
  kill -0 "$xvfb" 2> /dev/null || break
  sleep 0.05
done
display=$(head -n1 "$dir/display" 2> /dev/null | tr -d '[:space:]')
if [ -z "$display" ]; then
  echo "run-on-virtual-display: Xvfb did not start" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
# The rasteriser draws on the calling thread: the race checker cannot see
# into the threads of its own, which are built without it.
export DISPLAY=":$display" SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0
# The leak checker reads every thread's dynamic thread storage at exit and
# stumbles over the OpenGL library's: it leaves that storage out.
if [ -n "${LSAN_OPTIONS:-}" ]; then export LSAN_OPTIONS="$LSAN_OPTIONS:use_tls=0"; fi
"$@"
rc=$?
exit $rc
