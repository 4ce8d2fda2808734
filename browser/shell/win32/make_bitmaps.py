#!/usr/bin/env python3
"""Draws the shell's button pictures as 4-bit BMP files (the 16 VGA colours, which every
palette holds) and writes the resource script that names them: the tool bar's up,
down and disabled pictures (20480-20509, 32 x 32), Back and Forward (18, 19,
32640-32643, 20 x 20), the shared disabled picture (32644, 32 x 32) and the 16 globe
frames (336-351, 32 x 32), the status bar's stripe pattern (324, 8 x 8) and the program
picture of the About box and splash (352, 240 x 160), into bitmaps.rc; and the frame's
and document windows' icons (32528, 32529) into icons.rc. Each picture has a colour of its own, so a screenshot or a
pixel tells them apart.

usage: make_bitmaps.py OUTPUT_DIR
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "document", "win32"))
from make_placeholders import vga_bmp as bmp, write_bitmaps  # noqa: E402

SILVER, GREY, WHITE, NAVY, AQUA, YELLOW = 7, 8, 15, 4, 14, 11


def button(size, face, state):
    """A face colour in a raised frame (up), its dark or bright twin in a sunken one
    (down), or grey stripes (disabled; the shared picture is grey and white)."""
    def pixel(x, y):
        edge = x == 0 or y == 0 or x == size - 1 or y == size - 1
        if state == "disabled":
            return GREY if edge else SILVER if (x + y) % 4 else GREY
        if state == "shared":
            return GREY if edge or (x // 4 + y // 4) % 2 else WHITE
        light, dark = (WHITE, GREY) if state == "up" else (GREY, WHITE)
        if edge:
            return light if x == 0 or y == 0 else dark
        return face if state == "up" else face ^ 8
    return pixel


def globe(frame):
    """A navy disc with a yellow dot that goes round once in 16 frames."""
    angle = 2 * math.pi * frame / 16
    dx, dy = 16 + 10 * math.cos(angle), 16 + 10 * math.sin(angle)

    def pixel(x, y):
        if (x - dx) ** 2 + (y - dy) ** 2 < 12:
            return YELLOW
        return NAVY if (x - 15.5) ** 2 + (y - 15.5) ** 2 < 225 else SILVER
    return pixel


def pictures():
    # The tool bar's rows: up, down, disabled of ten buttons, one face colour each.
    faces = [9, 10, 12, 13, 1, 2, 3, 5, 6, AQUA]
    for row, face in enumerate(faces):
        first = 20480 + 3 * row
        for number, state in zip(range(first, first + 3), ("up", "down", "disabled")):
            yield number, bmp(32, 32, button(32, face, state))
    for up, down, disabled, face in ((18, 32640, 32642, 9), (19, 32641, 32643, 12)):
        for number, state in ((up, "up"), (down, "down"), (disabled, "disabled")):
            yield number, bmp(20, 20, button(20, face, state))
    yield 32644, bmp(32, 32, button(32, 0, "shared"))
    for frame in range(16):
        yield 336 + frame, bmp(32, 32, globe(frame))
    # White diagonal stripes on black; moving the brush origin moves them.
    yield 324, bmp(8, 8, lambda x, y: WHITE if (x + y) % 8 < 4 else 0)
    yield 352, bmp(240, 160, program_picture)


def program_picture(x, y):
    """A navy sky over a green field with a yellow sun: the program's own picture."""
    if (x - 180) ** 2 + (y - 40) ** 2 < 400:
        return YELLOW
    return NAVY if y < 110 else 2


def icon(face):
    """A 32 x 32 icon from a 4-bit picture: the BMP without its file header, its height
    doubled for the mask, and an all-opaque AND mask."""
    data = bmp(32, 32, button(32, face, "up"))[14:]
    image = data[:8] + struct.pack("<i", 64) + data[12:] + bytes(4 * 32)
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 16, 0, 1, 4, len(image), 22) + image


def write_icons(out):
    lines = ["// Written by make_bitmaps.py: the shell's icons."]
    for number, face in ((32528, NAVY), (32529, AQUA)):
        path = os.path.join(os.path.abspath(out), f"icon{number}.ico")
        with open(path, "wb") as f:
            f.write(icon(face))
        lines.append(f'{number} ICON "{path}"')
    rc = os.path.join(out, "icons.rc")
    text = "\n".join(lines) + "\n"
    if not os.path.exists(rc) or open(rc).read() != text:
        with open(rc, "w") as f:
            f.write(text)


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    write_bitmaps(argv[1], "bitmap", "// Written by make_bitmaps.py: the shell's button pictures.", pictures())
    write_icons(argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
