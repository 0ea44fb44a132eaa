#!/usr/bin/env bash
# Every first-level wizard and priest spell that character creation offers
# does something a new caster can use: it has a name and a description with their
# texts in the sample talk file (creation's pop-up shows them), a first
# ability a first-level caster reaches, and in every ability features whose
# opcodes the effect factory builds, aimed the ways the action bar knows
# (a creature, a point or the caster) and drawn with an icon the sample
# data holds. A spell without them is memorised, cast and does nothing.
# There are as many first-level priest spells as a new cleric or druid may
# memorise at most, or its memorisation pop-up could never be done.
set -euo pipefail
src="$1"
python3 - "$src" <<'PY'
import glob, json, os, re, sys
src = sys.argv[1]
entries = json.load(open(os.path.join(src, "data/talk/dialog.json")))["entries"]
def has_text(ref):
    e = entries.get(str(ref))
    return bool(e.get("text") if isinstance(e, dict) else e)

factory = open(os.path.join(src, "Kestra/effects/GameEffectFactory.cpp")).read()
built = {int(n) for n, cls in re.findall(r"/\*\s*(\d+) \*/ &Make<(\w+)>", factory) if "Unused" not in cls}
if len(built) < 100:
    sys.exit("the effect factory's rows were not found: the pattern is stale")
manifest = open(os.path.join(src, "data/manifest.json")).read()
cells = set(re.findall(r'"target": "override\\\\([A-Z0-9_]+)\.BAM"', manifest))
# The icons cut from the art package, each a cell of the override folder.
for out in json.loads(manifest)["outputs"]:
    if out.get("kind") == "icons" and out.get("target") == "override":
        cells |= {i["name"] for i in json.load(open(os.path.join(src, "data", out["source"])))["icons"]}
AIMS = {1: "a creature", 4: "a point", 5: "the caster"}

faults = []
counts = {}
for prefix, kind in (("SPWI", 1), ("SPPR", 2)):
    offered = 0
    for path in sorted(glob.glob(os.path.join(src, f"data/spells/{prefix}1[0-9][0-9].json"))):
        name = os.path.basename(path)[:-5]
        s = json.load(open(path))
        if s.get("type") != kind or s.get("level") != 1:
            continue
        offered += 1
        for key in ("name", "description"):
            if not has_text(s.get(key, -1)):
                faults.append(f"{name}: its {key} ({s.get(key, -1)}) has no text in the talk file")
        abilities = s.get("abilities", [])
        if not abilities:
            faults.append(f"{name}: no abilities")
        elif abilities[0].get("minLevel", 1) != 1:
            faults.append(f"{name}: a first-level caster reaches none of its abilities")
        for i, a in enumerate(abilities):
            if a.get("target", 1) not in AIMS:
                faults.append(f"{name} ability {i}: aimed at {a.get('target')}, not at {', '.join(AIMS.values())}")
            if a.get("icon", "") not in cells:
                faults.append(f"{name} ability {i}: its icon {a.get('icon', '')!r} is not in the sample data")
            features = a.get("features", [])
            if not features:
                faults.append(f"{name} ability {i}: no features")
            for f in features:
                if f.get("opcode") not in built:
                    faults.append(f"{name} ability {i}: opcode {f.get('opcode')} is not an effect the game builds")
    counts[prefix] = offered

def table(name):
    rows = [l.split() for l in open(os.path.join(src, "data/rules", name)).read().splitlines()[3:] if l.strip()]
    return {r[0]: r[1:] for r in rows}
# The most first-level priest slots: the first level's own, and the best
# wisdom's bonus on top.
slots = int(table("MXSPLPRS.2DA")["1"][0]) + max(int(v[0]) for v in table("MXSPLWIS.2DA").values())
if counts["SPPR"] < slots:
    faults.append(f"{counts['SPPR']} first-level priest spells, where a new priest may memorise {slots}")
for line in faults:
    print(line)
if counts["SPWI"] == 0:
    sys.exit("no first-level wizard spells in data/spells")
if faults:
    sys.exit(1)
print(f"{counts['SPWI']} first-level wizard and {counts['SPPR']} priest spells can be learnt and cast")
PY
