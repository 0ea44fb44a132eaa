#!/usr/bin/env bash
# The script tool: a source compiles, decompiles and compiles again to the
# same compiled text; a source with errors fails, names the line, and writes
# nothing.
set -euo pipefail
BIN="$1"
SRC="$2"
TOOL="$BIN/qvscriptc"
IDS="$SRC/data/ids"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

cat > "$WORK/door.src" <<'SCRIPT'
// A door keeper: greets the party once, then guards.
IF
    Sees([COMPANION])
    !VariableEquals("Greeted","LOCALS",1)
THEN
    RESPONSE #70
        SetVariable("Greeted","LOCALS",1)
        PlaySound("Hello")
    RESPONSE #30
        HoldPosition(5)
        CarryOn()
END

IF
    AnyOf(2)
        StruckBy(ClosestFoe)
        HealthBelow(Myself,10)
THEN
    RESPONSE #100
        Strike(LastAssailant)
END
SCRIPT

"$TOOL" compile "$IDS" "$WORK/door.src" "$WORK/door.bcs"
"$TOOL" decompile "$IDS" "$WORK/door.bcs" "$WORK/door2.src"
"$TOOL" compile "$IDS" "$WORK/door2.src" "$WORK/door2.bcs"
cmp "$WORK/door.bcs" "$WORK/door2.bcs"
grep -q "Strike(LastAssailant)" "$WORK/door2.src"
grep -q "StruckBy(ClosestFoe)" "$WORK/door2.src"

printf 'IF\n    Nonsense()\nTHEN\nEND\n' > "$WORK/bad.src"
if "$TOOL" compile "$IDS" "$WORK/bad.src" "$WORK/bad.bcs" 2> "$WORK/bad.err"; then
    echo "a source with errors compiled" >&2
    exit 1
fi
grep -q "Trigger:Nonsense Not found.  Check for proper brackets. Line Number:2" "$WORK/bad.err"
test ! -e "$WORK/bad.bcs"

if "$TOOL" compile "$IDS" 2> /dev/null; then
    echo "a wrong command line was accepted" >&2
    exit 1
fi
echo "qvscriptc round trip passed"
