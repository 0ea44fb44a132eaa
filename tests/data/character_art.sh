#!/usr/bin/env bash
# Every layer file that a character made in creation can wear is drawn from
# the art package: for each race, gender and class creation turns into an
# animation id, and for each armour level an armour item can put it in (the
# first character of the item's appearance code, from 1 up to the class's
# top level), the body files (its G1 split into one file a group, the
# casting and every attack file) and the paper doll's body exist in a source
# of the manifest that takes its pictures from "art"; and so do the weapon,
# shield, helmet and shadow layers of the sample data. A body that falls
# back to a drawn placeholder, or a name the game asks for that no source
# writes, fails here.
set -euo pipefail
src="$1"
python3 - "$src" <<'PY'
import glob, json, os, re, sys
src = sys.argv[1]

creation = open(os.path.join(src, "Kestra/screens/VntScreenCreateCharStart.cpp")).read()
m = re.search(r"s_aRaceParts\[\]\s*=\s*\{([^}]*)\}", creation)
if not m:
    sys.exit("creation's race parts were not found: the pattern is stale")
race_codes = sorted({int(x) for x in m.group(1).split(",")})
class_codes = sorted({int(x, 16) >> 8 for x in re.findall(r"nClassPart = (0x[0-9A-Fa-f]+);", creation)})
if len(class_codes) < 4 or len(race_codes) < 5:
    sys.exit("creation's classes or races were not found: the pattern is stale")

old = open(os.path.join(src, "Kestra/animations/GameAnimationTypeCharacterOld.cpp")).read()
table = re.search(r"const SPrefix PREFIXES\[5\]\[2\]\[4\] = \{(.*?)\};", old, re.S)
pairs = re.findall(r"\{(\"\w+\"|nullptr), (\"\w+\"|nullptr)\}", table.group(1)) if table else []
classes = re.findall(r"\{'(\w)', '(\w)', '(\d)', (?:TRUE|FALSE), (?:TRUE|FALSE)\}", old)
if len(pairs) != 40 or len(classes) < 4:
    sys.exit("the character bodies' tables were not found: the pattern is stale")
# How a level picks the body's letter and digit, and which levels are worn.
layered = open(os.path.join(src, "Kestra/animations/GameAnimationTypeLayered.cpp")).read()
if ("nArmorLevel > m_armorMaxLevel) return;" not in layered
        or "m_armorLevel == m_armorMaxLevel ? m_topArmorClassLetter : m_bodyClassLetter" not in old
        or "return m_resRef + m_armorLevel; }" not in open(os.path.join(src, "Kestra/animations/GameAnimationTypeCharacterOld.h")).read()):
    sys.exit("the armour levels' body names were not found: the pattern is stale")
item_code = open(os.path.join(src, "Kestra/creatures/Item.cpp")).read()
if "sCode = sRaw.Left(1);" not in item_code:
    sys.exit("the armour item's level was not found: the pattern is stale")
# The sample's armour items (category 2, not for the wide bodies) name their
# level; each that a class wears must be among the levels checked below.
item_levels = set()
for path in glob.glob(os.path.join(src, "data/items/*.json")):
    item = json.load(open(path))
    code = item.get("appearance", "") if isinstance(item, dict) else ""
    if item.get("category") == 2 and code[:1].isdigit() and code[1:2] != "W":
        item_levels.add(int(code[0]))
unquote = lambda s: None if s == "nullptr" else s.strip('"')

BODY_FILES = ["G1"] + ["G1%d" % n for n in range(1, 10)] + ["CA"] + ["A%d" % n for n in range(1, 10)] + ["SA", "SX", "SS"]
needed = {}
for race in race_codes:
    for gender in (0, 1):
        for cls in class_codes:
            files, out = map(unquote, pairs[(race * 2 + gender) * 4 + cls])
            if files is None:
                continue
            body_letter, top_letter, top_level = classes[cls]
            top_level = int(top_level)
            for level in range(1, top_level + 1):
                who = f"race {race}, gender {gender}, class code {cls}, armour level {level}"
                if level in item_levels:
                    who += " (worn by a sample armour item)"
                # The top level wears the class's top letter, the others its body letter.
                stem = files[:3] + (top_letter if level == top_level else body_letter) + str(level)
                for suffix in BODY_FILES:
                    needed.setdefault(stem + suffix, who)
                needed.setdefault((out or files)[:3] + top_letter + str(level) + "INV", who + ", paper doll")

manifest = open(os.path.join(src, "data/manifest.json")).read()
listed = set(re.findall(r'"source": "animations/([^"]+)\.json"', manifest))
LAYER_STYLES = {"body", "blade", "shield", "helmet", "shadow"}
written = {}
faults = []
for path in sorted(glob.glob(os.path.join(src, "data/animations/*.json"))):
    name = os.path.basename(path)[:-5]
    a = json.load(open(path))
    if not isinstance(a, dict):
        continue
    art = "art" in a
    for f in a.get("files", []):
        for n in f.get("names", []) + ([f["name"]] if "name" in f else []):
            written[n] = (name, art)
            for twin in (n + "E",) if "east" in f else ():
                written[twin] = (name, art)
    if a.get("style") in LAYER_STYLES and not art:
        faults.append(f"{name}: a character's {a['style']} layer drawn as a placeholder, not from the art")
    if name not in listed and (art or a.get("style") in LAYER_STYLES):
        faults.append(f"{name}: not in the manifest")

for file, who in sorted(needed.items()):
    if file not in written:
        faults.append(f"{file} ({who}): no source writes it")
    elif not written[file][1]:
        faults.append(f"{file} ({who}): {written[file][0]} draws it as a placeholder, not from the art")
    elif written[file][0] not in listed:
        faults.append(f"{file} ({who}): its source {written[file][0]} is not in the manifest")

if faults:
    print("\n".join(faults))
    sys.exit(1)
print(f"{len(needed)} layer files of creation's characters, each drawn from the art")
PY
