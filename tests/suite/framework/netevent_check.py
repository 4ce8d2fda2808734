#!/usr/bin/env python3
"""Runs a framework program under Wine whose INI file sets [NetApp] DebugWindow=1 and
looks at its network event window as a person would: the log's lines are drawn as dark
text on a light ground, one band per line, and nothing below the last line. The
screenshot is left in the test's directory as netevent.png."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402


def pixels(path, x, y, w, h):
    """The (r, g, b) rows of a region of a saved image."""
    out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "txt:-"],
                         check=True, capture_output=True, text=True, timeout=60).stdout
    rows = [[None] * w for _ in range(h)]
    for line in out.splitlines():
        m = re.match(r"(\d+),(\d+):.*#([0-9A-Fa-f]{6})", line)
        if m:
            px, py, v = int(m.group(1)), int(m.group(2)), int(m.group(3), 16)
            if px < w and py < h:
                rows[py][px] = (v >> 16, (v >> 8) & 0xFF, v & 0xFF)
    return rows


def dark(p):
    return p is not None and sum(p) < 3 * 110


def main():
    etc = tempfile.mkdtemp(prefix="netevent-etc-", dir=os.getcwd())
    with open(os.path.join(etc, "netevent_window.INI"), "w") as f:
        f.write("[NetApp]\nDebugWindow=1\n")
    os.environ["ETC"] = screen.wine_path(etc)
    bad = 0
    with screen.WindowProgram(sys.argv[1:], "netevent") as program:
        words = program.readline().split()
        if len(words) != 8 or words[0] != "READY":
            print(f"the event window did not come up: {words}")
            return 1
        x, y, w, h, lines, step, indent = map(int, words[1:])

        def problems(shot):
            rows = pixels(shot, x, y, w, h)
            found = []
            top = indent
            for i in range(lines):
                band = rows[top + i * step: top + (i + 1) * step]
                ink = sum(1 for r in band for p in r if dark(p))
                if ink < 20:
                    found.append(f"line {i + 1}: {ink} dark pixels in its band")
            below = rows[top + lines * step + 2:]
            ink = sum(1 for r in below for p in r if dark(p))
            if ink:
                found.append(f"{ink} dark pixels below the last line")
            light = sum(1 for r in rows for p in r if p is not None and sum(p) > 3 * 200)
            if light < w * h // 2:
                found.append(f"only {light} light pixels of {w * h}: no light ground")
            return found

        shot, wrong = screen.grab_until(os.path.join(os.getcwd(), "netevent.png"), problems)
        for text in wrong:
            print(text)
        bad += len(wrong)
        print(f"screenshot {shot}: {lines} lines checked, {len(wrong)} problems")
    shutil.rmtree(etc, ignore_errors=True)
    if program.returncode != 0:
        print(f"the program ended with {program.returncode}")
        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
