#!/usr/bin/env bash
# Every creature the sample areas place has a figure drawn from the art
# package: the creatures an area file lists (by file or embedded), the ones
# its spawn settings create and the ones the conjurer summons, each
# through its animation id to the animation resource the game binds for it,
# whose source must name its "art" (a sheet, or the layers laid over each
# other) and whose files each say which of the art's sections fill their
# groups. A creature left on the drawn stand-in figures is a dark blob on
# screen. Where the game shows a creature walking, swinging, struck or
# falling, the file and group its animation class plays for that sequence
# are filled from the art's walk ("run"), swing, hit and death ("die")
# sections: a figure that only stands in those places is seen but never
# moves. The layered bodies of the characters (ids 0x5000 to 0x6FFF) are
# drawn their own way and are left out here.
set -euo pipefail
src="$1"
python3 - "$src/data" <<'PY'
import configparser, glob, json, os, re, sys
data = sys.argv[1]

# The animation resource the game binds for each id a sample creature has,
# by its family (the top four bits) and the figure the lower bits choose,
# and for each of the walk, the swing, the hit and the death the file
# (the resource's name and this suffix, with its east twin where it has
# one) and group its class plays, with the art's section that must fill it.
# None where the class shows another sequence in its place: the
# fixed-facing figures never walk or swing, the townsfolk and the birds
# answer an attack with their stance, a bird in the air keeps flying
# whatever strikes it, and a burrowing monster struck above ground shows
# its stance and walks below it, as its hole.
def plays(walk, swing, hit, death):
    return {"walk": walk, "swing": swing, "hit": hit, "death": death}

def segments(prefix, group, section):
    return [(f"{prefix}{n}", group, section) for n in range(1, 5)]

RESOURCES = {
    # the four-segment monsters: the wyvern
    0x1000: ("MWYV", plays(segments("G1", 0, "run"), segments("G3", 0, "swing"),
                           segments("G2", 2, "hit"), segments("G2", 3, "die"))),
    # the burrowing monster
    0x3000: ("MAKH", plays([("G1", 0, "spawn:0")], [("G3", 0, "swing")], None, [("G1", 1, "die")])),
    # the fixed-facing figures: the sitting man
    0x4100: ("SSIMC", plays(None, None, [("", 2, "hit")], [("", 3, "die")])),
    # the monsters with east files: the ogre
    0x7000: ("MOGH", plays([("G1", 0, "run")], [("G2", 0, "swing")], [("G1", 3, "hit")], [("G1", 4, "die")])),
    # the bear family: the wolf and the watchdog
    0x7200: ("MBER", plays([("G1", 0, "run")], [("G2", 0, "swing")], [("G1", 3, "hit")], [("G1", 4, "die")])),
    # the armed monsters: the gnoll
    0x8000: ("MGNL", plays([("G1", 0, "run")], [("G2", 0, "swing")], [("G1", 3, "hit")], [("G1", 4, "die")])),
    # the three-file monsters: the ogre mage
    0x9000: ("MOGR", plays([("G1", 2, "run")], [("G2", 0, "swing")], [("G3", 1, "hit")], [("G3", 2, "die")])),
    # the townsfolk: the farmer and the roamer
    0xC800: ("NFAMH", plays([("G1", 0, "run")], None, [("G1", 3, "hit")], [("G1", 4, "die")])),
    # the birds: the eagle
    0xD000: ("AEAG", plays([("G1", 1, "run")], None, None, None)),
    # one file per action: the marsh wyrm and the goblin
    0xE3B0: ("MWAV", plays([("Wk", 0, "run")], [("A1", 0, "swing")], [("GH", 0, "hit")], [("De", 0, "die")])),
    0xE400: ("MGO1", plays([("Wk", 0, "run")], [("A1", 0, "swing")], [("GH", 0, "hit")], [("De", 0, "die")])),
    # one file per action with a weapon layer: the skeleton
    0xF010: ("MSKT", plays([("Wk", 0, "run")], [("A1", 0, "swing")], [("GH", 0, "hit")], [("De", 0, "die")])),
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
            placed.append((where, "embedded " + c.get("name", "?"), c["embedded"]))
        else:
            placed.append((where, c["file"], creature(c["file"])))
    generated = area.get("generate", {})
    if generated.get("creatures"):
        placed.append((where, generated["creatureFile"], creature(generated["creatureFile"])))
for path in sorted(glob.glob(os.path.join(data, "areas", "*.INI"))):
    ini = configparser.ConfigParser(inline_comment_prefixes=(";",))
    ini.read(path)
    for section in ini.sections():
        if ini.has_option(section, "cre_file"):
            name = ini.get(section, "cre_file")
            placed.append((os.path.basename(path), name, creature(name)))
# The conjurer's summoning calls up a row of the first monster table.
for path in [os.path.join(data, "rules", "MSUMMO1.2DA")]:
    for line in open(path).read().splitlines()[3:]:
        fields = line.split()
        if len(fields) == 2:
            placed.append((os.path.basename(path), fields[1], creature(fields[1])))
if not placed:
    sys.exit("no creatures placed in the sample areas")

# The name a player reads over a beast must be what its figure shows: a
# creature called after an animal the art draws no sheet of (a wolf drawn
# from the antlion's) is one the player cannot recognise.
texts = json.load(open(os.path.join(data, "talk", "dialog.json")))["entries"]
ANIMALS = ("wolf", "wolves", "dog", "hound", "bear", "spider", "rat", "bat", "boar", "cat")

faults = []
checked = set()
for where, what, record in placed:
    animation = record["animation"]
    shown_name = texts.get(str(record.get("name", -1)))
    if isinstance(shown_name, str) and animation in RESOURCES:
        source = os.path.join(data, "animations", RESOURCES[animation][0] + ".json")
        art = json.load(open(source)).get("art") if os.path.exists(source) else None
        sheet = os.path.basename(art.get("sheet") or "") if isinstance(art, dict) else ""
        for word in re.findall(r"[a-z]+", shown_name.lower()):
            # "watchdog" names a dog; "combat" names no bat
            named = [a for a in ANIMALS if word == a or (len(a) > 3 or a == "dog") and word.endswith(a)]
            if any(a not in sheet for a in named):
                faults.append(f"{where}: {what}: called \"{shown_name}\" but drawn from the art's {sheet or 'layers'}")
    if 0x5000 <= animation <= 0x6FFF:
        continue
    if animation not in RESOURCES:
        faults.append(f"{where}: {what}: animation 0x{animation:04X} has no resource in this check's table")
        continue
    resource, sequences = RESOURCES[animation]
    if resource in checked:
        continue
    checked.add(resource)
    source = os.path.join(data, "animations", resource + ".json")
    if not os.path.exists(source):
        faults.append(f"{where}: {what}: no animation source {resource}")
        continue
    a = json.load(open(source))
    art = a.get("art")
    layers = art.get("layers") if isinstance(art, dict) else None
    sheet = isinstance(art, dict) and art.get("sheet") and art.get("frames")
    layered = isinstance(layers, list) and layers and all(isinstance(l, dict) and l.get("frames") for l in layers)
    if not sheet and not layered:
        faults.append(f"{where}: {what}: {resource} is not drawn from the art")
        continue
    files = {}
    for f in a.get("files", []):
        groups = f.get("groups", [])
        if not groups or len(f.get("sections", [])) <= max(groups):
            faults.append(f"{resource}: file {f.get('name')}: not every group names its art section")
            continue
        for name in f.get("names", []) + ([f["name"]] if "name" in f else []):
            files[name] = f
            if "east" in f:
                files[name + "E"] = f
    # The section a group shows, as its file names it without the count of
    # times each frame is held ("hit*3"): "die:last" is one frame of the
    # section, a body on the ground that never falls.
    def shown(f, group):
        return f["sections"][group].split("*")[0] if group in f["groups"] else None
    for sequence, entries in sequences.items():
        for suffix, group, want in entries or []:
            twins = [n for n in (resource + suffix, resource + suffix + "E") if n in files]
            if not twins:
                faults.append(f"{where}: {what}: {resource} has no file {resource + suffix} for its {sequence}")
            for name in twins:
                got = shown(files[name], group)
                if got != want:
                    faults.append(f"{where}: {what}: {resource}: the {sequence} (file {name}, group {group}) "
                                  f"shows {got or 'nothing'}, not the art's [{want}]")
for line in faults:
    print(line)
if faults:
    sys.exit(1)
print(f"{len(placed)} placed creatures, {len(checked)} animations drawn from the art")
PY
