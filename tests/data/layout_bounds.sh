#!/usr/bin/env bash
# Every control of every sample layout lies inside its panel: the panel
# clips what it draws, so a control reaching past its edge is shown cut and
# cannot be clicked where it is cut. No decorative disc of a panel's
# background picture lies under a control: the picture is drawn from the
# panel's corner, so a disc shows through or beside whatever covers it; and
# it covers the whole panel. The portrait pictures are as large as the portraits they show. A text
# button's face is the button's size.
set -euo pipefail
src="$1"
python3 - "$src/data/ui" "$src/data/art" <<'PY'
import glob, json, os, sys

outside = []
layouts = sorted(glob.glob(os.path.join(sys.argv[1], "*.json")))
if not layouts:
    sys.exit("no layouts in " + sys.argv[1])
for path in layouts:
    for panel in json.load(open(path)).get("panels", []):
        for c in panel.get("controls", []):
            if (c["x"] < 0 or c["y"] < 0 or c["x"] + c["width"] > panel["width"]
                    or c["y"] + c["height"] > panel["height"]):
                outside.append("%s panel %s control %s (%s) at %d,%d %dx%d in a %dx%d panel" % (
                    os.path.basename(path), panel["id"], c["id"], c.get("kind", "?"),
                    c["x"], c["y"], c["width"], c["height"], panel["width"], panel["height"]))
discs = []
for path in layouts:
    for panel in json.load(open(path)).get("panels", []):
        art = os.path.join(sys.argv[2], "%s.json" % panel.get("background", ""))
        if not panel.get("background") or not os.path.exists(art):
            continue
        for s in json.load(open(art)).get("shapes", []):
            if s.get("shape") != "circle":
                continue
            cx, cy, r = s["x"], s["y"], s["radius"]
            for c in panel.get("controls", []):
                nx = min(max(cx, c["x"]), c["x"] + c["width"])
                ny = min(max(cy, c["y"]), c["y"] + c["height"])
                if (nx - cx) ** 2 + (ny - cy) ** 2 < r * r:
                    discs.append("%s panel %s control %s lies on the disc of %s at %d,%d" % (
                        os.path.basename(path), panel["id"], c["id"], panel["background"], cx, cy))
outside += discs
# A panel's background picture covers the panel: what it leaves bare keeps
# whatever the screen drew there before.
for path in layouts:
    for panel in json.load(open(path)).get("panels", []):
        art = os.path.join(sys.argv[2], "%s.json" % panel.get("background", ""))
        if not panel.get("background") or not os.path.exists(art):
            continue
        picture = json.load(open(art))
        if "width" in picture and (picture["width"] < panel["width"] or picture["height"] < panel["height"]):
            outside.append("%s panel %s is %dx%d, its background %s only %dx%d" % (
                os.path.basename(path), panel["id"], panel["width"], panel["height"], panel["background"],
                picture["width"], picture["height"]))
# The portrait pictures hold the portraits they show whole: creation's
# stock portraits of each size and the player's own sample portraits of the
# portraits folder (the large and the small custom one).
portraits = os.path.join(os.path.dirname(sys.argv[1]), "portraits")
sizes = {k: tuple(v) for k, v in json.load(open(os.path.join(portraits, "FACES.json")))["sizes"].items()}
own = {k: tuple(v) for k, v in json.load(open(os.path.join(portraits, "CUSTOM.json")))["sizes"].items()}
stock = dict(sizes)
for kind in ("L", "S"):
    sizes[kind] = (max(sizes[kind][0], own[kind][0]), max(sizes[kind][1], own[kind][1]))
PICTURES = [("GUICG", 0, 12, "L"), ("GUICG", 11, 1, "G"), ("GUICG", 18, 0, "L"), ("GUICG", 18, 1, "S"),
            ("GUIREC", 18, 0, "L")]
# The session's party screen shows each member's stock small portrait whole
# (kind "s": the stock size alone).
sizes["s"] = stock["S"]
PICTURES += [("GUIMP", pid, cid, "s") for pid in (0, 9) for cid in range(6, 12)]
for layout, pid, cid, kind in PICTURES:
    panel = next(p for p in json.load(open(os.path.join(sys.argv[1], layout + ".json")))["panels"] if p["id"] == pid)
    c = next(c for c in panel["controls"] if c["id"] == cid)
    if c["width"] < sizes[kind][0] or c["height"] < sizes[kind][1]:
        outside.append("%s panel %s control %s is %dx%d, too small for the %dx%d portraits it shows" % (
            layout, pid, cid, c["width"], c["height"], sizes[kind][0], sizes[kind][1]))
# A button on a text face draws the face of its own size: one larger is
# drawn cut at the control's edges, one smaller leaves its corner bare.
# A face's listed sequences are followed by one for each of its "sizes".
TEXT_FACES = ("GUIBUTSM", "GUIBUTMD", "GUIBUTWD", "GUIBUTXS")
def face_size(face, sequence):
    art = json.load(open(os.path.join(sys.argv[2], face + ".json")))
    listed = art.get("sequences", [])
    if sequence < len(listed):
        frame = art["frames"][listed[sequence][0]]
        return (frame["width"], frame["height"])
    extra = art.get("sizes", [])
    if sequence - len(listed) < len(extra):
        return tuple(extra[sequence - len(listed)])
    return None
faced = 0
for path in layouts:
    layout = json.load(open(path))
    defaults = layout.get("defaults", {}).get("button", {})
    for panel in layout.get("panels", []):
        for c in panel.get("controls", []):
            face = c.get("image", defaults.get("image", ""))
            if c.get("kind") != "button" or face not in TEXT_FACES:
                continue
            faced += 1
            sequence = c.get("sequence", defaults.get("sequence", 0))
            size = face_size(face, sequence)
            if size != (c["width"], c["height"]):
                outside.append("%s panel %s control %s is %dx%d, its face %s sequence %d %s" % (
                    os.path.basename(path), panel["id"], c["id"], c["width"], c["height"], face, sequence,
                    "%dx%d" % size if size else "does not exist"))
for line in outside:
    print(line)
if outside:
    sys.exit(1)
print("%d layouts: every control inside its panel and clear of its background's discs, every panel covered, "
      "%d portrait pictures hold their portraits, %d text faces are their buttons' size" % (
          len(layouts), len(PICTURES), faced))
PY
