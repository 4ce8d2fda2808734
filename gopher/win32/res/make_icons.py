#!/usr/bin/env python3
"""Writes the gopher program's icons into a folder as icon_<id>.ico (32x32, 32 bits): the
program (2), its window kinds (3-7, 17) and the tool bar's buttons (135-141), each a
colour pair and a pattern of its own, so a screenshot tells them apart."""
import os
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


def main():
    for shape, (number, (bg, fg)) in enumerate(ICONS.items()):
        draw = burrow(bg, fg) if number == 2 else pattern(bg, fg, shape)
        with open(os.path.join(sys.argv[1], f"icon_{number}.ico"), "wb") as f:
            f.write(icon_bytes(draw))


if __name__ == "__main__":
    main()
