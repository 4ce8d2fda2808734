#!/usr/bin/env python3
"""Builds TCPTRML.FON, the terminal fonts of the telnet program: a Windows font file (NE)
with one raster FNT resource per face, size and weight, charset 0, fixed pitch, modern
family. The faces:

  ORVTCPA  the Windows character set (cp1252);
  ORVTCPX  the second set: code page 437's pictures of the control codes at 33-63,
           the negations at 24-25, its Greek and mathematics at 112-143, the house,
           florin and peseta at 144-146, and its box, shade and block glyphs at 64-111;
  ORVTCPY  those box glyphs one pixel wider than each ORVTCPA size (the third set of
           character mode), drawn to the cell edges so that they join.

Glyphs come from the misc-fixed fonts of xfonts-base (public domain), read with pcf2bdf;
box glyphs are drawn here. The same inputs give the same bytes.

Usage: make_tcptrml.py OUT.FON [GLYPHS.txt]
GLYPHS.txt lists every glyph as the file holds it, for the tests."""
import gzip
import os
import struct
import subprocess
import sys

MISC = "/usr/share/fonts/X11/misc"
# ORVTCPA sizes: (width, height, medium font, bold font or None: bold made from medium).
# One width per height: font engines that take a bitmap face's size by its height alone
# keep only one of two resources of equal height.
SIZES = [
    (6, 10, "6x10", None),
    (6, 12, "6x12", None),
    (8, 13, "8x13", "8x13B"),
    (7, 14, "7x14", "7x14B"),
    (9, 15, "9x15", "9x15B"),
    (9, 18, "9x18", "9x18B"),
    (10, 20, "10x20", None),
]
# Bold resources are for Windows' own font mapper; Wine takes a raster font for bold only
# from weight 800 and even then draws bold by thickening the normal resource.
BOLD_WEIGHT = 700
COPYRIGHT = b"Public domain font.  Share and enjoy."

CP437 = [bytes([c]).decode("cp437") for c in range(256)]
# Code page 437 shows its control codes 1-31 as pictures.
CP437_PICTURES = ("\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b"
                  "\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f"
                  "\u2194\u25b2\u25bc")


def cp1252(code):
    if code < 32 or code == 127:
        return None
    try:
        return bytes([code]).decode("cp1252")
    except UnicodeDecodeError:
        return None


def second_set():
    """ORVTCPX: code -> character (box glyphs at 64-111 are drawn, see BOXES)."""
    chars = {}
    for c in range(1, 32):
        chars[c + 32] = CP437_PICTURES[c - 1]
    chars[24], chars[25] = CP437[169], CP437[170]
    for c in range(224, 256):
        chars[c - 112] = CP437[c]
    chars[144], chars[145], chars[146] = "\u2302", CP437[159], CP437[158]
    return chars


# Code page 437's 176-223, by code: shades and blocks by name, lines as the kind of
# line (0 none, 1 single, 2 double) going up, down, left and right.
BOXES = {
    176: "light", 177: "medium", 178: "dark", 219: "full", 220: "lower", 221: "left", 222: "right", 223: "upper",
    179: (1, 1, 0, 0), 180: (1, 1, 1, 0), 181: (1, 1, 2, 0), 182: (2, 2, 1, 0), 183: (0, 2, 1, 0),
    184: (0, 1, 2, 0), 185: (2, 2, 2, 0), 186: (2, 2, 0, 0), 187: (0, 2, 2, 0), 188: (2, 0, 2, 0),
    189: (2, 0, 1, 0), 190: (1, 0, 2, 0), 191: (0, 1, 1, 0), 192: (1, 0, 0, 1), 193: (1, 0, 1, 1),
    194: (0, 1, 1, 1), 195: (1, 1, 0, 1), 196: (0, 0, 1, 1), 197: (1, 1, 1, 1), 198: (1, 1, 0, 2),
    199: (2, 2, 0, 1), 200: (2, 0, 0, 2), 201: (0, 2, 0, 2), 202: (2, 0, 2, 2), 203: (0, 2, 2, 2),
    204: (2, 2, 0, 2), 205: (0, 0, 2, 2), 206: (2, 2, 2, 2), 207: (1, 0, 2, 2), 208: (2, 0, 1, 1),
    209: (0, 1, 2, 2), 210: (0, 2, 1, 1), 211: (2, 0, 0, 1), 212: (1, 0, 0, 2), 213: (0, 1, 0, 2),
    214: (0, 2, 0, 1), 215: (2, 2, 1, 1), 216: (1, 1, 2, 2), 217: (1, 0, 1, 0), 218: (0, 1, 0, 1),
}


def box_glyph(kind, w, h):
    """Rows of pixels (lists of 0/1) of one box, shade or block glyph in a w x h cell."""
    px = [[0] * w for _ in range(h)]
    if isinstance(kind, str):
        for y in range(h):
            for x in range(w):
                px[y][x] = int({
                    "light": x % 2 == 0 and y % 2 == 0,
                    "medium": (x + y) % 2 == 0,
                    "dark": not (x % 2 == 1 and y % 2 == 1),
                    "full": True, "lower": y >= h // 2, "upper": y < h // 2,
                    "left": x < w // 2, "right": x >= w // 2,
                }[kind])
        return px
    up, down, left, right = kind
    cx, cy = (w - 1) // 2, (h - 1) // 2
    tv, th = max(up, down), max(left, right)

    def vline(x, y0, y1):
        for y in range(max(y0, 0), min(y1, h - 1) + 1):
            px[y][x] = 1

    def hline(y, x0, x1):
        for x in range(max(x0, 0), min(x1, w - 1) + 1):
            px[y][x] = 1

    # Vertical arms: a line meets the horizontal ones where they are; a double line stops
    # at the near horizontal line on a side that has an arm, at the far one elsewhere.
    for arm, sign in ((up, -1), (down, 1)):
        if not arm:
            continue
        for s in ((0,) if arm == 1 else (-1, 1)):
            x = cx + s
            if th < 2:
                near = cy
            elif arm == 1:
                through = left and right
                near = cy + sign if through else cy - sign
            else:
                has = left if s < 0 else right
                near = cy + sign if has else cy - sign
            if sign < 0:
                vline(x, 0, near)
            else:
                vline(x, near, h - 1)
    for arm, sign in ((left, -1), (right, 1)):
        if not arm:
            continue
        for s in ((0,) if arm == 1 else (-1, 1)):
            y = cy + s
            if tv < 2:
                near = cx
            elif arm == 1:
                through = up and down
                near = cx + sign if through else cx - sign
            else:
                has = up if s < 0 else down
                near = cx + sign if has else cx - sign
            if sign < 0:
                hline(y, 0, near)
            else:
                hline(y, near, w - 1)
    return px


def read_bdf(name):
    """(ascent, {unicode: rows of pixels in the font's cell}) of a misc-fixed font."""
    with gzip.open(os.path.join(MISC, name + ".pcf.gz")) as f:
        pcf = f.read()
    bdf = subprocess.run(["pcf2bdf"], input=pcf, capture_output=True, check=True).stdout.decode("latin-1")
    ascent = descent = width = None
    glyphs = {}
    lines = iter(bdf.splitlines())
    for line in lines:
        word = line.split()
        if not word:
            continue
        if word[0] == "FONT_ASCENT":
            ascent = int(word[1])
        elif word[0] == "FONT_DESCENT":
            descent = int(word[1])
        elif word[0] == "FONTBOUNDINGBOX":
            width = int(word[1])
        elif word[0] == "STARTCHAR":
            code, bbx, rows = None, None, []
            for line in lines:
                word = line.split()
                if word[0] == "ENCODING":
                    code = int(word[1])
                elif word[0] == "BBX":
                    bbx = list(map(int, word[1:5]))
                elif word[0] == "BITMAP":
                    for line in lines:
                        if line.startswith("ENDCHAR"):
                            break
                        rows.append(line.strip())
                    break
            bw, bh, bx, by = bbx
            height = ascent + descent
            px = [[0] * width for _ in range(height)]
            for r, hexrow in enumerate(rows):
                bits = int(hexrow, 16)
                nbits = len(hexrow) * 4
                y = ascent - (by + bh) + r
                for c in range(bw):
                    x = bx + c
                    if bits >> (nbits - 1 - c) & 1 and 0 <= x < width and 0 <= y < height:
                        px[y][x] = 1
            glyphs[code] = px
    return ascent, glyphs


def embolden(px):
    return [[1 if v or (x > 0 and row[x - 1]) else 0 for x, v in enumerate(row)] for row in px]


def blank(w, h):
    return [[0] * w for _ in range(h)]


def face_glyphs(face, w, h, medium, bold, weight):
    """The 256 glyphs of one resource."""
    out = []
    second = second_set()
    for code in range(256):
        if face == "ORVTCPA":
            ch = cp1252(code)
        elif face == "ORVTCPX":
            ch = second.get(code)
        else:
            ch = None
        if face != "ORVTCPA" and 64 <= code <= 111:
            out.append(box_glyph(BOXES[code + 112], w, h))
            continue
        if ch is None or ch in " \u00a0":
            out.append(blank(w, h))
            continue
        u = ord(ch)
        if weight == BOLD_WEIGHT:
            out.append(bold[u] if bold and u in bold else embolden(medium[u]))
        else:
            out.append(medium[u])
    return out


def fnt(face, w, h, ascent, weight, glyphs):
    """One FNT 2.0 resource: header, character table, face name, column-major bitmaps."""
    header_size, table_size = 118, 257 * 4
    face_offset = header_size + table_size
    face_bytes = face.encode("ascii") + b"\0"
    bits_offset = face_offset + len(face_bytes)
    columns = (w + 7) // 8
    bitmaps = bytearray()
    table = bytearray()
    for px in glyphs:
        table += struct.pack("<HH", w, bits_offset + len(bitmaps))
        for col in range(columns):
            for row in px:
                byte = 0
                for b in range(8):
                    x = col * 8 + b
                    if x < w and row[x]:
                        byte |= 0x80 >> b
                bitmaps.append(byte)
    table += struct.pack("<HH", 0, 0)   # the sentinel entry
    size = bits_offset + len(bitmaps)
    points = (h * 72 + 48) // 96
    header = struct.pack(
        "<HI60sHHHHHHHBBBHBHHBHHBBBBHIIIIB",
        0x200, size, COPYRIGHT, 0, points, 96, 96, ascent, 0, 0, 0, 0, 0, weight, 0,
        w, h, 0x30, w, w, 0, 255, 32, 32, columns, 0, face_offset, 0, bits_offset, 0)
    assert len(header) == header_size
    return header + bytes(table) + face_bytes + bytes(bitmaps)


def ne_file(fonts, description):
    """A Windows NE font file holding the FNT resources and their FONTDIR."""
    shift = 4
    unit = 1 << shift

    fontdir = struct.pack("<H", len(fonts))
    for number, data in enumerate(fonts, 1):
        # The entry: the header up to its reserved word, an empty device name, the face.
        fontdir += struct.pack("<H", number) + data[:113] + b"\0"
        face_offset = struct.unpack_from("<I", data, 105)[0]
        fontdir += data[face_offset:data.index(b"\0", face_offset) + 1]

    ne_at = 0x80
    resident = bytes([7]) + b"TCPTRML" + struct.pack("<H", 0) + b"\0"
    desc = description.encode("ascii")
    nonresident = bytes([len(desc)]) + desc + struct.pack("<H", 0) + b"\0"
    types = [(0x8007, [fontdir]), (0x8008, fonts)]
    res_table_size = 2 + sum(8 + 12 * len(items) for _, items in types) + 2 + 1
    seg_table = 0x40
    res_table = seg_table
    resident_at = res_table + res_table_size
    modref_at = resident_at + len(resident)
    imported_at = modref_at
    entry_at = imported_at + 1
    entry_len = 2
    nonresident_at = ne_at + entry_at + entry_len
    data_start = (nonresident_at + len(nonresident) + unit - 1) // unit * unit

    # Resource data, each piece on a unit boundary.
    blobs, placed, at = bytearray(), [], data_start
    for _, items in types:
        for item in items:
            placed.append((at, len(item)))
            padded = item + b"\0" * ((-len(item)) % unit)
            blobs += padded
            at += len(padded)

    table = struct.pack("<H", shift)
    k = 0
    for type_id, items in types:
        table += struct.pack("<HHI", type_id, len(items), 0)
        for n, item in enumerate(items, 1):
            offset, length = placed[k]
            k += 1
            table += struct.pack("<HHHHHH", offset >> shift, (length + unit - 1) >> shift, 0x1C30, 0x8000 | n, 0, 0)
    table += struct.pack("<H", 0) + b"\0"
    assert len(table) == res_table_size

    ne = bytearray(64)
    ne[0:2] = b"NE"
    ne[2], ne[3] = 5, 10                                  # linker version
    struct.pack_into("<HH", ne, 0x04, entry_at, entry_len)
    struct.pack_into("<H", ne, 0x0C, 0x8000)              # a library module
    struct.pack_into("<HHHHHH", ne, 0x20, len(nonresident), seg_table, res_table, resident_at, modref_at,
                     imported_at)
    struct.pack_into("<I", ne, 0x2C, nonresident_at)
    struct.pack_into("<HH", ne, 0x32, shift, len(fonts) + 1)
    ne[0x36] = 2                                          # Windows
    struct.pack_into("<H", ne, 0x3E, 0x300)
    ne = bytes(ne)
    assert len(ne) == 64, len(ne)
    mz = bytearray(ne_at)
    mz[0:2] = b"MZ"
    struct.pack_into("<HHHHHHHHHHHHH", mz, 2, len(mz) % 512, 1, 0, 4, 0, 0xFFFF, 0, 0xB8, 0, 0, 0, 0x40, 0)
    struct.pack_into("<I", mz, 0x3C, ne_at)
    stub = b"\x0e\x1f\xba\x0e\x00\xb4\x09\xcd\x21\xb8\x01\x4c\xcd\x21This is a Windows font file.\r\n$"
    mz[0x40:0x40 + len(stub)] = stub
    body = bytearray(ne + table + resident + b"\0" + struct.pack("<H", 0))
    body = bytes(mz) + bytes(body)
    assert len(body) == nonresident_at, (len(body), nonresident_at)
    body += nonresident
    body += b"\0" * (data_start - len(body))
    return body + bytes(blobs)


def build():
    """The resources in file order: (face, width, height, weight, ascent, glyphs)."""
    fonts = []
    loaded = {}

    def load(name):
        if name not in loaded:
            loaded[name] = read_bdf(name)
        return loaded[name]

    for face in ("ORVTCPA", "ORVTCPX", "ORVTCPY"):
        for w, h, medium_name, bold_name in SIZES:
            ascent, medium = load(medium_name)
            bold = load(bold_name)[1] if bold_name else None
            if face == "ORVTCPY":
                fonts.append((face, w + 1, h, 400, ascent, face_glyphs(face, w + 1, h, medium, bold, 400)))
                continue
            for weight in (400, BOLD_WEIGHT):
                fonts.append((face, w, h, weight, ascent, face_glyphs(face, w, h, medium, bold, weight)))
    return fonts


def main(out, glyphs_out=None):
    fonts = build()
    data = ne_file([fnt(f, w, h, a, wt, g) for f, w, h, wt, a, g in fonts],
                   "FONTRES 100,96,96 : ORVTCPA, ORVTCPX, ORVTCPY terminal fonts")
    with open(out, "wb") as f:
        f.write(data)
    if glyphs_out:
        with open(glyphs_out, "w", encoding="ascii", newline="\n") as f:
            for face, w, h, weight, ascent, glyphs in fonts:
                f.write("font %s %d %d %d\n" % (face, w, h, weight))
                for px in glyphs:
                    f.write(" ".join("%x" % int("".join(map(str, row)), 2) for row in px) + "\n")


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    main(*sys.argv[1:])
