#!/usr/bin/env bash
# The area file inspector: it prints the sample area's header, sections and
# records as the game reads them, and says why a damaged file is refused.
set -euo pipefail
BIN="$1"
SRC="$2"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

"$BIN/qvbuild" "$SRC/data" "$WORK/data" > /dev/null
AREA="$WORK/data/override/AR0100.ARE"

"$BIN/qvarea" "$AREA" > "$WORK/out.txt"
# Numbers that the format gives names to are printed with their names, and
# counts with the plural they need.
for expected in "tile layout AR0100" "Sections:" "song block" "door 0 Door_South: tiles DOOR01, open, outlines" \
    "trigger region 0 To_AR0200: travel, 4 outline points, to AR0200" \
    "container 1 \"\" at (100, 50): kind 4 (pile), 1 item, " \
    "creature 1 Keeper at (300, 220), embedded file" "entrance 0 FromAR0200 at (320, 1560) facing 8 (north)" \
    "entrance 1 Start at (100, 100) facing 4 (west)" "area type 0x21 (outdoor, dungeon)" \
    "Songs: day 3, night 4, kind 2 none, battle none, kind 4 5, kind 5 none" \
    "Rest: Wolves at night, 1 creature name, at most 2"; do
  if ! grep -qF "$expected" "$WORK/out.txt"; then
    echo "FAIL: qvarea did not print: $expected"; cat "$WORK/out.txt"; exit 1
  fi
done
if grep -q "left out" "$WORK/out.txt"; then
  echo "FAIL: qvarea found records the game would leave out in the sample area"; cat "$WORK/out.txt"; exit 1
fi

# The large area: every one of its objects is listed.
"$BIN/qvarea" "$WORK/data/override/AR1000.ARE" > "$WORK/large.txt"
[ "$(grep -c "^  door " "$WORK/large.txt")" = 150 ] || { echo "FAIL: qvarea did not list 150 doors"; exit 1; }

# A file cut short and a file of another kind are refused, with the reason.
head -c 200 "$AREA" > "$WORK/short.ARE"
status=0
"$BIN/qvarea" "$WORK/short.ARE" > "$WORK/short.txt" || status=$?
[ "$status" = 1 ] || { echo "FAIL: a cut file gave status $status"; exit 1; }
grep -q "shorter than the 284-byte header" "$WORK/short.txt" || { cat "$WORK/short.txt"; exit 1; }
{ printf 'WED V1.3'; tail -c +9 "$AREA"; } > "$WORK/other.ARE"
status=0
"$BIN/qvarea" "$WORK/other.ARE" > "$WORK/other.txt" || status=$?
[ "$status" = 1 ] && grep -q "does not begin with" "$WORK/other.txt" || { cat "$WORK/other.txt"; exit 1; }

status=0
"$BIN/qvarea" > /dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "FAIL: no argument gave status $status"; exit 1; }
echo "qvarea: ok"
