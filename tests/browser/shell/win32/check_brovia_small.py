#!/usr/bin/python3
"""brovia.exe on an 800 x 600 screen and on a 1024 x 768 one: each an Xvfb of its own
(numbered by Xvfb) holding a Wine desktop of that size, named for this run, so the
program's single-instance check meets no other test's frame. On the small screen the
status bar's meter is 50 px wide and its font 6 points (the bar is the font's height and
nine borders: 2 px lower than with the 8 points of the large screen at 96 dpi), on the
large one 100 px. The meter's
width is read from a screenshot: the sunken box between its shadow edge on the left and
its light edge on the right. Screenshots brovia-800.png and brovia-1024.png are left in
the current directory for a person to look at.

usage: check_brovia_small.py WINDRIVE -- EMULATOR... BROVIA
"""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "support"))
import screen  # noqa: E402
from checks import expect, fail, printed_value, win, windrive  # noqa: E402

FRAME = "Roamwell Tolmar_Frame|"
STATUS = 32625
CHILD = FRAME + ">Roamwell Tolmar_HTML|"
WM_CLOSE = 0x10


def start_xvfb(width, height):
    """An Xvfb of the size on a display it picks; (process, DISPLAY)."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        fail("Xvfb did not start")
    return xvfb, ":" + number


def meter_width(shot, left, top, right, bottom):
    """The inner width of the rightmost sunken box in the status bar's middle row; the
    bar's second row is its light colour, its last row its shadow colour."""
    bar = screen.pixels(shot, left, top, right - left, bottom - top)
    light, shadow, row = bar[1][0], bar[-1][0], bar[len(bar) // 2]
    lights = [x for x, c in enumerate(row) if c == light]
    shadows = [x for x, c in enumerate(row) if c == shadow]
    if not lights or not shadows:
        fail(f"no sunken box in the status bar: {sorted(set(row))}")
    return lights[-1] - shadows[-1] - 1


def measure(emulator, driver, brovia, work, width, height, url):
    """Runs brovia on a width x height screen; (meter width, status bar height)."""
    xvfb, display = start_xvfb(width, height)
    desktop = f"brovia{width}-{os.getpid()}"
    env = dict(os.environ, DISPLAY=display, ETC=win(os.path.join(work, "etc")))
    # Wine's explorer makes the desktop of that size and starts the program on it.
    program = subprocess.Popen(emulator + ["explorer", f"/desktop={desktop},{width}x{height}", brovia,
                                           "-nosplash", "-local", url], env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    try:
        def drive(*steps):
            return windrive(emulator, driver, ["desktop", desktop] + list(steps), env, work)

        drive("wait", FRAME, 60, "title", CHILD, "Local page", 60)
        area = ["ctlrect", FRAME, STATUS]
        left, top, right, bottom = map(int, printed_value("rect", area, drive(*area)).split())
        shot = os.path.join(os.getcwd(), f"brovia-{width}.png")
        # The grab reads DISPLAY from this process's environment.
        os.environ["DISPLAY"], saved = display, os.environ.get("DISPLAY")
        try:
            screen.grab(shot)
        finally:
            if saved is None:
                del os.environ["DISPLAY"]
            else:
                os.environ["DISPLAY"] = saved
        found = meter_width(shot, left, top, right, bottom)
        drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)
        try:
            program.wait(timeout=60)
        except subprocess.TimeoutExpired:
            fail("brovia's desktop did not end after WM_CLOSE")
        return found, bottom - top
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        xvfb.kill()
        xvfb.wait()


def main(argv):
    split = argv.index("--")
    driver, = argv[:split]
    emulator, brovia = argv[split + 1:-1], argv[-1]
    with tempfile.TemporaryDirectory() as work:
        os.makedirs(os.path.join(work, "etc"))
        local = os.path.join(work, "a.htm")
        with open(local, "w") as f:
            f.write("<HTML><HEAD><TITLE>Local page</TITLE></HEAD><BODY><P>Here.</P></BODY></HTML>\n")
        url = "file:///" + win(local).replace(":", "|").replace("\\", "/")
        small = measure(emulator, driver, brovia, work, 800, 600, url)
        large = measure(emulator, driver, brovia, work, 1024, 768, url)
        print("800 x 600: meter %d px, status bar %d px; 1024 x 768: meter %d px, status bar %d px"
              % (small + large), flush=True)
        expect(small[0] == 50, f"the meter on the small screen is {small[0]} px wide")
        expect(large[0] == 100, f"the meter on the large screen is {large[0]} px wide")
        # 6 and 8 points at 96 dpi are characters of 8 and 10 px in the same face.
        expect(large[1] - small[1] == 2, f"the status bars are {small[1]} and {large[1]} px high")
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
