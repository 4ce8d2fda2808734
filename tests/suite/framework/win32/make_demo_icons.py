#!/usr/bin/env python3
"""Writes the frame demos' icons (32x32, 32 bits) into a folder: icon_<id>.ico, one
colour pair and one pattern per id, so a screenshot tells the buttons apart."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "suite", "framework", "win32",
                                "res"))
from make_suite_icon import icon_bytes  # noqa: E402

# id: (background, foreground)
ICONS = {
    2: ((0, 96, 96), (255, 255, 255)),
    32802: ((0, 128, 0), (255, 255, 0)),
    32803: ((160, 0, 0), (255, 255, 255)),
    57666: ((0, 0, 160), (255, 255, 255)),
    57664: ((96, 0, 128), (255, 200, 0)),
    57665: ((64, 64, 64), (255, 128, 0)),
}


def pattern(background, foreground, shape):
    def pixel(x, y):
        edge = x < 3 or y < 3 or x >= 29 or y >= 29
        mark = 8 <= x < 24 and 8 <= y < 24 and (x * (shape + 1) + y) % 4 < 2
        return (foreground if edge or mark else background), 255
    return pixel


def main():
    for shape, (number, (bg, fg)) in enumerate(ICONS.items()):
        with open(f"{sys.argv[1]}/icon_{number}.ico", "wb") as f:
            f.write(icon_bytes(pattern(bg, fg, shape)))


if __name__ == "__main__":
    main()
