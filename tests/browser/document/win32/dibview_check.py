#!/usr/bin/env python3
"""Runs dibview.exe under Wine, plain and with --depth 8, takes a screenshot of each
(dibview.png, dibview-8.png, left in the current directory for a person to look at)
and checks what the pictures painted where they painted it.

usage: dibview_check.py RUNNER... DIBVIEW
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "support"))
import screen  # noqa: E402

NAVY, TEAL, WHITE, BLACK = (0, 0, 128), (0, 128, 128), (255, 255, 255), (0, 0, 0)


def colour(text):
    v = int(text, 16)
    return (v >> 16, (v >> 8) & 0xFF, v & 0xFF)


def in_cube(c):
    return all(v % 51 == 0 for v in c)


def run(command, shot_name):
    with screen.WindowProgram(command, "dibview") as program:
        words = program.readline().split()
        if len(words) != 8 or words[0] != "READY":
            print(f"dibview did not come up: {words}")
            return 1
        x, y, w, h, depth = map(int, words[1:6])
        back, text = colour(words[6]), colour(words[7])
        exact = [
            ("background", w - 5, h - 5, back),
            ("ramp, first entry", 10, 15, (255, 0, 0)),
            ("ramp, entry 64", 74, 15, (127, 128, 0)),
            ("ramp, transparent entry", 265, 15, back),
            ("dithered ramp, first entry", 10, 50, (255, 0, 0)),
            ("dithered ramp, transparent entry", 265, 50, back),
            ("X bitmap on screen, ink", 10, 78, text),
            ("X bitmap on screen, ground", 15, 88, back),
            ("X bitmap on paper, ink", 84, 78, BLACK),
            ("X bitmap on paper, ground", 89, 88, WHITE),
            ("failed placeholder, its sheet", 21, 170, WHITE),
            ("second placeholder, its ground", 71, 127, TEAL),
            ("placeholder of an image not loaded, its sky", 138, 140, NAVY),
        ]

        # Wine draws a 1-bit DIB of palette indexes in the palette's first two entries
        # (black and (0, 0, 51) of the cube) whatever its table says.
        raw = {"X bitmap on screen, ink": (0, 0, 51), "X bitmap on screen, ground": BLACK} if depth == 8 else {}
        notes = set()

        def problems(shot):
            found = []
            for name, px, py, want in exact:
                got = screen.pixel(shot, x + px, y + py)
                if got != want and raw.get(name) == got:
                    notes.add("Wine does not map the palette indexes of a 1-bit DIB: the X bitmap on screen "
                              "is drawn in the palette's first entries")
                elif got != want:
                    found.append(f"{name} at ({px},{py}): got {got}, want {want}")
            for px in (40, 100, 160, 220):
                got = screen.pixel(shot, x + 10 + px, y + 50)
                if not in_cube(got):
                    found.append(f"dithered ramp at column {px}: {got} is not a colour of the cube")
            return found

        shot, wrong = screen.grab_until(os.path.join(os.getcwd(), shot_name), problems)
        for line in sorted(notes) + wrong:
            print(line)
        print(f"{shot_name}: screen depth {depth}, {len(exact) - len(wrong)} of {len(exact)} checks without fault")
    if program.returncode != 0:
        print(f"dibview ended with {program.returncode}")
        return 1
    return 1 if wrong else 0


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    command = argv[1:]
    plain = run(command, "dibview.png")
    eight = run(command + ["--depth", "8"], "dibview-8.png")
    return 1 if plain or eight else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
