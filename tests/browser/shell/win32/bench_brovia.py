#!/usr/bin/python3
"""Prints how long brovia.exe takes from its start to its first painted page (a local
page with the start page's GIF, -local -nosplash, found on the screen by the GIF's
teal) and from WM_CLOSE to its end, in ms, over a few runs. Not a test.

usage: bench_brovia.py WINDRIVE -- EMULATOR... BROVIA   (DISPLAY and WINEPREFIX set)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.join(here, "..", "..", "..", "..")
sys.path.insert(0, os.path.join(root, "tests", "support"))
import screen  # noqa: E402
from checks import win, windrive  # noqa: E402

FRAME = "Roamwell Tolmar_Frame|"
TEAL = (0, 128, 128)


def main(argv):
    split = argv.index("--")
    driver, = argv[:split]
    emulator, brovia = argv[split + 1:-1], argv[-1]
    with tempfile.TemporaryDirectory() as work:
        etc = os.path.join(work, "etc")
        os.makedirs(etc)
        for name in ("initial.htm", "tolmar.gif"):
            shutil.copy(os.path.join(root, "browser", "shell", "etc", name), etc)
        url = "file:///" + win(os.path.join(etc, "initial.htm")).replace(":", "|").replace("\\", "/")
        env = dict(os.environ, ETC=win(etc))
        shot = os.path.join(work, "shot.png")
        for n in range(3):
            start = time.monotonic()
            program = subprocess.Popen(emulator + [brovia, "-local", "-nosplash", url], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
            painted = None
            while time.monotonic() - start < 60 and painted is None:
                screen.grab(shot)
                if any(c == TEAL for row in screen.pixels(shot, 0, 0, 1280, 1024) for c in row):
                    painted = time.monotonic() - start
            closing = time.monotonic()
            windrive(emulator, driver, ["post", FRAME, 0x10, 0, 0], os.environ, work)
            program.wait(timeout=60)
            ended = time.monotonic() - closing
            first = f"{painted * 1000:.0f}" if painted is not None else "never"
            print(f"run {n + 1}: start to first painted page {first} ms, exit {ended * 1000:.0f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
