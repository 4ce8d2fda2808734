#!/usr/bin/env python3
"""Writes the gopher program's icons into a folder as icon_<id>.ico (32x32, 32 bits): the
program (2), its window kinds (3-7, 17) and the tool bar's buttons (135-141), each a
colour pair and a pattern of its own, so a screenshot tells them apart; and the row
views' type icons, bitmap 3 as strip_3.bmp: 21 cells of 20 by 20 in one row."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "suite", "framework", "win32", "res"))
from make_suite_icon import icon_bytes  # noqa: E402

# id: (background, foreground)
ICONS = {
    2: ((120, 72, 16), (255, 232, 160)),     # the program: a burrow
    3: ((0, 96, 160), (255, 255, 255)),      # menu window
    4: ((255, 255, 255), (0, 0, 0)),         # text window
    5: ((0, 128, 64), (255, 255, 255)),      # download window
    6: ((160, 0, 64), (255, 224, 224)),      # bookmark window
    7: ((96, 64, 0), (255, 255, 192)),       # history window
    17: ((64, 0, 128), (255, 255, 255)),     # CSO window
    135: ((96, 64, 0), (255, 255, 192)),     # History
    136: ((160, 0, 64), (255, 224, 224)),    # Bookmarks
    137: ((200, 40, 40), (255, 255, 255)),   # Set Bkmk
    138: ((0, 64, 128), (255, 255, 0)),      # Previous
    139: ((0, 128, 128), (255, 255, 0)),     # Next
    140: ((64, 64, 64), (255, 255, 255)),    # Print
    141: ((0, 128, 0), (255, 255, 255)),     # Go Home
}


def burrow(background, foreground):
    def pixel(x, y):
        cx, cy = 15.5, 20
        inside = (x - cx) ** 2 / 144 + (y - cy) ** 2 / 64 < 1 and y < 26
        ground = y >= 26
        return (foreground if inside or ground else background), 255
    return pixel


def pattern(background, foreground, shape):
    def pixel(x, y):
        edge = x < 2 or y < 2 or x >= 30 or y >= 30
        mark = 7 <= x < 25 and 7 <= y < 25 and ((x + shape) * (shape % 3 + 1) + y) % (shape % 4 + 3) < 2
        return (foreground if edge or mark else background), 255
    return pixel


CELL = 20
# The cells in strip order: text, menu, CSO, error, binhex, DOS, uuencoded, index,
# telnet, binary, redundant, tn3270, GIF, image, any other, binary, info, HTML, video,
# sound and the two sound kinds.
CELL_COLOURS = [
    (255, 255, 255), (255, 224, 96), (96, 160, 255), (224, 32, 32), (160, 96, 224), (128, 128, 128),
    (96, 192, 96), (255, 160, 64), (0, 96, 96), (64, 64, 160), (192, 192, 64), (0, 128, 192),
    (224, 96, 160), (160, 224, 160), (192, 192, 192), (96, 64, 32), (224, 224, 255), (255, 128, 128),
    (128, 0, 64), (64, 160, 160), (160, 64, 0),
]


def strip_bytes():
    """A 24-bit bottom-up BMP of the cells: a dark frame, the cell's colour and a mark of
    its own inside."""
    width, height = CELL * len(CELL_COLOURS), CELL
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            n, cx = divmod(x, CELL)
            r, g, b = CELL_COLOURS[n]
            if cx in (1, 18) and 1 <= y <= 18 or y in (1, 18) and 1 <= cx <= 18:
                r, g, b = 32, 32, 32
            elif cx == 0 or cx == 19 or y == 0 or y == 19:
                r, g, b = 255, 255, 255
            elif 5 <= cx < 15 and 5 <= y < 15 and (cx * (n % 3 + 1) + y + n) % (n % 4 + 3) == 0:
                r, g, b = 0, 0, 0
            row += bytes((b, g, r))
        rows.append(bytes(row) + b"\0" * (row_size - len(row)))
    pixels = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)) + header + pixels


def main():
    for shape, (number, (bg, fg)) in enumerate(ICONS.items()):
        draw = burrow(bg, fg) if number == 2 else pattern(bg, fg, shape)
        with open(os.path.join(sys.argv[1], f"icon_{number}.ico"), "wb") as f:
            f.write(icon_bytes(draw))
    with open(os.path.join(sys.argv[1], "strip_3.bmp"), "wb") as f:
        f.write(strip_bytes())


if __name__ == "__main__":
    main()
