#!/usr/bin/env python3
"""Takes a screenshot of each real box that error_boxes shows (left in the test's
binary directory as error_box_0.png and error_box_1.png for a person to look at)
and checks what the box says and that it was painted."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402

EXPECTED = [
    "Roamwell Tolmar|The attempt to load 'http://127.0.0.1/missing.html' failed.",
    "Error!|ERROR. (0x00000000 - 0xff02)|Cannot load menu 0x12.",
]


def main():
    bad = 0
    with screen.WindowProgram(sys.argv[1:], "boxes") as program:
        for n, want in enumerate(EXPECTED):
            line = program.readline()
            parts = line.split(" ", 6)
            if len(parts) != 7 or parts[0] != "BOX" or parts[1] != str(n):
                print(f"box {n} did not come up: {line!r}")
                return 1
            x, y, w, h = map(int, parts[2:6])
            if parts[6] != want:
                print(f"box {n} says {parts[6]!r}, want {want!r}")
                bad += 1

            def problems(shot):
                colours = int(subprocess.run(["convert", shot, "-format", "%k", "info:"], check=True,
                                             capture_output=True, text=True, timeout=30).stdout)
                # Icon, text and button make many colours; an unpainted box has one or two.
                return [] if colours >= 8 else [f"looks blank: {colours} colours"]

            shot, wrong = screen.grab_until(os.path.join(os.getcwd(), f"error_box_{n}.png"),
                                            problems, crop=(x, y, w, h))
            for text in wrong:
                print(f"box {n} at {x},{y} {w}x{h} {text}")
            bad += len(wrong)
            print(f"box {n}: {w}x{h} at {x},{y}, {shot}")
            program.signal(n)
        tail = program.readline().strip()
        if tail != "DONE":
            print(f"program did not finish: {tail!r}")
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
