"""Screenshots of the test display for window tests: grab it with ImageMagick's
`import` and read back pixels, as a person looking at the screen would."""

import os
import re
import subprocess


def grab(path, crop=None):
    """Saves the whole test display (or the crop (x, y, w, h)) to path as PNG."""
    cmd = ["import", "-window", "root"]
    if crop:
        x, y, w, h = crop
        cmd += ["-crop", f"{w}x{h}+{x}+{y}"]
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


def wine_path(path):
    """A Unix path as a Windows program under Wine names it (the root is drive Z:)."""
    return "Z:" + os.path.abspath(path)
