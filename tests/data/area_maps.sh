#!/usr/bin/env bash
# Every sample area's map picture has the area's size at the area map's
# scale, one map pixel for eight area pixels (an area of 64-pixel tiles,
# its tile layout's first overlay giving their count): the map places the
# party's markers, the view's rectangle and the note markers, and turns a
# click into a place of the area, at that scale, so a picture of another
# size shows the party off its place on the map and sends the view
# elsewhere than the player clicked. Where the area's search map is written
# as rows of terrain letters and the map picture as shapes, every wall and
# water square of the search map is drawn on the map (not in its ground
# colour): a map that shows a wall where there is none, or none where the
# party meets one, sends the player the wrong way.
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
bitmaps = {target_name(e)[:-4]: e["source"] for e in entries if e.get("kind") == "bitmap"}

def render(picture):
    """The picture's colour index at each of its pixels, as the mosaic writer draws its shapes."""
    w, h, ground = picture["width"], picture["height"], picture.get("background", 0)
    grid = [[ground] * w for _ in range(h)]
    def put(x, y, c):
        if 0 <= x < w and 0 <= y < h:
            grid[y][x] = c
    for shape in picture.get("shapes", []):
        kind, c = shape["shape"], shape["color"]
        if kind == "rect":
            for y in range(shape["y"], shape["y"] + shape["height"]):
                for x in range(shape["x"], shape["x"] + shape["width"]):
                    put(x, y, c)
        elif kind == "frame":
            x0, y0, fw, fh = shape["x"], shape["y"], shape["width"], shape["height"]
            for x in range(x0, x0 + fw):
                put(x, y0, c)
                put(x, y0 + fh - 1, c)
            for y in range(y0, y0 + fh):
                put(x0, y, c)
                put(x0 + fw - 1, y, c)
        elif kind == "circle":
            for y in range(h):
                for x in range(w):
                    if (x - shape["x"]) ** 2 + (y - shape["y"]) ** 2 <= shape["radius"] ** 2:
                        put(x, y, c)
        else:
            return None
    return grid, w, h, ground

# Terrain codes of a wall and of water; a search square is 16 by 12 area
# pixels, a map pixel 8 by 8.
BLOCKING = (0, 10)
compared = 0
for name, source in sorted(areas.items()):
    if name not in pictures:
        continue
    wed = json.load(open(os.path.join(data, source))).get("wed", name)
    if wed + "SR" not in bitmaps:
        continue
    search = json.load(open(os.path.join(data, bitmaps[wed + "SR"])))
    picture = json.load(open(os.path.join(data, pictures[name])))
    drawn = render(picture) if "rows" in search and "legend" in search else None
    if drawn is None:
        continue
    grid, w, h, ground = drawn
    compared += 1
    unmarked = []
    for r, row in enumerate(search["rows"]):
        for c, letter in enumerate(row):
            if search["legend"].get(letter) not in BLOCKING:
                continue
            xs = range(c * 16 // 8, max(c * 16 // 8 + 1, (c * 16 + 16) // 8))
            ys = range(r * 12 // 8, max(r * 12 // 8 + 1, -(-(r * 12 + 12) // 8)))
            if not any(0 <= x < w and 0 <= y < h and grid[y][x] != ground for x in xs for y in ys):
                unmarked.append((c, r))
    if unmarked:
        wrong.append("%s: %d wall or water squares of %s are not drawn on the map %s, the first at square %d,%d" % (
            name, len(unmarked), bitmaps[wed + "SR"], pictures[name], unmarked[0][0], unmarked[0][1]))
if compared == 0:
    sys.exit("no sample area's map could be compared with its search map")
if checked == 0:
    sys.exit("no sample area has a map picture")
if wrong:
    print("\n".join(wrong))
    sys.exit(1)
print("%d area map pictures at the map's scale, %d drawn where their search maps block" % (checked, compared))
PY
