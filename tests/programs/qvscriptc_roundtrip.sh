#!/usr/bin/env bash
# The script tool: a source compiles, decompiles and compiles again to the
# same compiled text; a source with errors, or with text the compiler would
# ignore, fails, names the line, and writes nothing; a decompile that cannot
# say everything the compiled file holds fails and names the line.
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
    Present(LastSighted([FRIENDLY_SIDE]))
THEN
    RESPONSE #100
        Strike(LastAssailant)
        Command(Hero,Strike(ClosestFoe([HOSTILE][100.30.5])))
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
    echo "FAIL: a source with errors compiled" >&2
    exit 1
fi
grep -q "Trigger:Nonsense Not found.  Check for proper brackets. Line Number:2" "$WORK/bad.err"
test ! -e "$WORK/bad.bcs"

grep -q "Present(LastSighted(\[FRIENDLY_SIDE\." "$WORK/door2.src"

# A second statement on a line is not silently dropped.
printf 'IF\n    Always() Never()\nTHEN\n    RESPONSE #1\n        CarryOn()\nEND\n' > "$WORK/two.src"
if "$TOOL" compile "$IDS" "$WORK/two.src" "$WORK/two.bcs" 2> "$WORK/two.err"; then
    echo "FAIL: a source with a dropped statement compiled" >&2
    exit 1
fi
grep -q "Warning: Text after the statement ignored:Never() Line Number:2" "$WORK/two.err"
test ! -e "$WORK/two.bcs"

# A compiled file with an id the lists do not declare, and one with a NUL byte.
sed 's/^16412 /16383 /' "$WORK/door.bcs" > "$WORK/unknown.bcs"
if "$TOOL" decompile "$IDS" "$WORK/unknown.bcs" "$WORK/unknown.src" 2> "$WORK/unknown.err"; then
    echo "FAIL: a decompile that lost a trigger succeeded" >&2
    exit 1
fi
grep -q "Warning: Trigger without a declaration:16383 Line Number:" "$WORK/unknown.err"
printf 'SC\nCR\nCO\nTR\n\000' > "$WORK/nul.bcs"
tail -c +13 "$WORK/door.bcs" >> "$WORK/nul.bcs"
if "$TOOL" decompile "$IDS" "$WORK/nul.bcs" "$WORK/nul.src" 2> "$WORK/nul.err"; then
    echo "FAIL: a decompile that stopped at a NUL byte succeeded" >&2
    exit 1
fi
grep -q "A NUL byte ends what is read of its record Line Number:5" "$WORK/nul.err"

# A last block without its END is an error, not an empty script.
printf 'IF\n    Always()\nTHEN\n    RESPONSE #100\n        CarryOn()\n' > "$WORK/open.src"
if "$TOOL" compile "$IDS" "$WORK/open.src" "$WORK/open.bcs" 2> "$WORK/open.err"; then
    echo "FAIL: a source without END compiled" >&2
    exit 1
fi
grep -q "Missing END at the end of the script" "$WORK/open.err"
[ ! -e "$WORK/open.bcs" ]

# A missing ids folder is named once, not blamed on every line.
if "$TOOL" compile "$WORK/no-ids" "$WORK/door.src" "$WORK/noids.bcs" 2> "$WORK/noids.err"; then
    echo "FAIL: a compile without its ids folder succeeded" >&2
    exit 1
fi
grep -q "the ids folder $WORK/no-ids is missing" "$WORK/noids.err"
if grep -q "Not found" "$WORK/noids.err"; then
    echo "FAIL: a missing ids folder was reported line by line" >&2
    exit 1
fi
[ ! -e "$WORK/noids.bcs" ]

if "$TOOL" compile "$IDS" 2> /dev/null; then
    echo "FAIL: a wrong command line was accepted" >&2
    exit 1
fi
echo "qvscriptc round trip passed"
