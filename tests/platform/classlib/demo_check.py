#!/usr/bin/env python3
"""Runs the class library's demo program under Wine on the test display: it must start
from its static application object, show its dialog, draw its owner-drawn rows in
their colours in CompareItem's order, and end with its own exit code. The screenshot
is left in the test's directory as classlib_demo.png to look at."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402

# Rows in CompareItem's order: alt.test, comp.lang, rec.humor.
ROWS = [(20, 180, 90), (10, 40, 220), (200, 30, 60)]


def main():
    runner = sys.argv[1:]
    work = tempfile.mkdtemp(prefix="demo-", dir=os.getcwd())
    done = os.path.join(work, "done")
    proc = subprocess.Popen(runner + [screen.wine_path(done)], stdout=subprocess.PIPE, text=True)
    bad = 0
    try:
        line = proc.stdout.readline().split()
        if len(line) != 5 or line[0] != "READY":
            print(f"demo did not come up: {line}")
            return 1
        x, y, row, count = map(int, line[1:])
        if count != len(ROWS):
            print(f"{count} rows, want {len(ROWS)}")
            bad += 1
        shot = screen.grab(os.path.join(os.getcwd(), "classlib_demo.png"))
        for i, want in enumerate(ROWS):
            px, py = x + 8, y + i * row + row // 2
            got = screen.pixel(shot, px, py)
            if got != want:
                print(f"row {i} at ({px},{py}): got {got}, want {want}")
                bad += 1
        print(f"screenshot {shot}: {len(ROWS)} rows checked, {bad} wrong")
    finally:
        open(done, "w").close()
        try:
            rc = proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            rc = None
        shutil.rmtree(work, ignore_errors=True)
    if rc != 5:
        print(f"demo ended with {rc}, want 5")
        return 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
