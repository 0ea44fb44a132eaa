#!/usr/bin/env bash
# Every sample creature can fight and be saved for: a creature without
# attacks stands by its foe and never strikes, one without saving throws
# shrugs off every spell that allows one, because a save of zero is made on
# any roll but a one, one without an armour class has the builder's 0, which
# a blow of the first level's to-hit value reaches only on a twenty, and an
# ability left out counts as zero, far below the least the rules know, with
# its penalties to hit, to harm and to health. The records an area file
# embeds for its creatures are held to the same.
set -euo pipefail
src="$1"
python3 - "$src/data/creatures" "$src/data/areas" <<'PY'
import json, os, sys
folder, areas = sys.argv[1], sys.argv[2]
names = sorted(n for n in os.listdir(folder) if n.endswith(".json"))
if not names:
    sys.exit("no creature sources in " + folder)
records = []
for name in names:
    with open(os.path.join(folder, name)) as f:
        records.append((name, json.load(f)))
for area in sorted(n for n in os.listdir(areas) if n.endswith(".json") and not n.endswith(".wed.json")):
    with open(os.path.join(areas, area)) as f:
        a = json.load(f)
    for creature in a.get("creatures", []) if isinstance(a, dict) else []:
        if isinstance(creature, dict) and isinstance(creature.get("embedded"), dict):
            records.append((f"{area} {creature.get('name', '?')}", creature["embedded"]))
faults = []
for name, c in records:
    if not isinstance(c.get("attacks"), int) or c["attacks"] < 1:
        faults.append(f"{name}: no attacks")
    if not isinstance(c.get("thac0"), int) or not 1 <= c["thac0"] <= 25:
        faults.append(f"{name}: no to-hit value (thac0)")
    if not isinstance(c.get("armorClass"), int) or not -10 <= c["armorClass"] <= 10:
        faults.append(f"{name}: no armour class of -10 to 10")
    saves = c.get("saves")
    if not isinstance(saves, list) or len(saves) != 5 or not all(isinstance(s, int) and 1 <= s <= 20 for s in saves):
        faults.append(f"{name}: not five saving throws of 1 to 20")
    for ability in ("str", "int", "wis", "dex", "con", "chr"):
        if not isinstance(c.get(ability), int) or not 3 <= c[ability] <= 25:
            faults.append(f"{name}: no {ability} of 3 to 25")
for line in faults:
    print(line)
if faults:
    sys.exit(1)
print(f"{len(records)} creatures can fight and save")
PY
