#!/usr/bin/env python3
"""Finds words drawn in a picture with one of the game's fonts.

  glyphs.py FONT PICTURE [--talk TALKFILE] TEXT...

FONT is a font resource as the sample data builder writes it (a cell file,
compressed or not: the glyph of character c is frame 0 of sequence c - 1,
its pixels coverage indices, every glyph as high as a line with the
baseline at its centre, the pen moving by the glyph's width). PICTURE is a
binary PPM of the place on the screen that should show the words, cut from
a screenshot. The game draws a glyph's pixel of coverage i in the colour
i / 256 of the way from the text's background to its foreground colour, so
where a word is drawn the picture's colours at its glyphs' pixels are a
line in the coverage: the word is found where that line fits them closely
and rises from dark to light. A word missing, misspelt or cut shows no such
place. A TEXT of the form @N is string N of the talk file, as the game
fetches it; each word of each TEXT is looked for on its own, so that a text
the control wraps is found on its lines. A TEXT of the form =WORDS is looked
for whole, its words side by side on one line as the font spaces them. Prints each word with where it was
found and how well it fits; exits 1, naming the first word not found, when
one is missing.
"""
import struct
import sys
import zlib

# How closely the glyphs' colours must follow their coverage (the share of
# their spread the line explains) and how far the line must rise over the
# glyphs' coverage, in levels of brightness.
LEAST_FIT = 0.95
LEAST_RISE = 60
# Offsets tried fully at the end, taken from the best of a quick score.
CANDIDATES = 12


def read_font(path):
    data = open(path, "rb").read()
    if data[:4] == b"BAMC":
        data = zlib.decompress(data[12:])
    if data[:4] != b"BAM ":
        sys.exit(f"{path}: no font resource")
    frames, sequences, transparent, at_frames, _palette, at_lookup = struct.unpack_from("<HBBIII", data, 8)
    frame_list = []
    for n in range(frames):
        w, h, cx, cy, off = struct.unpack_from("<HHhhI", data, at_frames + 12 * n)
        raw = (off & 0x80000000) != 0
        off &= 0x7FFFFFFF
        pixels = []
        p = off
        while len(pixels) < w * h:
            b = data[p]
            p += 1
            if not raw and b == transparent:
                pixels.extend([transparent] * (data[p] + 1))
                p += 1
            else:
                pixels.append(b)
        frame_list.append((w, h, cx, cy, pixels[: w * h], transparent))
    at_sequences = at_frames + 12 * frames
    glyphs = {}
    for s in range(sequences):
        count, first = struct.unpack_from("<HH", data, at_sequences + 4 * s)
        if count == 0:
            continue
        (index,) = struct.unpack_from("<H", data, at_lookup + 2 * first)
        if index < len(frame_list):
            glyphs[s + 1] = frame_list[index]
    return glyphs


def render(glyphs, word):
    """The word's pixels as (x, y, coverage), its width and height."""
    pixels = []
    pen = 0
    height = 0
    for ch in word.encode("cp1252"):
        g = glyphs.get(ch)
        if g is None:
            continue
        w, h, cx, _cy, data, transparent = g
        height = max(height, h)
        for y in range(h):
            for x in range(w):
                c = data[y * w + x]
                if c != transparent:
                    pixels.append((pen + cx + x, y, c))
        pen += w
    return pixels, pen, height


def read_ppm(path):
    data = open(path, "rb").read()
    fields = []
    p = 0
    while len(fields) < 4:
        while data[p : p + 1].isspace():
            p += 1
        if data[p : p + 1] == b"#":
            while data[p : p + 1] not in (b"\n", b""):
                p += 1
            continue
        q = p
        while not data[q : q + 1].isspace():
            q += 1
        fields.append(data[p:q])
        p = q
    p += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit(f"{path}: not an 8-bit binary PPM")
    w, h = int(fields[1]), int(fields[2])
    body = data[p : p + 3 * w * h]
    lum = [0.299 * body[i] + 0.587 * body[i + 1] + 0.114 * body[i + 2] for i in range(0, len(body), 3)]
    return w, h, lum


def fit(lum, w, h, pixels, ox, oy):
    """How well the picture's brightness at the glyphs' pixels follows their
    coverage: the share explained and the rise over the coverage's range."""
    n = sx = sy = sxx = sxy = syy = 0.0
    for x, y, c in pixels:
        px, py = ox + x, oy + y
        if px < 0 or py < 0 or px >= w or py >= h:
            return 0.0, 0.0
        v = lum[py * w + px]
        n += 1
        sx += c
        sy += v
        sxx += c * c
        sxy += c * v
        syy += v * v
    vx = sxx - sx * sx / n
    vy = syy - sy * sy / n
    if vx <= 0 or vy <= 0:
        return 0.0, 0.0
    cov = sxy - sx * sy / n
    slope = cov / vx
    return cov * cov / (vx * vy), slope * 255


def find(lum, w, h, pixels, width, height):
    strong = [(x, y) for x, y, c in pixels if c >= 200] or [(x, y) for x, y, _ in pixels]
    scored = []
    for oy in range(-2, h - height + 3):
        for ox in range(0, w - width + 1):
            total = 0.0
            for x, y in strong:
                px, py = ox + x, oy + y
                if 0 <= px < w and 0 <= py < h:
                    total += lum[py * w + px]
            scored.append((total, ox, oy))
    scored.sort(reverse=True)
    best = (0.0, 0.0, -1, -1)
    for _, ox, oy in scored[:CANDIDATES]:
        share, rise = fit(lum, w, h, pixels, ox, oy)
        if (share, rise) > best[:2]:
            best = (share, rise, ox, oy)
    return best


def read_talk(path, number):
    data = open(path, "rb").read()
    if data[:8] != b"TLK V1  ":
        sys.exit(f"{path}: no talk file")
    count, at_texts = struct.unpack_from("<II", data, 10)
    if number >= count:
        sys.exit(f"{path} holds no string {number}")
    off, length = struct.unpack_from("<II", data, 18 + 26 * number + 18)
    return data[at_texts + off : at_texts + off + length].decode("cp1252")


def main():
    args = sys.argv[1:]
    talk = None
    if len(args) >= 4 and args[2] == "--talk":
        talk = args[3]
        del args[2:4]
    if len(args) < 3:
        sys.exit("usage: glyphs.py FONT PICTURE [--talk TALKFILE] TEXT...")
    glyphs = read_font(args[0])
    w, h, lum = read_ppm(args[1])
    words = []
    for text in args[2:]:
        if text.startswith("="):
            words.append(text[1:])
            continue
        if text.startswith("@"):
            if talk is None:
                sys.exit(f"{text} names a string, and no talk file is given")
            text = read_talk(talk, int(text[1:]))
        words.extend(text.split())
    if not words:
        sys.exit("no word to look for")
    for word in words:
        pixels, width, height = render(glyphs, word)
        if not pixels:
            sys.exit(f"the font draws nothing for \"{word}\"")
        share, rise, ox, oy = find(lum, w, h, pixels, width, height)
        found = share >= LEAST_FIT and rise >= LEAST_RISE
        print(f"\"{word}\" {'found' if found else 'not found'} at {ox}, {oy}: fit {share:.3f}, rise {rise:.0f}")
        if not found:
            sys.exit(1)


if __name__ == "__main__":
    main()
