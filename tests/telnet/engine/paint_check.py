#!/usr/bin/env python3
"""Opens a session window painting a fixture grid, takes screenshots of both blink phases
(kept as paint.png and paint-blink.png for review) and checks pixels: backgrounds, box
lines that join across cells, separator lines and the blinking cell."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402

WHITE, BLACK, RED, GREEN, BLUE, CYAN, YELLOW = (255, 255, 255), (0, 0, 0), (255, 0, 0), (0, 255, 0), \
    (0, 0, 255), (0, 255, 255), (255, 255, 0)


def main():
    runner = sys.argv[1:]
    work = tempfile.mkdtemp(prefix="paint-", dir=os.getcwd())
    proc = subprocess.Popen(runner + [screen.wine_path(work)], stdout=subprocess.PIPE, text=True)
    bad = []
    try:
        line = proc.stdout.readline().split()
        if len(line) != 5 or line[0] != "READY":
            print("window did not come up: %s" % line)
            return 1
        x0, y0, cw, ch = map(int, line[1:])
        time.sleep(1.0)
        shown = screen.grab(os.path.join(os.getcwd(), "paint.png"))
        open(os.path.join(work, "toggle"), "w").close()
        for _ in range(200):
            if os.path.exists(os.path.join(work, "toggled")):
                break
            time.sleep(0.05)
        time.sleep(0.3)
        hidden = screen.grab(os.path.join(os.getcwd(), "paint-blink.png"))

        def cell(col, row, dx=0, dy=0):
            return x0 + col * cw + dx, y0 + row * ch + dy

        cy = (ch - 1) // 2        # the row of a horizontal box line
        cx = (cw - 1) // 2
        checks = [
            ("blue background of 'Red on blue'", shown, cell(20, 0, 0, 0), BLUE),
            ("green block", shown, cell(30, 0, cw // 2, ch // 2), GREEN),
            ("black margin below the grid", shown, (x0 + 5, y0 + 8 * ch + 3), BLACK),
            ("horizontal line, last pixel of a cell", shown, cell(2, 2, cw - 1, cy), WHITE),
            ("horizontal line, first pixel of the next", shown, cell(3, 2, 0, cy), WHITE),
            ("vertical line, bottom of a cell", shown, cell(0, 3, cx, ch - 1), WHITE),
            ("vertical line, top of the next", shown, cell(0, 4, cx, 0), WHITE),
            ("corner: the line turns down", shown, cell(0, 2, cx, ch - 1), WHITE),
            ("nothing left of the corner", shown, cell(0, 2, 0, cy), BLACK),
            ("double line joins across cells", shown, cell(13, 2, cw - 1, cy - 1), CYAN),
            ("double line, next cell", shown, cell(14, 2, 0, cy - 1), CYAN),
            ("separator at the field's left edge", shown, cell(0, 6, 0, ch // 2), GREEN),
            ("separator between field cells", shown, cell(2, 6, 0, ch // 2), GREEN),
            ("no separator after the field", shown, cell(6, 6, 0, ch // 2), BLACK),
            ("blinking cell hidden: background", hidden, cell(10, 6, cw // 2, ch // 2), BLACK),
            ("other text stays", hidden, cell(20, 0, 0, 0), BLUE),
        ]
        for name, shot, (px, py), want in checks:
            got = screen.pixel(shot, px, py)
            if got != want:
                bad.append("%s at (%d,%d): got %s, want %s" % (name, px, py, got, want))
        # The blinking X shows some yellow while shown, none while hidden.
        def yellow(shot):
            return sum(screen.pixel(shot, *cell(10, 6, dx, dy)) == YELLOW for dx in range(cw) for dy in range(ch))
        if yellow(shown) == 0:
            bad.append("the blinking X does not show in its shown phase")
        if yellow(hidden) != 0:
            bad.append("the blinking X still shows in its hidden phase")
        for b in bad:
            print(b)
        print("screenshots paint.png, paint-blink.png: %d of %d checks right" % (len(checks) + 2 - len(bad),
                                                                             len(checks) + 2))
        return 1 if bad else 0
    finally:
        open(os.path.join(work, "done"), "w").close()
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
