#!/usr/bin/env bash
# Every sound that the creatures' animation sound table, the creatures'
# speech tables and the interface's sound table name is written into the
# override folder from the art package's sounds, not from a synthesized
# tone: a name there whose source is still a tone, or that nothing writes,
# is listed and fails the check. So is every interface sound of the game's
# own list (its buttons, panels and items), every weapon's swing (`SW_...`)
# and every blow's hit sound (`H_...`) that the sample data writes, and every
# other sound it writes but the sound engine's two measured tones.
set -euo pipefail
src="$1"
python3 - "$src/data" "$src/Kestra/sound/KestraSoundNames.cpp" <<'PY'
import configparser, json, os, re, sys
data, names_source = sys.argv[1], sys.argv[2]

# Sound name -> where it is named.
named = {}
ini = configparser.ConfigParser(delimiters=("=",), comment_prefixes=(";",), strict=False, interpolation=None)
ini.optionxform = str
with open(os.path.join(data, "tables", "SOUNDS.INI")) as f:
    ini.read_file(f)
for section in ini.sections():
    if section.lower() == "volumes":
        continue
    for key, value in ini[section].items():
        if key.lower().endswith("frame"):
            continue
        for name in value.split(","):
            if name.strip():
                named.setdefault(name.strip().upper(), f"SOUNDS.INI [{section}] {key}")

with open(os.path.join(data, "talk", "dialog.json")) as f:
    entries = json.load(f)["entries"]
folder = os.path.join(data, "creatures")
for file in sorted(os.listdir(folder)):
    if not file.endswith(".json"):
        continue
    with open(os.path.join(folder, file)) as f:
        speech = json.load(f).get("speech", {})
    for slot, ref in speech.items():
        entry = entries.get(str(ref)) if isinstance(entries, dict) else entries[ref]
        if isinstance(entry, dict) and entry.get("sound"):
            named.setdefault(entry["sound"].upper(), f"{file} speech {slot} (reference {ref})")
if not named:
    sys.exit("no sounds named in SOUNDS.INI or the speech tables")

# Override file name -> the sources that write it.
with open(os.path.join(data, "manifest.json")) as f:
    outputs = json.load(f)["outputs"]
sources = {}
for o in outputs:
    m = re.fullmatch(r"override\\([^\\]+)\.WAV", o.get("target", ""), re.IGNORECASE)
    if o.get("kind") == "wave" and m:
        sources.setdefault(m.group(1).upper(), []).append(o["source"])

with open(names_source) as f:
    interface = re.findall(r'CResRef(?: \w+)?\("([A-Za-z0-9_]+)"\)', f.read())
if not interface:
    sys.exit("no interface sounds found in " + names_source)
for name in interface:
    if name.upper() in sources:
        named.setdefault(name.upper(), "the interface's sounds")
for name in sources:
    if name.startswith("SW_"):
        named.setdefault(name, "a weapon's swing")
    if name.startswith("H_"):
        named.setdefault(name, "a blow's hit sound")
# The others a game may play (spells, weather, armour) likewise, but for the
# two tones the sound engine's tests measure.
for name in sources:
    if name not in ("BELL1", "HUM1"):
        named.setdefault(name, "a sound the sample data writes")

faults = []
for name, where in sorted(named.items()):
    if name not in sources:
        faults.append(f"{name} ({where}): no wave output writes override\\{name}.WAV")
        continue
    for source in sources[name]:
        with open(os.path.join(data, source)) as f:
            s = json.load(f)
        art = s.get("art")
        if "tone" in s or not isinstance(art, str) or not art.endswith(".ogg"):
            faults.append(f"{name} ({where}): {source} is a tone, not a sound of the art package")
for line in faults:
    print(line)
if faults:
    sys.exit(1)
print(f"{len(named)} named sounds come from the art package")
PY
