#!/usr/bin/env bash
# Every creature the sample areas place has a figure drawn from the art
# package: the creatures an area file lists (by file or embedded), the ones
# its spawn settings create and the ones the conjurer summons, each
# through its animation id to the animation resource the game binds for it,
# whose source must name its "art" and whose files each say which of the
# art's sections fill their groups. A creature left on the drawn stand-in
# figures is a dark blob on screen. The layered bodies of the characters
# (ids 0x5000 to 0x6FFF) are drawn their own way and are left out here.
set -euo pipefail
src="$1"
python3 - "$src/data" <<'PY'
import configparser, glob, json, os, re, sys
data = sys.argv[1]

# The animation resource the game binds for each id a sample creature has,
# by its family (the top four bits) and the figure the lower bits choose.
RESOURCES = {
    0x1000: "MWYV",   # the four-segment monsters: the wyvern
    0x3000: "MAKH",   # the burrowing monster
    0x4100: "SSIMC",  # the fixed-facing figures: the sitting man
    0x7000: "MOGH",   # the monsters with east files: the ogre
    0x7200: "MBER",   # the bear family: the wolf and the watchdog
    0x8000: "MGNL",   # the armed monsters: the gnoll
    0x9000: "MOGR",   # the three-file monsters: the ogre mage
    0xC800: "NFAMH",  # the townsfolk: the farmer
    0xD000: "AEAG",   # the birds: the eagle
    0xE400: "MGO1",   # one file per action: the goblin
    0xF010: "MSKT",   # one file per action with a weapon layer: the skeleton
}

def creature(name):
    path = os.path.join(data, "creatures", name.upper() + ".json")
    if not os.path.exists(path):
        sys.exit(f"no creature source {name}")
    return json.load(open(path))

placed = []  # (where, what, animation id)
for path in sorted(glob.glob(os.path.join(data, "areas", "*.json"))):
    area = json.load(open(path))
    if not isinstance(area, dict):
        continue
    where = os.path.basename(path)
    for c in area.get("creatures", []):
        if "embedded" in c:
            placed.append((where, "embedded " + c.get("name", "?"), c["embedded"]["animation"]))
        else:
            placed.append((where, c["file"], creature(c["file"])["animation"]))
    generated = area.get("generate", {})
    if generated.get("creatures"):
        placed.append((where, generated["creatureFile"], creature(generated["creatureFile"])["animation"]))
for path in sorted(glob.glob(os.path.join(data, "areas", "*.INI"))):
    ini = configparser.ConfigParser(inline_comment_prefixes=(";",))
    ini.read(path)
    for section in ini.sections():
        if ini.has_option(section, "cre_file"):
            name = ini.get(section, "cre_file")
            placed.append((os.path.basename(path), name, creature(name)["animation"]))
# The conjurer's summoning calls up a row of the first monster table.
for path in [os.path.join(data, "rules", "MSUMMO1.2DA")]:
    for line in open(path).read().splitlines()[3:]:
        fields = line.split()
        if len(fields) == 2:
            placed.append((os.path.basename(path), fields[1], creature(fields[1])["animation"]))
if not placed:
    sys.exit("no creatures placed in the sample areas")

faults = []
checked = set()
for where, what, animation in placed:
    if 0x5000 <= animation <= 0x6FFF:
        continue
    resource = RESOURCES.get(animation)
    if resource is None:
        faults.append(f"{where}: {what}: animation 0x{animation:04X} has no resource in this check's table")
        continue
    if resource in checked:
        continue
    checked.add(resource)
    source = os.path.join(data, "animations", resource + ".json")
    if not os.path.exists(source):
        faults.append(f"{where}: {what}: no animation source {resource}")
        continue
    a = json.load(open(source))
    art = a.get("art")
    if not isinstance(art, dict) or not art.get("sheet") or not art.get("frames"):
        faults.append(f"{where}: {what}: {resource} is not drawn from the art")
        continue
    for f in a.get("files", []):
        groups = f.get("groups", [])
        if not groups or len(f.get("sections", [])) <= max(groups):
            faults.append(f"{resource}: file {f.get('name')}: not every group names its art section")
for line in faults:
    print(line)
if faults:
    sys.exit(1)
print(f"{len(placed)} placed creatures, {len(checked)} animations drawn from the art")
PY
