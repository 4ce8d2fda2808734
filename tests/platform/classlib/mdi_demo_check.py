#!/usr/bin/env python3
"""Runs the multiple-document demo under Wine on the test display: three tiled children
must show their views in their colours, and the program must close with its own exit
code. The screenshot is left as mdi_demo.png to look at."""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402


def main():
    runner = sys.argv[1:]
    work = tempfile.mkdtemp(prefix="mdi-", dir=os.getcwd())
    done = os.path.join(work, "done")
    proc = subprocess.Popen(runner + [screen.wine_path(done)], stdout=subprocess.PIPE, text=True)
    bad = 0
    try:
        line = proc.stdout.readline().split()
        if len(line) != 16 or line[0] != "READY":
            print(f"demo did not come up: {line}")
            return 1
        nums = list(map(int, line[1:]))
        shot = screen.grab(os.path.join(os.getcwd(), "mdi_demo.png"))
        for i in range(3):
            x, y, r, g, b = nums[5 * i:5 * i + 5]
            got = screen.pixel(shot, x, y)
            if got != (r, g, b):
                print(f"child {i + 1} at ({x},{y}): got {got}, want {(r, g, b)}")
                bad += 1
        print(f"screenshot {shot}: 3 children checked, {bad} wrong")
    finally:
        open(done, "w").close()
        try:
            rc = proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            rc = None
        shutil.rmtree(work, ignore_errors=True)
    if rc != 9:
        print(f"demo ended with {rc}, want 9")
        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
