#!/usr/bin/env python3
"""Draws the archie program's pictures into a folder:

- strip_999.bmp: the results list's strip, 16 colours, 2 columns (closed, open) by 4 rows
  (search, host, directory, file) of 16x16 cells; its bottom-left pixel is background,
  which the program paints over with the window colour;
- anim_<id>.bmp: the progress dialogs' frames, 64x64 and 16 colours: 12 of a magnifier
  circling a disc for the search (114 ...) and 12 of a page crossing between two
  machines for the transfer (1001 ...);
- icon_<id>.ico: the bar's buttons (32x32): Search 119, Download 118, FTP Mode binary 7021
  and ASCII 7022, Zoom Out 105, Zoom In 106.

Usage: make_icons.py OUT_DIR"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "suite", "framework", "win32", "res"))
from make_suite_icon import bitmap16_bytes, icon_bytes  # noqa: E402

BLACK, MAROON, GREEN, NAVY, TEAL, SILVER, GREY = 0, 1, 2, 4, 6, 7, 8
RED, YELLOW, BLUE, MAGENTA, CYAN, WHITE = 9, 11, 12, 13, 14, 15
BACKGROUND = MAGENTA
CELL = 16

SEARCH_FRAMES = (114, 115, 116, 129, 133, 134, 135, 136, 137, 140, 141, 142)
TRANSFER_FRAMES = (1001, 1002, 1003, 120, 121, 122, 123, 124, 125, 126, 127, 128)


def blank(width, height, colour=BACKGROUND):
    return [[colour] * width for _ in range(height)]


def rectangle(pixels, x0, y0, x1, y1, fill, edge=BLACK):
    """Fills [x0, x1] x [y0, y1] with an edge of its own colour."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            on_edge = y in (y0, y1) or x in (x0, x1)
            pixels[y][x] = edge if on_edge else fill


def disc(pixels, cx, cy, r, fill, edge=BLACK):
    for y in range(len(pixels)):
        for x in range(len(pixels[0])):
            d = math.hypot(x - cx, y - cy)
            if d <= r:
                pixels[y][x] = edge if d > r - 1.2 else fill


# The strip's cells, each drawn closed and open.
def search_cell(open_):
    c = blank(CELL, CELL)
    disc(c, 6.5, 6.5, 5, CYAN if open_ else WHITE)
    for k in range(4):
        c[10 + k][10 + k] = c[11 + k][10 + k] = BLACK
    return c


def host_cell(open_):
    c = blank(CELL, CELL)
    rectangle(c, 1, 2, 14, 10, TEAL if open_ else NAVY)
    rectangle(c, 5, 11, 10, 12, GREY)
    rectangle(c, 2, 13, 13, 14, SILVER)
    return c


def directory_cell(open_):
    c = blank(CELL, CELL)
    rectangle(c, 1, 3, 7, 5, YELLOW)
    rectangle(c, 1, 5, 14, 13, YELLOW)
    if open_:
        for y in range(8, 14):
            lead = 3 + (13 - y) // 2
            for x in range(lead, 15):
                c[y][x] = BLACK if y in (8, 13) or x in (lead, 14) else SILVER
    return c


def file_cell(open_):
    c = blank(CELL, CELL)
    rectangle(c, 3, 1, 12, 14, WHITE)
    for y in (4, 6, 8, 10, 12):
        for x in range(5, 11):
            c[y][x] = BLUE if open_ else GREY
    return c


def strip():
    rows = (search_cell, host_cell, directory_cell, file_cell)
    pixels = blank(2 * CELL, 4 * CELL)
    for row, draw in enumerate(rows):
        for column in (0, 1):
            cell = draw(column == 1)
            for y in range(CELL):
                for x in range(CELL):
                    pixels[row * CELL + y][column * CELL + x] = cell[y][x]
    assert pixels[-1][0] == BACKGROUND
    return 2 * CELL, 4 * CELL, pixels


# The frames: 64x64 on silver, the way the dialogs' face looks.
def search_frame(k):
    p = blank(64, 64, SILVER)
    disc(p, 31.5, 31.5, 16, NAVY)
    for y in range(64):   # the disc's bands
        for x in range(64):
            if p[y][x] == NAVY and (y // 4) % 2 == 0:
                p[y][x] = BLUE
    angle = 2 * math.pi * k / len(SEARCH_FRAMES)
    cx, cy = 31.5 + 20 * math.cos(angle), 31.5 + 20 * math.sin(angle)
    disc(p, cx, cy, 7, WHITE)
    for t in range(8):
        x, y = int(cx + 5 + t * 0.8), int(cy + 5 + t * 0.8)
        if 0 <= x < 63 and 0 <= y < 63:
            p[y][x] = p[y][x + 1] = p[y + 1][x] = MAROON
    return p


def transfer_frame(k):
    p = blank(64, 64, SILVER)
    rectangle(p, 2, 18, 18, 34, TEAL)      # the server
    rectangle(p, 45, 18, 61, 34, NAVY)     # this machine
    for x in range(19, 45):
        p[44][x] = GREY
    x0 = 14 + k * 30 // (len(TRANSFER_FRAMES) - 1)
    y0 = 36 - int(10 * math.sin(math.pi * k / (len(TRANSFER_FRAMES) - 1)))
    rectangle(p, x0, y0, x0 + 10, y0 + 13, WHITE)
    for y in (y0 + 3, y0 + 6, y0 + 9):
        for x in range(x0 + 2, x0 + 9):
            p[y][x] = GREEN
    return p


# The bar's icons: an emblem on a face of the button's colour.
def icon(face, emblem, shape):
    def pixel(x, y):
        if x < 1 or y < 1 or x > 30 or y > 30:
            return (0, 0, 0), 0
        return (emblem if shape(x, y) else face), 255
    return pixel


def magnifier(x, y):
    d = math.hypot(x - 12, y - 12)
    return 6 <= d <= 9 or (abs((x - 12) - (y - 12)) <= 2 and 18 <= x <= 28 and 18 <= y <= 28)


def arrow_down(x, y):
    return (13 <= x <= 18 and 5 <= y <= 18) or (18 < y <= 26 and abs(x - 15.5) <= 26 - y)


def letters(word):
    # 3x5 glyphs, enough for the two modes.
    glyphs = {"A": ("010", "101", "111", "101", "101"), "S": ("111", "100", "111", "001", "111"),
              "C": ("111", "100", "100", "100", "111"), "B": ("110", "101", "110", "101", "110"),
              "I": ("111", "010", "010", "010", "111"), "N": ("101", "111", "111", "111", "101")}

    def shape(x, y):
        gx, gy = (x - 4) // 2, (y - 11) // 2
        n = gx // 4
        if gy < 0 or gy > 4 or n < 0 or n >= len(word) or gx % 4 == 3:
            return False
        return glyphs[word[n]][gy][gx % 4] == "1"
    return shape


def zoom(out):
    def shape(x, y):
        frame = (x in (5, 26) and 5 <= y <= 26) or (y in (5, 26) and 5 <= x <= 26)
        inner = 10 <= x <= 21 and 10 <= y <= 21 and (x in (10, 21) or y in (10, 21))
        diagonal = abs(x - y) <= 1 and 6 <= x <= 25 and not 11 <= x <= 20
        return frame or (diagonal if out else inner)
    return shape


ICONS = {
    119: ((0, 96, 160), (255, 255, 255), magnifier),      # Search
    118: ((0, 128, 64), (255, 255, 255), arrow_down),     # Download
    7021: ((96, 64, 0), (255, 255, 160), letters("BIN")),  # FTP Mode: binary
    7022: ((0, 96, 96), (255, 255, 160), letters("ASC")),  # FTP Mode: ASCII
    105: ((128, 0, 64), (255, 224, 224), zoom(True)),     # Zoom Out
    106: ((64, 0, 128), (255, 255, 255), zoom(False)),    # Zoom In
}


def main():
    out = sys.argv[1]

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    write("strip_999.bmp", bitmap16_bytes(*strip()))
    for k, number in enumerate(SEARCH_FRAMES):
        write(f"anim_{number}.bmp", bitmap16_bytes(64, 64, search_frame(k)))
    for k, number in enumerate(TRANSFER_FRAMES):
        write(f"anim_{number}.bmp", bitmap16_bytes(64, 64, transfer_frame(k)))
    for number, (face, emblem, shape) in ICONS.items():
        write(f"icon_{number}.ico", icon_bytes(icon(face, emblem, shape)))


if __name__ == "__main__":
    main()
