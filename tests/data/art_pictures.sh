#!/usr/bin/env bash
# The pictures a player sees of items, spells and characters are the art
# package's: every item names an icon, and every icon it names (inventory,
# ground, description, its abilities') is a cell cut from the icon sheet
# (gold's ground icon the art's coins on the ground);
# every spell names an icon, every form of it that the spell book, its
# information pop-up and the action bar draw is cut from the sheet, and no
# two spells share an icon name or a square of the sheet; every party member
# (a player's character, the source of a ready-made character, a creature
# whose dialog enlists it; not creation's nameless blank) and every portrait
# character creation offers has its small and large portraits (creation's
# also its medium one) scaled from the package's faces, a man's from a man's
# face and a woman's from a woman's, and none but an elf's or a half-elf's
# from a face with an elf's pointed ears (the stock portraits' names say
# their race: E an elf's, He a half-elf's, H alone a human's). No spell's
# icon is the face of the action bar's Cast Spell button, which opens the
# list those icons stand in. The player's own portraits that the sample
# data puts in the portraits folder are the art's pictures too, but for
# the files that try a picture of the wrong size, depth or format. The
# first-level spells that fly have their missiles, glows and hits drawn
# from the art, no two alike. The action bar's faces and empty slots, the
# store's pictures of its kinds and the sample areas' animations are drawn
# from the art's sheets too, every frame of them, and so is every tile of
# the areas' ground and water, the pond's rain images among them.
set -euo pipefail
src="$1"
python3 - "$src" <<'PY'
import glob, json, os, re, sys
src = sys.argv[1]
def load(rel):
    return json.load(open(os.path.join(src, "data", rel)))

manifest = load("manifest.json")["outputs"]
# Icon name -> (sheet, square); portrait file name -> the art's picture.
icons, portraits = {}, {}
for out in manifest:
    if out.get("kind") == "icons":
        source = load(out["source"])
        for icon in source["icons"]:
            icons[icon["name"].upper()] = (icon.get("sheet", source["sheet"]),
                                           icon["cell"] if "cell" in icon else tuple(icon.get("frame", ())))
    elif out.get("kind") == "portraits":
        source = load(out["source"])
        for p in source["portraits"]:
            for letter in p["sizes"]:
                portraits[(p["name"] + letter).upper()] = p["art"]
if not icons or not portraits:
    sys.exit("the manifest writes no icons or no portraits from the art package")

faults = []
def drawn(what, name):
    if not name:
        faults.append(f"{what}: no icon")
    elif name.upper() not in icons:
        faults.append(f"{what}: its icon {name!r} is not cut from the art's icon sheet")

items = sorted(glob.glob(os.path.join(src, "data/items/*.json")))
for path in items:
    name = os.path.basename(path)[:-5]
    item = json.load(open(path))
    drawn(f"item {name}", item.get("icon", ""))
    for key in ("groundIcon", "descriptionPicture"):
        if item.get(key):
            drawn(f"item {name} {key}", item[key])
    for i, a in enumerate(item.get("abilities", [])):
        if a.get("icon"):
            drawn(f"item {name} ability {i}", a["icon"])

# Gold lies on the ground as the art's heap of coins (its loot pictures):
# the inventory's coin stack, shrunk to a pile, reads as barrels at the
# area's scale.
gold = json.load(open(os.path.join(src, "data/items/MISC07.json"))).get("groundIcon", "")
if not re.search(r"/images/loot/coins[0-9]*\.png$", icons.get(gold.upper(), ("",))[0]):
    faults.append(f"gold's ground icon {gold!r} is not the art's coins lying on the ground")

# The spell book draws the header's icon with its last letter C, its
# information pop-up with B; the action bar draws the abilities'.
owner_of_name, owner_of_square = {}, {}
spells = sorted(glob.glob(os.path.join(src, "data/spells/*.json")))
for path in spells:
    name = os.path.basename(path)[:-5]
    spell = json.load(open(path))
    header = spell.get("icon", "")
    drawn(f"spell {name}", header)
    used = {header[:-1] + "C", header[:-1] + "B"} if header else set()
    used |= {a["icon"] for a in spell.get("abilities", []) if a.get("icon")}
    for icon in sorted(used):
        drawn(f"spell {name} ({icon})", icon)
        key = icon.upper()
        if owner_of_name.setdefault(key, name) != name:
            faults.append(f"spells {owner_of_name[key]} and {name} share the icon {icon}")
        if key in icons:
            square = icons[key]
            if owner_of_square.setdefault(square, name) != name:
                faults.append(f"spells {owner_of_square[square]} and {name} share square {square[1]} of {square[0]}")

# The Cast Spell button (type 3) shows the action faces' frames 12 and 52.
faces = load("art/GUIBTACT.json")
cast_squares = {(faces["art"], faces["frames"][n]["art"]["square"]) for n in (12, 52)}
for path in spells:
    spell = json.load(open(path))
    header = spell.get("icon", "")
    for icon in {header} | {a["icon"] for a in spell.get("abilities", []) if a.get("icon")}:
        if icon and icons.get(icon.upper()) in cast_squares:
            faults.append(f"spell {os.path.basename(path)[:-5]}: its icon {icon} is the Cast Spell button's face")

# The art's faces with an elf's pointed ears, as the pictures show them.
POINTED_EARS = {"female02.png", "female04.png", "female08.png", "male04.png", "male11.png"}
ELVES = {2, 3}  # the races elf and half-elf
faces_of = {}
for out in manifest:
    if out.get("kind") == "portraits":
        for p in load(out["source"])["portraits"]:
            faces_of[p["name"].upper()] = p["art"]
for name, art in faces_of.items():
    if art in POINTED_EARS and re.match(r"H[MF]", name):
        faults.append(f"the human's portrait {name} is drawn from {art}, an elf's face")

def portrait_of(what, name, sex):
    if not name:
        faults.append(f"{what}: no portrait")
    elif name.upper() not in portraits:
        faults.append(f"{what}: its portrait {name!r} is not scaled from the art's faces")
    elif sex in (1, 2):
        art = portraits[name.upper()]
        if not art.startswith("male" if sex == 1 else "female"):
            faults.append(f"{what}: its portrait {name} is drawn from {art}, not a {'man' if sex == 1 else 'woman'}")

enlisting = set()
for path in glob.glob(os.path.join(src, "data/dialogs/*.json")):
    if "Enlist()" in open(path).read():
        enlisting.add(os.path.basename(path)[:-5].upper())
ready_made = {os.path.basename(out["source"])[:-5] for out in manifest if out.get("kind") == "character"}
members = 0
for path in sorted(glob.glob(os.path.join(src, "data/creatures/*.json"))):
    name = os.path.basename(path)[:-5]
    c = json.load(open(path))
    if c.get("allegiance") != 2 and name not in ready_made and c.get("dialog", "").upper() not in enlisting:
        continue
    # The nameless blank that character creation starts from gets the
    # portrait the player chooses there.
    if c.get("name", -1) == -1 and name not in ready_made:
        continue
    members += 1
    sex = c.get("sex", c.get("gender"))
    portrait_of(f"party member {name} (small)", c.get("portraitSmall", ""), sex)
    portrait_of(f"party member {name} (large)", c.get("portraitLarge", ""), sex)
    for key in ("portraitSmall", "portraitLarge"):
        art = portraits.get(c.get(key, "").upper(), "")
        if art in POINTED_EARS and c.get("race") not in ELVES:
            faults.append(f"party member {name} (race {c.get('race')}): its portrait {c[key]} is drawn from "
                          f"{art}, an elf's face")

# The player's own portraits in the portraits folder.
ODD_PORTRAITS = {"WIDEL", "FOURBITL", "NONE"}  # too wide, 4 bits, no picture
own = []
for out in manifest:
    target = out.get("target", "").replace("\\", "/")
    if out.get("kind") == "portraits" and target == "portraits":
        own += [(p["name"] + letter).upper() for p in load(out["source"])["portraits"] for letter in p["sizes"]]
    elif target.startswith("portraits/"):
        stem = target.split("/")[-1].rsplit(".", 1)[0].upper()
        if stem not in ODD_PORTRAITS:
            faults.append(f"the player's portrait {stem} ({out['source']}) is not drawn from the art")
if not own:
    faults.append("the portraits folder holds none of the player's own portraits drawn from the art")

# The portraits character creation offers, a list for each sex.
look = open(os.path.join(src, "Kestra/screens/CharacterLook.cpp")).read()
offered = 0
for sex, array in ((1, "s_aMale"), (2, "s_aFemale")):
    found = re.search(array + r"\[\] = \{(.*?)\};", look, re.S)
    if not found:
        sys.exit(f"character creation's list {array} was not found: the pattern is stale")
    for stem in re.findall(r'"([^"]+)"', found.group(1)):
        offered += 1
        for letter, size in (("S", "small"), ("G", "medium"), ("L", "large")):
            portrait_of(f"creation's portrait {stem} ({size})", stem + letter, sex)

# The pictures the action bar, the store screen and the sample areas'
# animations show are cells drawn from the art: every frame of each takes
# its picture from a sheet of the package (but for an empty first frame of
# an icon's two sequences).
cells = {}
for out in manifest:
    if out.get("kind") == "cell":
        cells[out["target"].replace("\\", "/").split("/")[-1][:-4].upper()] = out["source"]
pictures = ["GUIBTACT", "GUIBTBUT", "STONWEAP", "STONSPEL", "STONITEM",
            "STORSTOR", "STORTVRN", "STORINN", "STORTMPL"]
for path in sorted(glob.glob(os.path.join(src, "data/areas/*.json"))):
    for static in json.load(open(path)).get("statics", []):
        pictures.append(static["cell"].upper())
for name in dict.fromkeys(pictures):
    if name not in cells:
        faults.append(f"the cell {name} is not written by the manifest")
        continue
    cell = load(cells[name])
    if not cell.get("art"):
        faults.append(f"the cell {name} ({cells[name]}) draws nothing from the art package")
        continue
    for i, frame in enumerate(cell.get("frames", [])):
        blank = i == 0 and not frame.get("shapes") and len(cell.get("sequences", [])) == 2
        if not frame.get("art") and not blank:
            faults.append(f"frame {i} of the cell {name} ({cells[name]}) is drawn from shapes alone")

# The first-level spells of the spell tables (SPWI1nn, SPPR1nn; not the
# sample data's own sparks) that fly show a missile, the glow of their school
# as they are cast and a hit where they land, each drawn from the art's
# sheets, and no two of them glow or land alike. The game draws a spell's
# projectile type, casting graphic (9 to 16, by school) and visual spell
# hit (opcode 141) with these animations.
MISSILES = {37: "SPMAGMIS", 4: "SPFLMARR", 192: "ACIDBLOB"}
SCHOOL_OF_GRAPHIC = {9: 7, 10: 8, 11: 4, 12: 1, 13: 5, 14: 2, 15: 6, 16: 3}
GLOW_OF_SCHOOL = {1: "AbjurCG", 2: "ConjuCG", 3: "DivinCG", 4: "EnchaCG", 5: "IllusCG", 6: "InvocCG",
                  7: "NecroCG", 8: "AlterCG"}
HITS = {0: "SHAir", 1: "SHEarth", 2: "SHWater"}
animations = {}
for out in manifest:
    if out.get("kind") == "animation":
        source = load(out["source"])
        for f in source.get("files", []):
            for name in f.get("names", []) + ([f["name"]] if "name" in f else []):
                animations[name.upper()] = (out["source"], bool(source.get("art")))
def from_art(what, name):
    if name.upper() not in animations:
        faults.append(f"{what}: the animation {name} is not written by the manifest")
    elif not animations[name.upper()][1]:
        faults.append(f"{what}: the animation {name} ({animations[name.upper()][0]}) is drawn from shapes alone")
flying, glows, hits = 0, {}, {}
for path in spells:
    spell = json.load(open(path))
    name = os.path.basename(path)[:-5]
    abilities = spell.get("abilities", [])
    if not re.match(r"SP(WI|PR)1[0-9][0-9]$", name) or not abilities or \
            abilities[0].get("projectile") not in MISSILES:
        continue
    flying += 1
    from_art(f"spell {name}'s missile", MISSILES[abilities[0]["projectile"]])
    school = SCHOOL_OF_GRAPHIC.get(spell.get("castingGraphic"))
    if school is None:
        faults.append(f"spell {name}: its casting graphic {spell.get('castingGraphic')} shows no school's glow")
    else:
        from_art(f"spell {name}'s glow", GLOW_OF_SCHOOL[school])
        glows.setdefault(GLOW_OF_SCHOOL[school], []).append(name)
    for i, a in enumerate(abilities):
        landing = [f.get("parameter2") for f in a.get("features", []) if f.get("opcode") == 141]
        if not landing or landing[0] not in HITS:
            faults.append(f"spell {name} ability {i}: no hit of the air, the earth or the water where it lands")
            continue
        from_art(f"spell {name}'s hit", HITS[landing[0]])
        if i == 0:
            hits.setdefault(HITS[landing[0]], []).append(name)
for kind, shown in (("glow", glows), ("hit", hits)):
    for cell, names in shown.items():
        if len(names) > 1:
            faults.append(f"spells {', '.join(names)} show the same {kind} {cell}")
if flying == 0:
    faults.append("no first-level spell flies")

# The areas' ground, their night and the pond's water in the dry and under
# rain, are the art's floor diamonds: a tile drawn from shapes alone is a
# flat pattern on screen.
tilesets = 0
for out in manifest:
    if out.get("kind") == "tileset":
        tilesets += 1
        for i, tile in enumerate(load(out["source"])["tiles"]):
            if not tile.get("art"):
                faults.append(f"tile {i} of {out['source']} is drawn from shapes alone")
if tilesets == 0:
    faults.append("the manifest writes no tilesets")

for line in dict.fromkeys(faults):
    print(line)
if not items or not spells or members == 0 or offered == 0:
    sys.exit("no items, spells, party members or offered portraits were found")
if faults:
    sys.exit(1)
print(f"{len(items)} items, {len(spells)} spells, {members} party members, {offered} offered portraits and "
      f"{len(dict.fromkeys(pictures))} interface and area pictures are drawn from the art package")
PY
