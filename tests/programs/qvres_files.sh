#!/usr/bin/env bash
# The creature, item, spell and store inspector: it prints the sample files as
# the game reads them, and says why a damaged creature file is refused.
set -euo pipefail
BIN="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

"$BIN/qvbuild" "$2/data" "$WORK/data" > /dev/null
OVERRIDE="$WORK/data/override"

expect() {
  local file=$1
  shift
  "$BIN/qvres" "$OVERRIDE/$file" > "$WORK/out.txt"
  for expected in "$@"; do
    if ! grep -qF "$expected" "$WORK/out.txt"; then
      echo "FAIL: qvres $file did not print: $expected"; cat "$WORK/out.txt"; exit 1
    fi
  done
}
expect QRANGER.CRE "creature file (CRE V9.0), 1636 bytes" "script name \"Tamsin\"" \
  "innate level 1: at most 1, 1 memorised: INGLOW (ready)" "selected slot 35 (weapon 1), ability 0" \
  "slot 12 (quiver 2): QARROW, counts 12/0/0" "opcode 44, timing 9"
expect WOLF.CRE "908 bytes" "the fist selected" "items: 0"
expect QCLERIC.CRE "priest level 1: at most 2, 2 memorised: PRBLESS (ready), PRBLESS" "48-byte records"
expect QLEATHER.ITM "category 2" "feature 0: opcode 0, target 1, parameters 8 16, timing 2"
expect PRBLESS.SPL "casting features: 1" "ability 0: from caster level 1"
expect QSHOP.STO "type 0 (shop)" "QARROW, counts 20/0/0: unlimited"

# A creature file cut short, and one that claims more known spells than it
# holds.
head -c 1000 "$OVERRIDE/QRANGER.CRE" > "$WORK/short.CRE"
status=0
"$BIN/qvres" "$WORK/short.CRE" > "$WORK/short.txt" || status=$?
[ "$status" = 1 ] && grep -q "refused: the file has 8 items at 948, past its end" "$WORK/short.txt" || { cat "$WORK/short.txt"; exit 1; }
cp "$OVERRIDE/QRANGER.CRE" "$WORK/items.CRE"
printf "\x10\x00\x00\x00" | dd of="$WORK/items.CRE" bs=1 seek=780 conv=notrunc 2>/dev/null
status=0
"$BIN/qvres" "$WORK/items.CRE" > "$WORK/items.txt" || status=$?
[ "$status" = 1 ] && grep -q "refused: the file has a known spell of type 0 at level" "$WORK/items.txt" || { cat "$WORK/items.txt"; exit 1; }

# Items and spells that name features past their data are refused with a line
# naming the file; tables of nothing are read whatever their offset says.
damaged() {
  local from=$1 to=$2 at=$3 bytes=$4
  cp "$OVERRIDE/$from" "$WORK/$to"
  printf "$bytes" | dd of="$WORK/$to" bs=1 seek="$at" conv=notrunc 2>/dev/null
}
refused() {
  local file=$1 why=$2 status=0
  "$BIN/qvres" "$WORK/$file" > "$WORK/out.txt" 2>&1 || status=$?
  [ "$status" = 1 ] && grep -q "${file%.*}.*$why" "$WORK/out.txt" || { echo "FAIL: $file: status $status"; cat "$WORK/out.txt"; exit 1; }
}
damaged QLEATHER.ITM QVEQALL.ITM 112 '\xff\xff'
refused QVEQALL.ITM "its 65535 equipping features at .* lie past the end of"
damaged PRBLESS.SPL QVSPALL.SPL 112 '\xff\xff'
refused QVSPALL.SPL "its 65535 casting features at .* lie past the end of"
damaged PRBLESS.SPL QVSPFAR.SPL 106 '\xf0\xff\xff\x7f'
refused QVSPFAR.SPL "casting features at 2147483632 lie past the end of"
damaged QLEATHER.ITM QVNOABIL.ITM 100 '\xff\xff\xff\xff\x00\x00'
"$BIN/qvres" "$WORK/QVNOABIL.ITM" > "$WORK/out.txt" && grep -q "abilities: 0" "$WORK/out.txt" || { cat "$WORK/out.txt"; exit 1; }

status=0
"$BIN/qvres" "$WORK/data/Talvik.key" > /dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "FAIL: a key file gave status $status"; exit 1; }
status=0
"$BIN/qvres" > /dev/null 2>&1 || status=$?
[ "$status" = 2 ] || { echo "FAIL: no argument gave status $status"; exit 1; }
echo "qvres: ok"
