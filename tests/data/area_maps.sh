#!/usr/bin/env bash
# Every sample area's map picture has the area's size at the area map's
# scale, one map pixel for eight area pixels (an area of 64-pixel tiles,
# its tile layout's first overlay giving their count): the map places the
# party's markers, the view's rectangle and the note markers, and turns a
# click into a place of the area, at that scale, so a picture of another
# size shows the party off its place on the map and sends the view
# elsewhere than the player clicked.
set -euo pipefail
src="$1"
python3 - "$src/data" <<'PY'
import json, os, sys

data = sys.argv[1]
manifest = json.load(open(os.path.join(data, "manifest.json")))
entries = manifest["outputs"]
def target_name(e):
    return e["target"].replace("\\", "/").split("/")[-1].upper()
areas = {target_name(e)[:-4]: e["source"] for e in entries if e.get("kind") == "area"}
layouts = {target_name(e)[:-4]: e["source"] for e in entries if e.get("kind") == "tilelayout"}
pictures = {target_name(e)[:-4]: e["source"] for e in entries if e.get("kind") == "mosaic"}
if not areas:
    sys.exit("no areas in the manifest")
wrong = []
checked = 0
for name, source in sorted(areas.items()):
    if name not in pictures:
        continue
    wed = json.load(open(os.path.join(data, source))).get("wed", name)
    if wed not in layouts:
        wrong.append("%s: its tile layout %s is not built" % (name, wed))
        continue
    overlay = json.load(open(os.path.join(data, layouts[wed])))["overlays"][0]
    want = (overlay["width"] * 64 * 4 // 32, overlay["height"] * 64 * 4 // 32)
    picture = json.load(open(os.path.join(data, pictures[name])))
    have = (picture["width"], picture["height"])
    checked += 1
    if have != want:
        wrong.append("%s: the map picture %s is %dx%d, the area of %dx%d tiles wants %dx%d" % (
            name, pictures[name], have[0], have[1], overlay["width"], overlay["height"], want[0], want[1]))
if checked == 0:
    sys.exit("no sample area has a map picture")
if wrong:
    print("\n".join(wrong))
    sys.exit(1)
print("%d area map pictures at the map's scale" % checked)
PY
