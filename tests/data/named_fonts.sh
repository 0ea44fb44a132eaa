#!/usr/bin/env bash
# Every font the game's code loads by a name of its own (a font object's
# SetResRef(CResRef("NAME"), and the screens' tables of font names) is one
# the sample data builds: a missing font draws its texts as nothing, with
# no error to tell why.
set -euo pipefail
src="$1"
python3 - "$src" <<'PY'
import glob, json, os, re, sys
src = sys.argv[1]
built = set()
def add(path):
    base = re.split(r"[\\/]", path)[-1]
    if base:
        built.add(base.split(".")[0].upper())
manifest = json.load(open(os.path.join(src, "data", "manifest.json")))
for out in manifest["outputs"]:
    add(out.get("target", ""))
    for r in out.get("resources", []):
        add(r.get("name") or r.get("source", ""))
named = {}
for path in sorted(glob.glob(os.path.join(src, "Kestra", "**", "*.cpp"), recursive=True) +
                   glob.glob(os.path.join(src, "talvik", "**", "*.cpp"), recursive=True)):
    text = open(path, encoding="utf-8").read()
    names = re.findall(r'\b\w*(?:[Ff]ont|m_vf)\w*(?:\[\w+\])?\.SetResRef\(CResRef\("([A-Za-z0-9_]+)"\)', text)
    for table in re.findall(r"s_aFonts\[\d*\]\s*=\s*\{([^}]*)\}", text):
        names += re.findall(r'"([A-Za-z0-9_]+)"', table)
    for n in names:
        named.setdefault(n.upper(), os.path.relpath(path, src))
if not named:
    sys.exit("no font named in the game's code")
missing = sorted(n for n in named if n not in built)
for n in missing:
    print(f"{named[n]}: loads {n}, which the sample data does not build")
if missing:
    sys.exit(1)
print(f"{len(named)} fonts the code names, all built: {' '.join(sorted(named))}")
PY
