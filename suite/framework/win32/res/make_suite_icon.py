#!/usr/bin/env python3
"""Writes the suite icon (32x32, 32 bits): seven light squares, one for each program of
the suite, in a ring on a dark blue disc. As a module, `icon_bytes` makes any 32x32 icon
file from a function that gives each pixel's colour and opacity, and `bitmap16_bytes` a
16-colour bitmap file of the standard palette `PALETTE16` from rows of colour indexes."""
import math
import struct
import sys

SIZE = 32
DISC = (0, 40, 120)
SQUARE = (250, 220, 90)
PALETTE16 = [  # the 16 colours of the standard palette, (r, g, b)
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255),
    (255, 255, 255)]


def suite_pixel(x, y):
    """The suite icon's (r, g, b) and opacity at (x, y), y counted from the top."""
    cx = cy = (SIZE - 1) / 2
    if math.hypot(x - cx, y - cy) > 15.5:
        return (0, 0, 0), 0
    for k in range(7):
        angle = 2 * math.pi * k / 7 - math.pi / 2
        sx, sy = cx + 10 * math.cos(angle), cy + 10 * math.sin(angle)
        if abs(x - sx) <= 2 and abs(y - sy) <= 2:
            return SQUARE, 255
    return DISC, 255


def icon_bytes(pixel):
    """An icon file of one 32x32 image with 32-bit colour and its mask."""
    pixels = bytearray()
    mask_rows = []
    for y in range(SIZE - 1, -1, -1):          # bottom-up rows
        bits = 0
        for x in range(SIZE):
            (r, g, b), alpha = pixel(x, y)
            pixels += bytes((b, g, r, alpha))
            if alpha == 0:
                bits |= 1 << (31 - x)
        mask_rows.append(struct.pack(">I", bits))
    mask = b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + bytes(pixels) + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    return directory + image


def bitmap16_bytes(width, height, pixels):
    """A 4-bit bitmap file of PALETTE16; pixels[y][x] counts y from the top, width even."""
    rows = b""
    for line in reversed(pixels):  # bottom-up
        packed = bytes((line[x] << 4) | line[x + 1] for x in range(0, width, 2))
        rows += packed + b"\0" * (-len(packed) % 4)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE16)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 2835, 2835, 16, 16)
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    return head + info + palette + rows


def main():
    with open(sys.argv[1], "wb") as f:
        f.write(icon_bytes(suite_pixel))


if __name__ == "__main__":
    main()
