#!/usr/bin/env bash
# The sample data builder says in one line what it wrote, and names the
# source file of a problem: the line and column where a file is not JSON,
# the field whose value has the wrong type, the art package an animation or
# a sound is drawn from when its folder lacks it, the art file that is no
# sound. The other outputs are still written and the status is 1. Its palette
# helpers print what they pick and refuse what they cannot read.
set -euo pipefail
BIN="$1"
SRC="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

"$BIN/qvbuild" "$SRC/data" "$WORK/out" > "$WORK/ok.txt"
grep -Eq "^qvbuild: wrote [0-9]+ files \([0-9]+ bytes\) to $WORK/out: [0-9]+ archives, [0-9]+ resources in the key file$" \
  "$WORK/ok.txt" || { echo "FAIL: no summary of the build:"; cat "$WORK/ok.txt"; exit 1; }
[ "$(wc -l < "$WORK/ok.txt")" = 1 ] || { echo "FAIL: more than one line on success:"; cat "$WORK/ok.txt"; exit 1; }

# One case a run: a copy of the sources with one file changed by a Python
# expression over its text, and the message expected on the error output.
run_case() {
  local file="$1" change="$2" expected="$3" others="${4:-written}"
  rm -rf "$WORK/src" "$WORK/bad"
  cp -r "$SRC/data" "$WORK/src"
  python3 - "$WORK/src/$file" "$change" <<'PY'
import sys
path, change = sys.argv[1], sys.argv[2]
text = open(path).read()
open(path, "w").write(eval(change))
PY
  local status=0
  "$BIN/qvbuild" "$WORK/src" "$WORK/bad" > "$WORK/out.txt" 2> "$WORK/err.txt" || status=$?
  [ "$status" = 1 ] || { echo "FAIL: $file ($change): status $status"; cat "$WORK/err.txt"; exit 1; }
  grep -qF "$expected" "$WORK/err.txt" || { echo "FAIL: $file: expected \"$expected\", got:"; cat "$WORK/err.txt"; exit 1; }
  [ ! -s "$WORK/out.txt" ] || { echo "FAIL: $file: a summary after a failure"; cat "$WORK/out.txt"; exit 1; }
  # The outputs after a bad one are still written; a bad manifest names none.
  if [ "$others" = written ]; then
    [ -f "$WORK/bad/Talvik.key" ] || { echo "FAIL: $file: the key file was not written"; exit 1; }
  fi
}

# A field of the wrong type: the file and the field are named.
run_case areas/AR0100.json 'text.replace("\"dayVolume\": 80", "\"dayVolume\": \"loud\"", 1)' \
  "qvbuild: areas/AR0100.json: field /songs/dayVolume: type must be number, but is string"
# Broken JSON: the file, the line and the column.
run_case areas/AR0100.json 'text.replace("\"areaType\": 33,", "\"areaType\": 33,,", 1)' \
  "qvbuild: areas/AR0100.json: not JSON at line 3, column 18: syntax error"
# The manifest itself.
run_case manifest.json 'text.replace("\"outputs\"", "\"outputs\" 1", 1)' \
  "qvbuild: manifest.json: not JSON at line 2, column " none
# A sound drawn from a file of the art package that is no Ogg Vorbis: the
# source and the file are named.
run_case sound/CLICK.json 'text.replace("inventory/inventory_object.ogg", "subtitles.txt", 1)' \
  "soundfx/subtitles.txt: not an Ogg Vorbis sound (no whole Vorbis stream in it"
grep -q "^qvbuild: wave sound/CLICK.json: .*/soundfx/subtitles.txt: not an Ogg Vorbis sound" "$WORK/err.txt" ||
  { echo "FAIL: the sound's source was not named:"; cat "$WORK/err.txt"; exit 1; }
# The art package missing, named by --art and by QV_ART_DIR: the animation,
# the sounds, the icons and the portraits, the package and the folder are named.
for how in option variable; do
  rm -rf "$WORK/bad"
  status=0
  if [ "$how" = option ]; then
    "$BIN/qvbuild" --art "$WORK/no-art" "$SRC/data" "$WORK/bad" > "$WORK/out.txt" 2> "$WORK/err.txt" || status=$?
  else
    QV_ART_DIR="$WORK/no-art" "$BIN/qvbuild" "$SRC/data" "$WORK/bad" > "$WORK/out.txt" 2> "$WORK/err.txt" || status=$?
  fi
  [ "$status" = 1 ] || { echo "FAIL: no art ($how): status $status"; cat "$WORK/err.txt"; exit 1; }
  for what in "animation animations/MBER.json" "icons art/ICONS.json" "portraits portraits/FACES.json"; do
    grep -q "^qvbuild: $what: its art is missing (.*): unpack Debian's package flare-game into $WORK/no-art " \
      "$WORK/err.txt" || { echo "FAIL: no art ($how): $what did not name the package:"; cat "$WORK/err.txt"; exit 1; }
  done
  grep -q "^qvbuild: wave sound/MBERATK.json: its art is missing (.*/enemies/antlion_phys.ogg): unpack Debian's package flare-game into $WORK/no-art " \
    "$WORK/err.txt" || { echo "FAIL: no art ($how): the package was not named for a sound:"; cat "$WORK/err.txt"; exit 1; }
  [ -f "$WORK/bad/Talvik.key" ] || { echo "FAIL: no art ($how): the key file was not written"; exit 1; }
done
# The palette helpers: a sheet's colours, and for a figure its creature
# colours the colour values and the palette they give, which the sources of
# such figures and their creatures hold; a count out of range, a sheet that is not there and a
# gradient source that is none are refused, naming what is wrong.
ART="${QV_ART_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvel-art/flare-game}/usr/share/games/flare/mods/fantasycore/images"
"$BIN/qvbuild" --palette "$ART/enemies/goblin.png" 8 > "$WORK/out.txt"
[ "$(grep -cE '^  \[[0-9]+, [0-9]+, [0-9]+\],$' "$WORK/out.txt")" = 8 ] ||
  { echo "FAIL: --palette printed no eight rows:"; cat "$WORK/out.txt"; exit 1; }
for figure in "MSKT enemies/skeleton QSKELET QRISEN" "MGNL enemies/goblin_elite QGNOLL" "MOGR enemies/minotaur QOGRE" \
  "NFAMH npcs/peasant_man1 QFARMER QHAND QROAMER QSYNC" "SSIMC npcs/guild_man1 QSITTER"; do
  read -r source sheet creatures <<< "$figure"
  "$BIN/qvbuild" --ranges "$ART/$sheet.png" "$SRC/data/animations/MPALETTE.json" > "$WORK/out.txt"
  python3 - "$WORK/out.txt" "$SRC/data" "$source" $creatures <<'PY' || exit 1
import json, sys
lines = open(sys.argv[1]).read().splitlines()
values = json.loads("{" + lines[0] + "}")["colors"]
rows = [json.loads(l.strip().rstrip(",")) for l in lines[1:]]
source = json.load(open(f"{sys.argv[2]}/animations/{sys.argv[3]}.json"))
if len(rows) != 256 or rows != source["palette"]:
    sys.exit(f"--ranges does not give the palette of {sys.argv[3]}")
for name in sys.argv[4:]:
    if json.load(open(f"{sys.argv[2]}/creatures/{name}.json"))["colors"] != values:
        sys.exit(f"--ranges does not give the colour values of {name}, drawn as {sys.argv[3]}")
PY
done
for args in "--palette $ART/enemies/goblin.png 0|2|a palette is 1 to 254 colours" \
  "--palette $WORK/none.png 8|1|$WORK/none.png" \
  "--ranges $ART/enemies/goblin.png $SRC/data/manifest.json|1|is no bitmap source of twelve shades"; do
  IFS='|' read -r line want message <<< "$args"
  status=0
  # shellcheck disable=SC2086
  "$BIN/qvbuild" $line > "$WORK/out.txt" 2> "$WORK/err.txt" || status=$?
  [ "$status" = "$want" ] || { echo "FAIL: qvbuild $line: status $status"; cat "$WORK/err.txt"; exit 1; }
  grep -qF "$message" "$WORK/err.txt" || { echo "FAIL: qvbuild $line: expected \"$message\", got:"; cat "$WORK/err.txt"; exit 1; }
done
echo "qvbuild messages: ok"
