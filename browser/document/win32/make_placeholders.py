#!/usr/bin/env python3
"""Draws the three placeholder pictures (44 x 62, the 16 VGA colours only, so that an
8-bit copy of them on any screen keeps every pixel) as 4-bit BMP files and writes the
resource script that names them as bitmaps 321 (failed), 322 (second) and 323 (not
loaded).

usage: make_placeholders.py OUTPUT_DIR
"""
import os
import struct
import sys

WIDTH, HEIGHT = 44, 62

# The 16 colours of the VGA, which every Windows palette holds.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
       (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, NAVY, TEAL, SILVER, GREY, RED, YELLOW, BLUE, AQUA, WHITE = 0, 1, 2, 4, 6, 7, 8, 9, 11, 12, 14, 15


def vga_bmp(width, height, pixel):
    """A 4-bit BMP file in the VGA colours; pixel(x, y) gives the colour index, y from
    the top."""
    stride = (width * 4 + 31) // 32 * 4
    data = bytearray()
    for y in range(height - 1, -1, -1):   # bottom-up
        row = [pixel(x, y) for x in range(width)] + [0]
        packed = bytearray((row[x] << 4) | row[x + 1] for x in range(0, width, 2))
        data += packed + bytes(stride - len(packed))
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in VGA)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data), 0, 0, 16, 16)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return head + info + table + bytes(data)


def write_bitmaps(out, name, comment, pictures):
    """Each (number, BMP bytes) as <name><number>.bmp in out, and <name>s.rc naming them
    as bitmaps; the script is rewritten only when it changes."""
    out = os.path.abspath(out)
    os.makedirs(out, exist_ok=True)
    lines = [comment]
    for number, data in pictures:
        path = os.path.join(out, f"{name}{number}.bmp")
        with open(path, "wb") as f:
            f.write(data)
        lines.append(f'{number} BITMAP "{path}"')
    rc = os.path.join(out, f"{name}s.rc")
    text = "\n".join(lines) + "\n"
    if not os.path.exists(rc) or open(rc).read() != text:
        with open(rc, "w") as f:
            f.write(text)


class Picture:
    def __init__(self):
        self.rows = [[SILVER] * WIDTH for _ in range(HEIGHT)]   # top row first

    def put(self, x, y, colour):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            self.rows[y][x] = colour

    def fill(self, left, top, right, bottom, colour):
        for y in range(top, bottom):
            for x in range(left, right):
                self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, thick=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = x0 + (x1 - x0) * i // steps
            y = y0 + (y1 - y0) * i // steps
            self.fill(x, y, x + thick, y + thick, colour)

    def frame(self):
        """A raised border round the whole picture and a sunken well inside it."""
        self.fill(0, 0, WIDTH, 1, WHITE)
        self.fill(0, 0, 1, HEIGHT, WHITE)
        self.fill(0, HEIGHT - 1, WIDTH, HEIGHT, GREY)
        self.fill(WIDTH - 1, 0, WIDTH, HEIGHT, GREY)
        self.fill(4, 4, WIDTH - 4, 5, GREY)
        self.fill(4, 4, 5, HEIGHT - 4, GREY)
        self.fill(4, HEIGHT - 5, WIDTH - 4, HEIGHT - 4, WHITE)
        self.fill(WIDTH - 5, 4, WIDTH - 4, HEIGHT - 4, WHITE)

    def bmp(self):
        return vga_bmp(WIDTH, HEIGHT, lambda x, y: self.rows[y][x])


def not_loaded():
    """A landscape: the picture that will come."""
    p = Picture()
    p.frame()
    p.fill(5, 5, WIDTH - 5, 36, NAVY)
    p.fill(28, 10, 35, 17, YELLOW)
    for x in range(5, WIDTH - 5):
        hill = 30 + abs(x - 18) // 3
        p.fill(x, min(hill, 36), x + 1, HEIGHT - 5, GREEN)
    return p


def failed():
    """A sheet crossed out in red."""
    p = Picture()
    p.frame()
    p.fill(9, 9, WIDTH - 9, HEIGHT - 9, WHITE)
    p.fill(9, HEIGHT - 9, WIDTH - 9, HEIGHT - 8, BLACK)
    p.fill(WIDTH - 9, 9, WIDTH - 8, HEIGHT - 8, BLACK)
    p.line(12, 14, WIDTH - 14, HEIGHT - 14, RED, 2)
    p.line(WIDTH - 14, 14, 12, HEIGHT - 14, RED, 2)
    return p


def second():
    """A diamond on teal."""
    p = Picture()
    p.frame()
    p.fill(5, 5, WIDTH - 5, HEIGHT - 5, TEAL)
    cx, cy = WIDTH // 2, HEIGHT // 2
    for y in range(cy - 14, cy + 15):
        half = 14 - abs(y - cy)
        p.fill(cx - half, y, cx + half + 1, y + 1, AQUA)
    p.fill(cx - 1, cy - 1, cx + 2, cy + 2, BLUE)
    return p


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    pictures = [(number, draw().bmp()) for number, draw in ((321, failed), (322, second), (323, not_loaded))]
    write_bitmaps(argv[1], "placeholder", "// Written by make_placeholders.py: the placeholder pictures.", pictures)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
