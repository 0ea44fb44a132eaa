#!/usr/bin/env bash
# Runs the video demo under a virtual display: full screen at 16 (5-6-5 and
# 5-5-5), 24 and 32 bits, windowed on 16- and 24-bit desktops, and a switch
# from full screen to windowed as Alt+Enter does. Each run must end cleanly,
# report the depth it ran at and leave a screenshot whose bytes show the
# frame: the top-left colour bar is white, the bar below the grey ramp's
# start is black, the padding is zero; an image tool that is not ours opens it.
# The image panel runs in a sample data folder at every depth: its mosaic sky
# and a tile of the grid, textured alike at every depth, must show. The same frames drawn through OpenGL
# (Mesa's software rasteriser) must show the same.
set -euo pipefail
. "$(dirname "$0")/lib/game.sh"

# Three little-endian bytes of a file at an offset, as "b g r".
bytes_at() { od -An -tu1 -j "$2" -N3 "$1" | tr -s ' ' | sed 's/^ //'; }
u32_at() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

# Runs the demo once more when the leak checker's own tracer failed at exit
# (it can crash while suspending threads on a busy machine): that is no leak
# report and says nothing of the demo, while a real report fails the run.
run_demo() {
  local attempt rc
  for attempt in 1 2; do
    rm -rf ScrnShot
    set +e
    timeout 60 "$demo" "$@" > out.txt 2> err.txt
    rc=$?
    set -e
    if [ "$rc" -eq 0 ] || ! grep -q "LeakSanitizer has encountered a fatal error" err.txt; then
      return "$rc"
    fi
  done
  return "$rc"
}

check_run() {
  local name=$1 expect=$2; shift 2
  local dir="$work/$name"
  mkdir -p "$dir"
  cd "$dir"
  local rc=0
  run_demo "$@" --frames 45 --screenshot --move || rc=$?
  [ "$rc" -eq 0 ] || { echo "FAIL: $name: exit $rc"; cat err.txt; exit 1; }
  grep -q -- "$expect" out.txt || { echo "FAIL: $name: expected '$expect'"; cat out.txt; exit 1; }
  if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:" err.txt; then
    echo "FAIL: $name: sanitizer report"; cat err.txt; exit 1
  fi
  local bmp="ScrnShot/Demo000.bmp"
  [ -f "$bmp" ] || { echo "FAIL: $name: no screenshot"; ls -R; exit 1; }
  local w h
  w=$(u32_at "$bmp" 18)
  h=$(u32_at "$bmp" 22)
  local row=$(( (w * 3 + 3) / 4 * 4 ))
  [ "$(stat -c %s "$bmp")" -eq $(( 54 + row * h )) ] || { echo "FAIL: $name: wrong file size"; exit 1; }
  # A reader that is not ours opens it and sees its size and depth.
  local seen
  seen=$(identify -format '%m %w %h %z' "$bmp" 2>&1) || { echo "FAIL: $name: identify refused it: $seen"; exit 1; }
  [ "$seen" = "BMP3 $w $h 8" ] || { echo "FAIL: $name: identify sees '$seen'"; exit 1; }
  # The file is bottom-up: its last row is the top of the frame.
  read -r b g r <<< "$(bytes_at "$bmp" $(( 54 + (h - 1) * row )))"
  [ "$b" -ge 248 ] && [ "$g" -ge 248 ] && [ "$r" -ge 248 ] || { echo "FAIL: $name: top-left is $b $g $r"; exit 1; }
  # Yellow, the second bar: no blue.
  read -r b g r <<< "$(bytes_at "$bmp" $(( 54 + (h - 1) * row + (w / 8 + 4) * 3 )))"
  [ "$b" -eq 0 ] && [ "$g" -ge 248 ] && [ "$r" -ge 248 ] || { echo "FAIL: $name: second bar is $b $g $r"; exit 1; }
  echo "$name ok"
}

# A pixel of the screenshot at (x, y) from the top, as "b g r".
pixel_at() {
  local bmp=$1 x=$2 y=$3 w h row
  w=$(u32_at "$bmp" 18)
  h=$(u32_at "$bmp" 22)
  row=$(( (w * 3 + 3) / 4 * 4 ))
  bytes_at "$bmp" $(( 54 + (h - 1 - y) * row + x * 3 ))
}

near() { [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -le 8 ]; }

check_images() {
  local name=$1 expect=$2; shift 2
  local dir="$work/$name"
  mkdir -p "$dir"
  sample_data "$(dirname "$builder")" "$source/data" "$dir" > /dev/null
  cd "$dir"
  local rc=0
  run_demo "$@" --data "$dir" --images --frames 45 --screenshot || rc=$?
  [ "$rc" -eq 0 ] || { echo "FAIL: $name: exit $rc"; cat err.txt; exit 1; }
  grep -q -- "$expect" out.txt || { echo "FAIL: $name: expected '$expect'"; cat out.txt; exit 1; }
  if grep -q -E "ERROR: (Address|Leak|Thread)Sanitizer|runtime error:|refused|cannot be" err.txt; then
    echo "FAIL: $name: sanitizer report or a refused image"; cat err.txt; exit 1
  fi
  local bmp="ScrnShot/Demo000.bmp" b g r
  [ -f "$bmp" ] || { echo "FAIL: $name: no screenshot"; exit 1; }
  # The mosaic's third sky band (90, 130, 200).
  read -r b g r <<< "$(pixel_at "$bmp" 300 150)"
  near "$r" 90 && near "$g" 130 && near "$b" 200 || { echo "FAIL: $name: sky is $b $g $r"; exit 1; }
  # The first tile's floor, right of its frame line: the art's grass, which
  # is neither the sky nor the black behind the grid, and the same at every
  # depth and through OpenGL as in the first run that drew it.
  read -r b g r <<< "$(pixel_at "$bmp" 24 470)"
  [ $((r + g + b)) -gt 60 ] && ! { near "$r" 90 && near "$g" 130 && near "$b" 200; } ||
    { echo "FAIL: $name: no floor drawn in the tile, found $b $g $r"; exit 1; }
  [ -f "$work/tile.ref" ] || echo "$b $g $r" > "$work/tile.ref"
  local rb rg rr
  read -r rb rg rr < "$work/tile.ref"
  near "$r" "$rr" && near "$g" "$rg" && near "$b" "$rb" ||
    { echo "FAIL: $name: tile is $b $g $r, the first run drew $rb $rg $rr"; exit 1; }
  echo "$name ok"
}

inner() {
  local screen_depth=$1
  # Mesa's software rasteriser (behind SDL's renderer and OpenGL) draws on
  # the calling thread, where the race checker can follow it.
  export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LP_NUM_THREADS=0
  if [ "$screen_depth" = 24 ]; then
    check_run fs565 "depth 16 green mask 07E0 full screen 1" --bpp 16
    check_run fs555 "depth 16 green mask 03E0 full screen 1" --bpp 16 --555 --size 640
    check_run fs24 "depth 24 green mask FF00 full screen 1" --bpp 24
    check_run fs32 "depth 32 green mask FF00 full screen 1" --bpp 32 --size 1024
    check_run win32 "depth 32 green mask FF00 full screen 0" --windowed --bpp 16
    check_run toggle "depth 32 green mask FF00 full screen 0" --bpp 24 --toggle 10
    check_images images565 "depth 16 green mask 07E0 full screen 1" --bpp 16
    check_images images555 "depth 16 green mask 03E0 full screen 1" --bpp 16 --555
    check_images images24 "depth 24 green mask FF00 full screen 1" --bpp 24
    check_images images32 "depth 32 green mask FF00 full screen 1" --bpp 32
    # Through OpenGL: the leak checker leaves out the OpenGL library's thread
    # storage, which it cannot read.
    LSAN_OPTIONS="$LSAN_OPTIONS:use_tls=0" check_run gl "depth 32 green mask FF00 full screen 1 .* through OpenGL" --3d
    LSAN_OPTIONS="$LSAN_OPTIONS:use_tls=0" check_run glwin "depth 32 green mask FF00 full screen 0 .* through OpenGL" --3d --windowed
    LSAN_OPTIONS="$LSAN_OPTIONS:use_tls=0" check_images images3d "depth 32 green mask FF00 full screen 1 .* through OpenGL" --3d
  else
    check_run win16 "depth 16 green mask 07E0 full screen 0" --windowed --bpp 32
  fi
}

if [ "${1:-}" = "--inner" ]; then
  demo="$2" work="$3" builder="$5" source="$6"
  inner "$4"
  exit 0
fi

build="$1"
demo="$build/viddemo"
[ -x "$demo" ] || { echo "FAIL: no viddemo in $build"; exit 1; }
work=$(mktemp -d /tmp/qvviddemoXXXXXX)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
: "${LSAN_OPTIONS:=suppressions=$2/tests/lsan.supp:print_suppressions=0}"
export LSAN_OPTIONS
builder="$build/qvbuild"
[ -x "$builder" ] || { echo "FAIL: no qvbuild in $build"; exit 1; }
game_xvfb_with "-screen 0 1024x768x24" bash "$0" --inner "$demo" "$work" 24 "$builder" "$2"
game_xvfb_with "-screen 0 1024x768x16" bash "$0" --inner "$demo" "$work" 16 "$builder" "$2"
echo "viddemo ok"
