#!/usr/bin/env python3
"""Runs the class library's demo program under Wine on the test display: it must start
from its static application object, show its dialog, draw its owner-drawn rows in
their colours in CompareItem's order, and end with its own exit code. The screenshot
is left in the test's directory as classlib_demo.png to look at."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402

# Rows in CompareItem's order: alt.test, comp.lang, rec.humor.
ROWS = [(20, 180, 90), (10, 40, 220), (200, 30, 60)]


def main():
    bad = 0
    with screen.WindowProgram(sys.argv[1:], "demo") as program:
        line = program.readline().split()
        if len(line) != 5 or line[0] != "READY":
            print(f"demo did not come up: {line}")
            return 1
        x, y, row, count = map(int, line[1:])
        if count != len(ROWS):
            print(f"{count} rows, want {len(ROWS)}")
            bad += 1

        def problems(shot):
            found = []
            for i, want in enumerate(ROWS):
                px, py = x + 8, y + i * row + row // 2
                got = screen.pixel(shot, px, py)
                if got != want:
                    found.append(f"row {i} at ({px},{py}): got {got}, want {want}")
            return found

        shot, wrong = screen.grab_until(os.path.join(os.getcwd(), "classlib_demo.png"), problems)
        for text in wrong:
            print(text)
        bad += len(wrong)
        print(f"screenshot {shot}: {len(ROWS)} rows checked, {len(wrong)} wrong")
    if program.returncode != 5:
        print(f"demo ended with {program.returncode}, want 5")
        return 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
