#!/usr/bin/env bash
# The layered characters look like people: the rows of the colour gradients
# that creation's skin pop-up offers are skin tones (warm, red over green
# over blue, neither grey nor a bare red), those its hair pop-up offers are
# hair colours (black, browns, reds, blonds, greys: never green, blue or
# purple), and every character drawn in colour ranges among the sample
# creatures, creation's default colours and the portraits' colours take
# their skin and hair from those rows.
set -euo pipefail
src="$1"
python3 - "$src" <<'PY'
import glob, json, os, re, sys
src = sys.argv[1]

look = open(os.path.join(src, "Kestra/screens/CharacterLook.cpp")).read()
def array(name):
    m = re.search(r"const BYTE " + name + r"\[[^\]]*\] = \{([^}]*)\}", look)
    if not m:
        sys.exit(f"{name} was not found in CharacterLook.cpp: the pattern is stale")
    return [int(x) for x in m.group(1).split(",")]
skin_rows, hair_rows, defaults = array("s_aSkin"), array("s_aHair"), array("s_aDefaultColors")

# The gradient bitmap as the builder paints it: its shapes in order.
source = json.load(open(os.path.join(src, "data/animations/MPALETTE.json")))
rows = [[tuple(source["background"])] * source["width"] for _ in range(source["height"])]
for s in source["shapes"]:
    if s["shape"] != "rect":
        sys.exit("the gradient holds a shape other than rectangles: the check is stale")
    for y in range(s["y"], s["y"] + s["height"]):
        for x in range(s["x"], s["x"] + s["width"]):
            rows[y][x] = tuple(s["color"])

def skin_like(c):
    r, g, b = c
    return r >= g >= b and r - b >= 30 and g >= 0.55 * r

def hair_like(c):
    r, g, b = c
    return r + 8 >= g and g + 8 >= b and r + 8 >= b

faults = []
for row in skin_rows:
    if not skin_like(rows[row][-1]):
        faults.append(f"gradient row {row}, a skin of creation's pop-up, is {rows[row][-1]}: no skin tone")
for row in hair_rows:
    if not hair_like(rows[row][-1]):
        faults.append(f"gradient row {row}, a hair of creation's pop-up, is {rows[row][-1]}: no hair colour")

def check(who, colours):
    if colours[3] not in skin_rows:
        faults.append(f"{who}: skin {colours[3]} is none of creation's skin rows")
    if colours[6] not in hair_rows:
        faults.append(f"{who}: hair {colours[6]} is none of creation's hair rows")

check("creation's default colours", defaults)
characters = 0
for path in sorted(glob.glob(os.path.join(src, "data/creatures/*.json"))):
    creature = json.load(open(path))
    name = os.path.basename(path)[:-5]
    # 0x5000 and 0x6000: the layered characters, drawn in the colour ranges;
    # creation gives its base creature the colours the player picks.
    if not 0x5000 <= creature.get("animation", 0) < 0x7000 or name == "CHARBASE":
        continue
    characters += 1
    if "colors" not in creature:
        faults.append(f"{name}: a layered character without colour values")
        continue
    check(name, creature["colors"])
if characters < 10:
    sys.exit("fewer than ten layered characters were found: the check is stale")

table = open(os.path.join(src, "data/tables/PORTCOLR.2DA")).read().splitlines()
if not table or table[0] != "2DA V1.0" or table[2].split()[:2] != ["SKIN", "HAIR"]:
    sys.exit("the portraits' colour table has changed its form: the check is stale")
for line in table[3:]:
    cells = line.split()
    if len(cells) >= 3:
        check(f"portrait {cells[0]}", [0, 0, 0, int(cells[1]), 0, 0, int(cells[2])])

if faults:
    print("\n".join(faults))
    sys.exit(1)
print(f"{characters} layered characters, creation's defaults and the portraits take natural skin and hair")
PY
