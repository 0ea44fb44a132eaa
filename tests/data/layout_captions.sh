#!/usr/bin/env bash
# Every caption of the sample layouts can be read: the string each label,
# caption and tooltip names has its text in the sample talk file, and a
# label's or a button's text fits its control at the font the game draws it
# with (the builder's own fonts, measured glyph by glyph as the game sums
# them). A button's caption comes from the game's code: a layout names it
# with "caption" (a string reference) or, for a text the game composes,
# "captionText" (its longest sample), and a "caption" or "tooltip" the
# layout names must be one the code gives, so the layout cannot drift from
# what the screen shows; and a button the code captions as it makes it (by
# the control factory's rows of its layout) must have that caption named, so
# its fit is checked too. A button's caption fits on its face, the part of
# its picture under the caption, when the face is narrower than the control.
# The class texts the game composes (a class's description with its fighter
# kind and mage school put in) fit the class choices of creation, the
# dual-class choices and the class lines of the record and the inventory.
# Every side bar button has its tooltip named. On the panels whose screens
# set no button texts themselves, no button on a plain text face is left
# bare: its class captions it or draws a picture.
set -euo pipefail
build="$1"
src="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only the fonts of the sample data, uncompressed.
mkdir -p "$work/src"
python3 - "$src/data/manifest.json" "$work/src/manifest.json" <<'PY'
import json, sys
fonts = [dict(e, compress=False) for e in json.load(open(sys.argv[1]))["outputs"] if e.get("kind") == "font"]
if not fonts:
    sys.exit("no fonts in the manifest")
json.dump({"outputs": fonts}, open(sys.argv[2], "w"))
PY
"$build/qvbuild" "$work/src" "$work/out" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }

python3 - "$src" "$work/out" <<'PY'
import glob, json, os, re, struct, sys

src, out = sys.argv[1], sys.argv[2]

def read_font(path):
    """Glyph advances (frame widths) by character code, baseline and line height."""
    b = open(path, "rb").read()
    if b[:8] != b"BAM V1  ":
        sys.exit("%s is not an uncompressed cell file" % path)
    frames, sequences = struct.unpack_from("<HB", b, 8)
    frame_at, _, lookup_at = struct.unpack_from("<III", b, 12)
    widths = [struct.unpack_from("<HH", b, frame_at + 12 * i) for i in range(frames)]
    seq_at = frame_at + 12 * frames
    def frame(seq):
        count, first = struct.unpack_from("<HH", b, seq_at + 4 * seq)
        if count == 0:
            return None
        return widths[struct.unpack_from("<H", b, lookup_at + 2 * first)[0]]
    advance = {}
    for c in range(1, min(sequences, 255) + 1):
        f = frame(c - 1)
        advance[c] = f[0] if f else 0
    return advance, frame(0)[1], frame(1)[1]

fonts = {}
for path in glob.glob(os.path.join(out, "override", "*.BAM")) + glob.glob(os.path.join(out, "override", "*.bam")):
    fonts[os.path.splitext(os.path.basename(path))[0].upper()] = read_font(path)

def width(font, text):
    advance = fonts[font][0]
    return sum(advance.get(c, 0) for c in text.encode("cp1252", "replace"))

def wrapped_lines(font, text, room):
    """Lines of the text broken at blanks for a width, as the game breaks it;
    None when a word alone is wider."""
    lines = []
    for para in text.split("\n"):
        line = ""
        for word in para.split(" "):
            if width(font, word) > room:
                return None
            candidate = word if not line else line + " " + word
            if width(font, candidate) <= room:
                line = candidate
            else:
                lines.append(line)
                line = word
        lines.append(line)
    return lines

talk = json.load(open(os.path.join(src, "data", "talk", "dialog.json")))["entries"]
def text_of(ref):
    e = talk.get(str(ref))
    if isinstance(e, dict):
        e = e.get("text")
    return e if e else None

code = ""
for folder in ("Kestra", "Include"):
    for path in glob.glob(os.path.join(src, folder, "**", "*.*"), recursive=True):
        if path.endswith((".cpp", ".h")):
            code += open(path, errors="replace").read()
code_numbers = set(re.findall(r"\b\d{3,6}\b", code))

def number(v):
    return int(v, 0) if isinstance(v, str) else v

def face_width(c, button_defaults):
    """The room a button's caption has on its face. The caption is centred
    on the control and the face (its picture's frame) drawn from the
    control's left: a face narrower than the control leaves the caption the
    part of the face around the control's middle."""
    image = c.get("image", button_defaults.get("image", ""))
    path = os.path.join(src, "data", "art", image + ".json")
    if not image or not os.path.exists(path):
        return c["width"]
    art = json.load(open(path))
    try:
        sequence = art["sequences"][c.get("sequence", button_defaults.get("sequence", 0))]
        face = art["frames"][sequence[c.get("frameNormal", button_defaults.get("frameNormal", 0))]]["width"]
    except (KeyError, IndexError):
        return c["width"]
    return c["width"] if face >= c["width"] else max(0, 2 * (face - c["width"] // 2))

faults = []
checked = 0
layouts = sorted(glob.glob(os.path.join(src, "data", "ui", "*.json")))
for path in layouts:
    name = os.path.basename(path)
    d = json.load(open(path))
    defaults = d.get("defaults", {})
    for panel in d.get("panels", []):
        for c in panel.get("controls", []):
            where = "%s panel %s control %s (%s)" % (name, panel["id"], c["id"], c["kind"])
            font = c.get("font", defaults.get(c["kind"], {}).get("font", "STONESML"))
            if c["kind"] == "button":
                font = "STONESML"
            texts = []
            if c["kind"] == "label" and number(c.get("strref", -1)) not in (-1, 0xFFFFFFFF):
                texts.append(("its string %s" % c["strref"], text_of(number(c["strref"]))))
            for key in ("caption", "tooltip"):
                if key in c:
                    if str(c[key]) not in code_numbers:
                        faults.append("%s names %s %s, which the game's code never gives" % (where, key, c[key]))
                    if text_of(c[key]) is None:
                        faults.append("%s: %s %s has no text in the talk file" % (where, key, c[key]))
            if "caption" in c:
                texts.append(("its caption %s" % c["caption"], text_of(c["caption"])))
            if "captionText" in c:
                texts.append(("its caption", c["captionText"]))
            for what, text in texts:
                checked += 1
                if text is None:
                    faults.append("%s: %s has no text in the talk file" % (where, what))
                    continue
                if font.upper() not in fonts:
                    faults.append("%s: no font %s" % (where, font))
                    continue
                _, baseline, line_height = fonts[font.upper()]
                room = c["width"]
                if c["kind"] == "label":
                    lines = wrapped_lines(font.upper(), text, room)
                else:
                    # The player reads a button by its face: a face narrower
                    # than the control is the button's width.
                    room = min(room, face_width(c, defaults.get("button", {})))
                    lines = [text] if width(font.upper(), text) <= room - 4 else None
                if lines is None:
                    faults.append("%s: %s \"%s\" is %d px wide in %s, the control %d" % (
                        where, what, text, width(font.upper(), text), font, room))
                elif len(lines) * line_height - (line_height - baseline) > c["height"]:
                    faults.append("%s: %s \"%s\" takes %d lines of %d px in %s, the control is %d high" % (
                        where, what, text, len(lines), line_height, font, c["height"]))
        # The side bar: panel 0 of the in-game screens, panel 25 of the world screen's.
        side = (panel["id"] == 25 and name.startswith("GUIW") and name != "GUIWMAP.json") or (
            panel["id"] == 0 and name in ("GUIINV.json", "GUIJRNL.json", "GUIMAP.json", "GUIMG.json", "GUIOPT.json",
                                          "GUIPR.json", "GUIREC.json", "GUISTORE.json"))
        if side:
            for c in panel.get("controls", []):
                if c["kind"] == "button" and number(c["id"]) <= 8 and "tooltip" not in c:
                    faults.append("%s side bar button %s has no tooltip" % (name, c["id"]))

# The buttons whose caption the code gives them as it makes them (a string
# reference handed to the button's base class, or a text set in its
# constructor), by the rows each layout's table registers with the control
# factory (the screens' control table): the layout must name that caption,
# so that its fit is checked above.
sources = {}
for folder in ("Kestra", "Include"):
    for path in glob.glob(os.path.join(src, folder, "**", "*.*"), recursive=True):
        if path.endswith((".cpp", ".h")):
            sources[path] = open(path, errors="replace").read()
constants = {}
for text in sources.values():
    for m in re.finditer(r"(?:constexpr|const)\s+LONG\s+(STRREF_\w+)\s*=\s*(\d+);", text):
        constants[m.group(1)] = int(m.group(2))
def reference(token):
    return int(token) if token.isdigit() else constants.get(token)
given = {}
for text in sources.values():
    for m in re.finditer(r"(\w+)::\1\([^)]*\)\s*:\s*\w+\(pPanel, pRecord, (\w+)\)", text):
        given[m.group(1)] = reference(m.group(2))
    for m in re.finditer(r"(\w+)\(CUIPanel\* pPanel, const UI_CONTROL_INFO\* pRecord\)\s*:\s*\w+\(pPanel, pRecord, (\w+)\)", text):
        given[m.group(1)] = reference(m.group(2))
    for m in re.finditer(r"(\w+)::\1\([^)]*\)\s*:\s*[^{;]*\{([^}]*)\}", text):
        texts = re.findall(r"SetText\(FetchString\((\w+)\)\)", m.group(2))
        if len(texts) == 1:
            given[m.group(1)] = reference(texts[0])
given = {k: v for k, v in given.items() if v is not None and v > 0}
factory = sources.get(os.path.join(src, "Kestra", "screens", "controls", "ScreenControlTable.cpp"), "")
row_sets = dict(re.findall(r"const SFactoryRow (\w+)\[\] = \{(.*?)\n\};", factory, re.S))
if not row_sets or not given:
    faults.append("the control factory's rows or the captions its buttons get were not found: the patterns are stale")
captioned = 0
for layout, table in re.findall(r'Register\("(\w+)", (\w+)\)', factory):
    path = os.path.join(src, "data", "ui", layout + ".json")
    if not os.path.exists(path):
        continue
    panels = {p["id"]: {number(c["id"]): c for c in p.get("controls", [])} for p in json.load(open(path)).get("panels", [])}
    for p0, p1, c0, c1, cls in re.findall(r"ROW\((\d+), (\d+), (\d+), (\d+), BUTTON, (\w+)\)", row_sets.get(table, "")):
        if cls not in given:
            continue
        for pid in range(int(p0), int(p1) + 1):
            for cid in range(int(c0), int(c1) + 1):
                c = panels.get(pid, {}).get(cid)
                if c is None or c["kind"] != "button":
                    continue
                captioned += 1
                if number(c.get("caption", -1)) != given[cls]:
                    faults.append("%s panel %s control %s: the game captions it %s (%s), the layout names %s" % (
                        layout, pid, cid, given[cls], cls, c.get("caption", "none")))
if captioned == 0:
    faults.append("no button of the factory's rows gets a caption from the code: the patterns are stale")

# A button on a plain text face whose class neither captions it nor draws a
# picture of its own shows a bare face. The screens of the panels below set
# no button texts themselves, so there every such button must be captioned
# by its class: a caption handed to its base class or set in one of its own
# (or its bases') functions, or a drawing of its own (a Render).
CLASS_CAPTIONED_PANELS = [("GUICG", 0), ("GUICG", 11), ("GUICG", 18), ("GUIJRNL", 2), ("GUIWMAP", 0), ("GUIWMAP", 1),
                          ("GUIREC", 18)]
TEXT_FACES = ("GUIBUTSM", "GUIBUTMD", "GUIBUTWD", "GUIBUTXS")
FRAMEWORK = ("CUIControlButton", "CUIControlButtonToggle", "CUIControlBase")
bases = {}
for text in sources.values():
    for m in re.finditer(r"class (\w+)\s*(?:final\s*)?:\s*public (\w+)", text):
        bases[m.group(1)] = m.group(2)
def functions(cls):
    """The class's own function definitions, from the name to the closing brace."""
    found = []
    for text in sources.values():
        for m in re.finditer(r"\b%s::~?\w+\(" % cls, text):
            start = text.find("{", m.end())
            if start < 0:
                continue
            depth = 0
            for end in range(start, len(text)):
                depth += {"{": 1, "}": -1}.get(text[end], 0)
                if depth == 0:
                    break
            found.append(text[m.start():end + 1])
    return found
# Classes a macro makes with a caption (the macro's name, the class, a
# string reference).
macro_captioned = set()
for text in sources.values():
    for m in re.finditer(r"^\s*[A-Z][A-Z_]+\((\w+), (\d{3,6}|STRREF_\w+)\b", text, re.M):
        macro_captioned.add(m.group(1))
def shows_something(cls):
    # A class that hands its base "no caption" (-1) is not captioned by
    # that base's constructor.
    uncaptioned = False
    while cls and cls not in FRAMEWORK:
        if cls in given or cls in macro_captioned:
            return True
        handed_none = False
        for body in functions(cls):
            constructor = body.startswith("%s::%s(" % (cls, cls))
            if constructor and uncaptioned:
                continue
            if re.search(r"\bRender\(|\bSetText\(|\bLayoutText\(", body):
                return True
            m = re.match(r"%s::%s\([^)]*\)\s*:\s*(\w+)\(pPanel, pRecord, (.*?)\)\s*\{" % (cls, cls), body, re.S)
            if m and m.group(1) not in FRAMEWORK:
                if m.group(2).strip() != "-1":
                    return True
                handed_none = True
        uncaptioned = handed_none
        cls = bases.get(cls)
    return False
bare_checked = 0
tables = dict(re.findall(r'Register\("(\w+)", (\w+)\)', factory))
for layout, pid in CLASS_CAPTIONED_PANELS:
    d = json.load(open(os.path.join(src, "data", "ui", layout + ".json")))
    face = d.get("defaults", {}).get("button", {}).get("image", "")
    controls = next((p.get("controls", []) for p in d.get("panels", []) if p["id"] == pid), None)
    if controls is None or layout not in tables:
        faults.append("%s panel %s: no such panel or layout in the factory" % (layout, pid))
        continue
    rows = re.findall(r"ROW\((\d+), (\d+), (\d+), (\d+), BUTTON, (\w+)\)", row_sets.get(tables[layout], ""))
    for c in controls:
        if c["kind"] != "button" or c.get("image", face) not in TEXT_FACES:
            continue
        cid = number(c["id"])
        cls = next((r[4] for r in rows if int(r[0]) <= pid <= int(r[1]) and int(r[2]) <= cid <= int(r[3])), None)
        if cls is None:
            continue
        bare_checked += 1
        if not shows_something(cls):
            faults.append("%s panel %s control %s (%s) shows a bare button face: its class captions it nowhere" % (
                layout, pid, cid, cls))
if bare_checked == 0:
    faults.append("no button of the class-captioned panels was looked at: the patterns are stale")

# The class descriptions the game composes for the class choices, the mage
# schools, the dual-class choices and the class lines of the record and the
# inventory: the class's description with its fighter kind and its mage
# school put in, each as the rule tables' texts give them.
rules = sources.get(os.path.join(src, "Kestra", "rules", "RuleTablesTexts.cpp"), "")
class_rows = re.search(r"s_aClassTexts\[[^\]]*\] = \{(.*?)\n\};", rules, re.S)
school_rows = re.findall(r"\{0x([0-9A-Fa-f]+), (\d+), (\d+), \d+\}", rules)
fighter_kinds = re.findall(r"nFighterType = bDescription \? (\d+) : \d+;", rules)
creation = sources.get(os.path.join(src, "Kestra", "screens", "controls", "CreateCharControls.cpp"), "")
def byte_table(text, name):
    m = re.search(r"%s\[\d*\] = \{([^}]*)\}" % name, text)
    return [int(v, 0) for v in m.group(1).split(",")] if m else []
single = byte_table(creation, "s_aClasses")
multi = byte_table(creation, "s_aMultiClasses")
schools = byte_table(creation, "s_aSchools")
dual = byte_table(sources.get(os.path.join(src, "Kestra", "screens", "VntScreenCharacterDualClassSteps.cpp"), ""),
                  "s_aClasses")[1:]
if not class_rows or not school_rows or len(fighter_kinds) != 3 or not single or not multi or not schools or not dual:
    faults.append("the class texts of the rule tables or the creation's class tables were not found: the patterns are stale")
else:
    descriptions = [int(r[1]) for r in re.findall(r"\{(-?\d+), (-?\d+), (-?\d+)\}", class_rows.group(1))]
    school_texts = {int(k, 16): int(d) for k, _, d in school_rows}
    def described(classes, kits, flags_kinds):
        """The texts of the classes with each of the kits and fighter kinds."""
        out = []
        for nClass in classes:
            text = text_of(descriptions[nClass]) if 0 < nClass < len(descriptions) else None
            if text is None:
                faults.append("class %d has no description in the talk file" % nClass)
                continue
            for kit in kits:
                school = text_of(school_texts[kit]) if kit in school_texts else ""
                for kind in flags_kinds:
                    out.append(text.replace("<MAGESCHOOL>", school or "").replace("<FIGHTERTYPE>", text_of(kind) or ""))
        return out
    all_kits = list(school_texts) + [0]
    everything = described(range(1, len(descriptions)), all_kits, [int(k) for k in fighter_kinds])
    plain_fighter = [int(fighter_kinds[2])]
    shown = [
        ("GUICG", 2, {2 + i: described([c], [0x4000], plain_fighter) for i, c in enumerate(single)}),
        ("GUICG", 10, {2 + i: described([c], [0x4000, 1024], plain_fighter) for i, c in enumerate(multi)}),
        ("GUICG", 12, {2 + i: described([1], [k], plain_fighter) for i, k in enumerate(schools)}),
        ("GUIREC", 6, {1 + i: described([c], [0x4000], plain_fighter) for i, c in enumerate(dual)}),
        ("GUIREC", 2, {0x10000030: everything}),
        ("GUIINV", 2, {0x10000042: everything}),
    ]
    for layout, pid, by_control in shown:
        d = json.load(open(os.path.join(src, "data", "ui", layout + ".json")))
        panel = next((p for p in d.get("panels", []) if p["id"] == pid), None)
        controls = {number(c["id"]): c for c in (panel or {}).get("controls", [])}
        for cid, texts in by_control.items():
            c = controls.get(cid)
            if c is None:
                faults.append("%s panel %s has no control %s to show a class in" % (layout, pid, cid))
                continue
            font = "STONESML" if c["kind"] == "button" else c.get("font", d.get("defaults", {}).get(c["kind"], {}).get("font", "STONESML")).upper()
            room = c["width"] if c["kind"] == "label" else min(c["width"], face_width(c, d.get("defaults", {}).get("button", {}))) - 4
            for text in set(texts):
                checked += 1
                if width(font, text) > room:
                    faults.append("%s panel %s control %s: the class \"%s\" is %d px wide in %s, the control %d" % (
                        layout, pid, hex(cid) if cid > 0xFFFF else cid, text, width(font, text), font, room))

for line in faults:
    print(line)
if faults:
    sys.exit(1)
print("%d layouts: %d captions have their texts and fit their controls, %d of them the code's; "
      "%d buttons of the class-captioned panels show a caption or a picture" % (
          len(layouts), checked, captioned, bare_checked))
PY
