#!/usr/bin/env python3
"""Writes termela.vkp, the national keyboard layouts: one section per layout, 16 lines of
16 key-position numbers (virtual key 16n .. 16n+15 on line n). US101 is the US table the
program uses without a layout; QWERTZ and AZERTY layouts move their letters.

Usage: make_vkp.py OUT"""
import sys

NAMES = ["US101", "British(166)", "French(189)", "German", "Italian(141)", "LatinAmerican",
         "Spanish", "Dutch", "Finnish", "French(Canadian)", "Norway", "Denmark",
         "Sweden", "Belgium", "Iceland", "Portugal", "Swiss(German)", "Swiss(French)"]

# Virtual key -> key position of the 101-key keyboard (the program's DefaultKeyNumbers).
US = {8: 15, 9: 16, 13: 43, 16: 44, 20: 30, 34: 86, 35: 81, 46: 76, 48: 11, 186: 40, 187: 13,
      188: 53, 189: 12, 190: 54, 191: 55, 192: 1, 219: 27, 220: 29, 221: 28, 222: 41}
US.update({49 + i: 2 + i for i in range(9)})
US.update(zip(range(65, 91), [31, 50, 48, 33, 19, 34, 35, 36, 24, 37, 38, 39, 52, 51, 25, 26, 17,
                              20, 32, 21, 23, 49, 18, 47, 22, 46]))

# Where the letters of a layout sit on the US positions.
QWERTZ = {ord("Y"): US[ord("Z")], ord("Z"): US[ord("Y")]}
AZERTY = {ord("A"): US[ord("Q")], ord("Q"): US[ord("A")], ord("Z"): US[ord("W")],
          ord("W"): US[ord("Z")], ord("M"): US[186]}
MOVES = {"German": QWERTZ, "Swiss(German)": QWERTZ, "Swiss(French)": QWERTZ,
         "French(189)": AZERTY, "Belgium": AZERTY}


def layout(name):
    table = dict(US)
    table.update(MOVES.get(name, {}))
    return [table.get(vk, 0) for vk in range(256)]


def main(out):
    lines = ["; National keyboard layouts of the telnet program: for each layout, line n holds",
             "; the key-position numbers of virtual keys 16n .. 16n+15. Each line ends in a",
             "; comment naming it, so that no two lines of a section are alike.", ""]
    for name in NAMES:
        numbers = layout(name)
        lines.append("[%s]" % name)
        for row in range(16):
            cells = " ".join("%d" % n for n in numbers[16 * row:16 * row + 16])
            lines.append("%s ; %s row %d" % (cells, name, row))
        lines.append("")
    with open(out, "w", encoding="ascii", newline="\r\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
