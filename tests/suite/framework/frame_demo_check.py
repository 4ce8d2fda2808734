#!/usr/bin/env python3
"""Screenshots of the frame demo and the about program under Wine, kept in the test's
directory for a person to look at, with a few pixels checked as a person would see them:
sdi_demo.png (the Post button greyed, the Send button pushed), about.png (the suite about
box) and verpanel.png (the about program, which records its start in VERPANEL_LOG).

Usage: frame_demo_check.py EMULATOR... SDI_DEMO_EXE VERPANEL_EXE"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402

PLACE = "660,620,1060,920"   # the lower right, away from other tests' windows
DISC = (0, 40, 120)          # the suite icon's ground


def colour(text):
    """A COLORREF printed as hex (0x00BBGGRR) as (r, g, b)."""
    v = int(text, 16)
    return (v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF)


def region(path, x, y, w, h):
    """Every (r, g, b) of a region of a saved image."""
    out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "txt:-"],
                         check=True, capture_output=True, text=True, timeout=60).stdout
    found = []
    for line in out.splitlines():
        m = re.match(r"\d+,\d+:.*#([0-9A-Fa-f]{6})", line)
        if m:
            v = int(m.group(1), 16)
            found.append((v >> 16, (v >> 8) & 0xFF, v & 0xFF))
    return found


def expect(words, name, count):
    if len(words) != count + 1 or words[0] != name:
        raise RuntimeError(f"the demo did not say {name}: {words}")
    return words[1:]


def pushed_and_greyed(program):
    """The checks of the demo with its Post button greyed and its Send button pushed."""
    expect(program.readline().split(), "READY", 4)
    gl, gt, gr, gb, pl, pt, pr, pb = map(int, expect(program.readline().split(), "BUTTONS", 8))
    face, high, shadow = map(colour, expect(program.readline().split(), "COLOURS", 3))
    icon_x = gl + (gr - gl - 32) // 2 + 1
    checks = [
        ("greyed button, top left (raised)", gl, gt, lambda p: p == high),
        ("greyed button, bottom right (raised)", gr - 1, gb - 1, lambda p: p == shadow),
        ("pushed button, top left (sunken)", pl, pt, lambda p: p == shadow),
        ("pushed button, bottom right (sunken)", pr - 1, pb - 1, lambda p: p == shadow),
        ("greyed picture, a faded pixel", icon_x, gt + 3, lambda p: p == face),
        ("greyed picture, a kept pixel", icon_x + 1, gt + 3, lambda p: p != face),
    ]

    def problems(shot):
        return [f"{name} at ({x},{y}): got {screen.pixel(shot, x, y)}"
                for name, x, y, ok in checks if not ok(screen.pixel(shot, x, y))]
    return problems, f"{len(checks)} pixels checked"


def about_box(program):
    """The check of the demo with its about box up: the suite icon in its corner."""
    expect(program.readline().split(), "READY", 4)
    left, top, right, bottom = map(int, expect(program.readline().split(), "ABOUT", 4))

    def problems(shot):
        seen = region(shot, left, top, min(80, right - left), min(80, bottom - top))
        return [] if DISC in seen else ["no suite icon in the box's top left corner"]
    return problems, f"the about box at ({left},{top})-({right},{bottom})"


def demo_shot(runner, sdi, option, png, checks):
    """Runs the demo with the option, screenshots it into png and checks it."""
    with screen.WindowProgram(runner + [sdi, option], os.path.splitext(png)[0]) as program:
        problems, summary = checks(program)
        shot, wrong = screen.grab_until(os.path.join(os.getcwd(), png), problems)
        print(f"screenshot {shot}: {summary}, {len(wrong)} wrong")
    if program.returncode != 0:
        wrong.append(f"the demo ended with {program.returncode}")
    return wrong


def verpanel_shot(runner, verpanel):
    work = tempfile.mkdtemp(prefix="verpanel-", dir=os.getcwd())
    log = os.path.join(work, "verpanel.log")
    env = dict(os.environ, VERPANEL_LOG=screen.wine_path(log))
    proc = subprocess.Popen(runner + [verpanel, "/shown"], env=env)
    wrong = []
    try:
        deadline = time.monotonic() + 30
        while not os.path.exists(log) and time.monotonic() < deadline:
            time.sleep(0.2)
        text = open(log).read() if os.path.exists(log) else ""
        if "VERPANEL.EXE" not in text or not text.rstrip().endswith("/shown"):
            wrong.append(f"the about program's log: {text!r}")
        time.sleep(1)   # Wine maps the dialog a moment after the start
        shot = screen.grab(os.path.join(os.getcwd(), "verpanel.png"))
        print(f"screenshot {shot}: the about program")
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(work, ignore_errors=True)
    return wrong


def main():
    runner, sdi, verpanel = sys.argv[1:-2], sys.argv[-2], sys.argv[-1]
    etc = tempfile.mkdtemp(prefix="frame-demo-etc-", dir=os.getcwd())
    with open(os.path.join(etc, "sdi_demo.INI"), "w") as f:
        f.write(f"[Settings]\nMainFramePos={PLACE}\n")
    os.environ["ETC"] = screen.wine_path(etc)
    wrong = []
    try:
        wrong += demo_shot(runner, sdi, "--pushed", "sdi_demo.png", pushed_and_greyed)
        wrong += demo_shot(runner, sdi, "--about", "about.png", about_box)
        wrong += verpanel_shot(runner, verpanel)
    finally:
        shutil.rmtree(etc, ignore_errors=True)
    for text in wrong:
        print(text)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
