#!/usr/bin/env python3
"""Draws the news reader's pictures into a folder: the program's icon (icon_2.ico), the
button bar's icons (icon_117 Next, icon_119 Prev, icon_121 Post, icon_124 Follow Up,
icon_127 Mk Read, icon_128 Mk Unread; 32x32), the group list's strip (groups.bmp, six
20x20 cells: online nothing new, open, new; the same for local groups), the article
list's strip (articles.bmp, three cells: unread, read, open) and the progress
animation (animation.bmp, four 40x40 frames of a turning page).

Usage: make_pelmo_art.py OUT_DIR"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "suite", "framework", "win32", "res"))
from make_suite_icon import icon_bytes  # noqa: E402

WHITE, BLACK, GREY = (255, 255, 255), (0, 0, 0), (128, 128, 128)
PAPER, INK = (255, 255, 224), (0, 0, 128)


def bmp_bytes(width, height, pixel):
    """A 24-bit bottom-up bitmap file; pixel(x, y) gives (r, g, b) with y from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(stride - width * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def sheet(x, y, ink):
    """A sheet of news: paper with lines of text, or the background outside it."""
    if not (6 <= x < 26 and 3 <= y < 29):
        return None
    if x in (6, 25) or y in (3, 28):
        return BLACK
    if y % 4 == 0 and 9 <= x < 23:
        return ink
    return PAPER


def arrow(x, y, left):
    """An arrow across the lower half, pointing left or right."""
    ax = 31 - x if left else x
    return 12 <= ax < 28 and abs(y - 24) <= (2 if ax < 22 else 28 - ax)


def button_icon(kind):
    def pixel(x, y):
        if kind in ("next", "prev") and arrow(x, y, kind == "prev"):
            return (0, 128, 0), 255
        if kind in ("read", "unread") and 18 <= x < 30 and 18 <= y < 30:
            mark = (x - 18 == y - 18 or x - 18 == 29 - y) if kind == "unread" else (y - 18) == max(0, 6 - abs(x - 22)) + 4
            return ((200, 0, 0) if mark else WHITE), 255
        if kind == "follow" and 16 <= x < 31 and 16 <= y < 31 and (x - 16) + (y - 16) < 15:
            return (0, 96, 160), 255
        if kind == "post" and x + y > 44 and x < 31 and y < 31:
            return (160, 64, 0), 255
        shown = sheet(x, y, INK)
        return (shown, 255) if shown else ((0, 0, 0), 0)
    return pixel


def program_icon(x, y):
    shown = sheet(x, y, (160, 0, 0))
    if shown:
        return shown, 255
    return ((0, 64, 128) if (x + y) % 2 == 0 else (0, 96, 160)), 255


def group_cell(cell, x, y):
    """Folders: online blue, local green; open ones framed in black; new ones with a star."""
    local, state = cell >= 3, cell % 3
    colour = (0, 128, 0) if local else (0, 64, 192)
    if 2 <= x < 17 and 5 <= y < 16:
        if state == 1 and (x in (2, 16) or y in (5, 15)):
            return BLACK
        return colour
    if 2 <= x < 8 and 3 <= y < 5:
        return colour
    if state == 2 and abs(x - 15) + abs(y - 4) <= 3:
        return (255, 0, 0)
    return WHITE


def article_cell(cell, x, y):
    """A page: unread with dark lines, read with grey ones, open framed in red."""
    if 4 <= x < 16 and 2 <= y < 18:
        if x in (4, 15) or y in (2, 17):
            return (255, 0, 0) if cell == 2 else BLACK
        if y % 3 == 0 and 6 <= x < 14:
            return GREY if cell == 1 else INK
        return WHITE
    return WHITE


def animation(x, y):
    """Four frames of a page turning around its middle."""
    frame, fx = divmod(x, 40)
    half = abs(math.cos(frame * math.pi / 4)) * 14 + 2
    if abs(fx - 20) <= half and 6 <= y < 34:
        edge = abs(fx - 20) >= half - 1 or y in (6, 33)
        return BLACK if edge else PAPER
    return (192, 192, 192)


def main():
    out = sys.argv[1]
    icons = {2: program_icon, 117: button_icon("next"), 119: button_icon("prev"), 121: button_icon("post"),
             124: button_icon("follow"), 127: button_icon("read"), 128: button_icon("unread")}
    for number, pixel in icons.items():
        with open(os.path.join(out, "icon_%d.ico" % number), "wb") as f:
            f.write(icon_bytes(pixel))
    pictures = {
        "groups.bmp": (120, 20, lambda x, y: group_cell(x // 20, x % 20, y)),
        "articles.bmp": (60, 20, lambda x, y: article_cell(x // 20, x % 20, y)),
        "animation.bmp": (160, 40, animation),
    }
    for name, (w, h, pixel) in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp_bytes(w, h, pixel))


if __name__ == "__main__":
    main()
