#!/usr/bin/env python3
"""Opens a real window under Wine on the test display, takes a screenshot with
ImageMagick and checks the colours the window painted, where it painted them."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402

BODY = (200, 30, 60)
MARK = (20, 180, 90)


def main():
    runner = sys.argv[1:]          # emulator and the test program
    work = tempfile.mkdtemp(prefix="display-", dir=os.getcwd())
    done = os.path.join(work, "done")
    proc = subprocess.Popen(runner + [screen.wine_path(done)], stdout=subprocess.PIPE, text=True)
    try:
        line = proc.stdout.readline().split()
        if len(line) != 5 or line[0] != "READY":
            print(f"window did not come up: {line}")
            return 1
        x, y, w, h = map(int, line[1:])
        checks = [
            ("body, centre", x + w // 2, y + h // 2, BODY),
            ("mark, top left", x + 20, y + 20, MARK),
            ("body, bottom right", x + w - 5, y + h - 5, BODY),
        ]
        # Wine maps and paints the window a little after the program says it is up, later
        # still when other tests keep the machine busy: look again for a few seconds.
        deadline = time.monotonic() + 10
        while True:
            shot = screen.grab(os.path.join(os.getcwd(), "display.png"))
            wrong = [(name, px, py, want, screen.pixel(shot, px, py))
                     for name, px, py, want in checks]
            wrong = [row for row in wrong if row[4] != row[3]]
            if not wrong or time.monotonic() > deadline:
                break
            time.sleep(0.2)
        for name, px, py, want, got in wrong:
            print(f"{name} at ({px},{py}): got {got}, want {want}")
        bad = len(wrong)
        print(f"screenshot {shot}: {len(checks) - bad} of {len(checks)} pixels right")
        return 1 if bad else 0
    finally:
        open(done, "w").close()
        try:
            rc = proc.wait(timeout=20)
            if rc != 0:
                print(f"window program ended with {rc}")
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
