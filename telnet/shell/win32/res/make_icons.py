#!/usr/bin/env python3
"""Writes the telnet program's icons: 32x32, 32 bits, a letter-free pattern per name."""
import struct
import sys

# name: (background, foreground) as (r, g, b)
ICONS = {
    "telnet": ((0, 64, 128), (255, 255, 255)),
    "orvtnet": ((0, 0, 0), (0, 255, 0)),
    "open": ((0, 128, 0), (255, 255, 255)),
    "def": ((128, 0, 0), (255, 255, 255)),
    "mod": ((128, 128, 0), (255, 255, 255)),
    "map": ((0, 128, 128), (255, 255, 255)),
    "remote": ((64, 64, 64), (255, 255, 0)),
}


def icon(background, foreground, seed):
    size = 32
    pixels = bytearray()
    for y in range(size - 1, -1, -1):          # bottom-up rows
        for x in range(size):
            frame = x < 2 or y < 2 or x >= size - 2 or y >= size - 2
            screen = 6 <= x < 26 and 8 <= y < 22 and ((x + y + seed) % 5 != 0 or y in (8, 21))
            r, g, b = foreground if frame or screen else background
            pixels += bytes((b, g, r, 255))
    mask = bytes(4 * size)                      # all opaque
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + bytes(pixels) + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22)
    return directory + image


def main():
    out = sys.argv[1]
    for n, (name, (bg, fg)) in enumerate(ICONS.items()):
        with open(f"{out}/{name}.ico", "wb") as f:
            f.write(icon(bg, fg, n))


if __name__ == "__main__":
    main()
