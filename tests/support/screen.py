"""Screenshots of the test display for window tests: grab it with ImageMagick's
`import` and read back pixels, as a person looking at the screen would."""

import os
import re
import shutil
import subprocess
import tempfile
import time


def grab(path, crop=None):
    """Saves the whole test display (or the crop (x, y, w, h)) to path as PNG."""
    cmd = ["import", "-window", "root"]
    if crop:
        x, y, w, h = crop
        # Without the page offset, so that pixels() counts from the crop's corner.
        cmd += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    cmd += ["-depth", "8", path]
    subprocess.run(cmd, check=True, timeout=30, env=os.environ)
    return path


def pixel(path, x, y):
    """The (r, g, b) of one pixel of a saved image."""
    out = subprocess.run(
        ["convert", path, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
        check=True, capture_output=True, text=True, timeout=30).stdout
    m = re.search(r"#([0-9A-Fa-f]{6})", out)
    if not m:
        raise ValueError(f"no pixel at {x},{y} in {path}: {out!r}")
    v = int(m.group(1), 16)
    return (v >> 16, (v >> 8) & 0xFF, v & 0xFF)


def pixels(path, x, y, w, h):
    """The (r, g, b) rows of the rectangle (x, y, w, h) of a saved image, top row first."""
    data = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                          check=True, capture_output=True, timeout=30).stdout
    if len(data) != w * h * 3:
        raise ValueError(f"no {w}x{h} rectangle at {x},{y} in {path}")
    return [[tuple(data[(row * w + col) * 3:(row * w + col) * 3 + 3]) for col in range(w)] for row in range(h)]


def face_problems(shot, left, top, right, bottom, colours=3):
    """[] when the lower half of the window at (left, top)-(right, bottom) in the shot shows
    at least that many colours: its face is painted below the caption."""
    left, top = max(left, 0), max(top, 0) + (bottom - top) // 2
    seen = {c for row in pixels(shot, left, top, right - left, bottom - top) for c in row}
    return [] if len(seen) >= colours else [f"the window at ({left},{top}) is not painted yet"]


def wine_path(path):
    """A Unix path as a Windows program under Wine names it (the root is drive Z:)."""
    return "Z:" + os.path.abspath(path)


def grab_until(path, problems, timeout=10, crop=None):
    """Grabs the display until problems(shot) gives an empty list or timeout seconds have
    passed: Wine maps and paints a window a moment after the program says it is up, later
    still under a parallel test run. Returns (shot, the last problems)."""
    deadline = time.monotonic() + timeout
    while True:
        shot = grab(path, crop)
        found = problems(shot)
        if not found or time.monotonic() > deadline:
            return shot, found
        time.sleep(0.2)


class WindowProgram:
    """A window test program run under Wine. Its last argument is the Windows path of a
    signal file: the program stays up until the file (or `<file>.<n>` for step n) exists.
    With signal_variable the path goes in that environment variable instead.
    On leaving the block the signal file is made, the program waited for (killed after
    30 s) and its scratch folder removed; returncode is then its exit code or None."""

    def __init__(self, runner, name="window", signal_variable=None):
        self.runner = list(runner)
        self.name = name
        self.signal_variable = signal_variable
        self.returncode = None

    def __enter__(self):
        self.work = tempfile.mkdtemp(prefix=f"{self.name}-", dir=os.getcwd())
        self.signal_path = os.path.join(self.work, "signal")
        signal = wine_path(self.signal_path)
        if self.signal_variable:
            self.proc = subprocess.Popen(self.runner, stdout=subprocess.PIPE, text=True,
                                         env=dict(os.environ, **{self.signal_variable: signal}))
        else:
            self.proc = subprocess.Popen(self.runner + [signal], stdout=subprocess.PIPE, text=True)
        return self

    def readline(self):
        return self.proc.stdout.readline().rstrip("\n")

    def signal(self, step=None):
        open(self.signal_path if step is None else f"{self.signal_path}.{step}", "w").close()

    def __exit__(self, *exc):
        self.signal()
        try:
            self.returncode = self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.work, ignore_errors=True)
        return False
