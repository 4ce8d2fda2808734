#!/usr/bin/env python3
"""Takes a screenshot of each real box that error_boxes shows (left in the test's
binary directory as error_box_0.png and error_box_1.png for a person to look at)
and checks what the box says and that it was painted."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402

EXPECTED = [
    "Roamwell Tolmar|The attempt to load 'http://127.0.0.1/missing.html' failed.",
    "Error!|ERROR. (0x00000000 - 0xff02)|Cannot load menu 0x12.",
]


def main():
    runner = sys.argv[1:]
    work = tempfile.mkdtemp(prefix="boxes-", dir=os.getcwd())
    go = os.path.join(work, "go")
    proc = subprocess.Popen(runner + [screen.wine_path(go)], stdout=subprocess.PIPE, text=True)
    bad = 0
    try:
        for n, want in enumerate(EXPECTED):
            line = proc.stdout.readline().rstrip("\n")
            parts = line.split(" ", 6)
            if len(parts) != 7 or parts[0] != "BOX" or parts[1] != str(n):
                print(f"box {n} did not come up: {line!r}")
                return 1
            x, y, w, h = map(int, parts[2:6])
            if parts[6] != want:
                print(f"box {n} says {parts[6]!r}, want {want!r}")
                bad += 1
            time.sleep(0.5)   # let the box finish painting
            shot = screen.grab(os.path.join(os.getcwd(), f"error_box_{n}.png"), (x, y, w, h))
            colours = int(subprocess.run(["convert", shot, "-format", "%k", "info:"], check=True,
                                         capture_output=True, text=True, timeout=30).stdout)
            # Icon, text and button make many colours; an unpainted box has one or two.
            if colours < 8:
                print(f"box {n} at {x},{y} {w}x{h} looks blank: {colours} colours")
                bad += 1
            print(f"box {n}: {w}x{h} at {x},{y}, {colours} colours, {shot}")
            open(f"{go}.{n}", "w").close()
        tail = proc.stdout.readline().strip()
        if tail != "DONE":
            print(f"program did not finish: {tail!r}")
            bad += 1
        return 1 if bad else 0
    finally:
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
