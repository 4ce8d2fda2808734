#!/usr/bin/env python3
"""Draws the subscribe dialog's icon strip: a 16-colour bitmap of 3 columns by 4 rows of
16x16 cells. Row 0 holds the hierarchy folders (column 0 closed, column 1 open), row 3,
column 2 a newsgroup; the other cells are spare. Magenta is the background, and the
bottom-left pixel is background: the program paints that colour over with the window's.

Usage: make_tree_strip.py OUT.bmp"""
import struct
import sys

CELL = 16
COLUMNS, ROWS = 3, 4
PALETTE = [  # the 16 colours of the standard palette, (r, g, b)
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255),
    (255, 255, 255)]
BLACK, OLIVE, GREY, SILVER, YELLOW, WHITE, NAVY, TEAL = 0, 3, 8, 7, 11, 15, 4, 6
BACKGROUND = 13


def folder(open_):
    """A folder: a tab on top, the body below; open, its front flap drawn darker."""
    cell = [[BACKGROUND] * CELL for _ in range(CELL)]
    for y in range(3, 13):
        for x in range(1, 15):
            tab = y < 5 and x > 6
            if tab:
                continue
            edge = y in (3, 12) or x in (1, 14) or (y == 5 and x > 6)
            cell[y][x] = BLACK if edge else YELLOW
    if open_:
        for y in range(7, 13):
            for x in range(3 + (12 - y) // 2, 15):
                edge = y in (7, 12) or x == 14 or x == 3 + (12 - y) // 2
                cell[y][x] = BLACK if edge else OLIVE
    return cell


def page(ink):
    """A newsgroup: a page with lines of text."""
    cell = [[BACKGROUND] * CELL for _ in range(CELL)]
    for y in range(1, 15):
        for x in range(3, 13):
            edge = y in (1, 14) or x in (3, 12)
            cell[y][x] = BLACK if edge else WHITE
    for y in (4, 6, 8, 10, 12):
        for x in range(5, 11 if y != 12 else 9):
            cell[y][x] = ink
    return cell


def box(mark):
    """A small square with a plus or a minus: spare."""
    cell = [[BACKGROUND] * CELL for _ in range(CELL)]
    for y in range(4, 13):
        for x in range(4, 13):
            cell[y][x] = BLACK if y in (4, 12) or x in (4, 12) else WHITE
    for x in range(6, 11):
        cell[8][x] = BLACK
    if mark == "+":
        for y in range(6, 11):
            cell[y][8] = BLACK
    return cell


def strip():
    cells = {
        (0, 0): folder(False), (0, 1): folder(True), (0, 2): page(NAVY),
        (1, 0): box("+"), (1, 1): box("-"), (1, 2): page(TEAL),
        (2, 0): box("+"), (2, 1): box("-"), (2, 2): page(GREY),
        (3, 0): [[BACKGROUND] * CELL for _ in range(CELL)], (3, 1): page(SILVER), (3, 2): page(BLACK),
    }
    width, height = COLUMNS * CELL, ROWS * CELL
    pixels = [[BACKGROUND] * width for _ in range(height)]
    for (row, column), cell in cells.items():
        for y in range(CELL):
            for x in range(CELL):
                pixels[row * CELL + y][column * CELL + x] = cell[y][x]
    assert pixels[height - 1][0] == BACKGROUND
    return width, height, pixels


def bmp(width, height, pixels):
    rows = b""
    for line in reversed(pixels):  # bottom-up
        packed = bytes((line[x] << 4) | line[x + 1] for x in range(0, width, 2))
        rows += packed + b"\0" * (-len(packed) % 4)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 2835, 2835, 16, 16)
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return head + info + palette + rows


def main():
    with open(sys.argv[1], "wb") as f:
        f.write(bmp(*strip()))


if __name__ == "__main__":
    main()
