#!/usr/bin/env bash
# Every control of every sample layout lies inside its panel: the panel
# clips what it draws, so a control reaching past its edge is shown cut and
# cannot be clicked where it is cut.
set -euo pipefail
src="$1"
python3 - "$src/data/ui" <<'PY'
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
for line in outside:
    print(line)
if outside:
    sys.exit(1)
print("%d layouts: every control inside its panel" % len(layouts))
PY
