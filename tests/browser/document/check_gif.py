#!/usr/bin/python3
"""Holds the GIF decoder (through gifdump) against Pillow on every corpus file: the size,
the transparent index, the colour table (entries past Pillow's count black) and the
indexes of the first frame's rectangle, cut from the screen Pillow composes.

usage: check_gif.py FILE... -- GIFDUMP-COMMAND...
"""

import subprocess
import sys

from PIL import Image


def pillow(path):
    im = Image.open(path)
    im.seek(0)
    left, top, right, bottom = im.tile[0][1] if im.tile else (0, 0) + im.size
    im.load()
    frame = im.crop((left, top, right, bottom))
    width, height = frame.size
    palette = im.getpalette() or []
    colours = ["%02x%02x%02x" % tuple(palette[i:i + 3]) for i in range(0, len(palette), 3)]
    colours += ["000000"] * (256 - len(colours))
    data = frame.tobytes()
    rows = [data[y * width:(y + 1) * width].hex() for y in range(height)]
    transparency = im.info.get("transparency")
    return width, height, -1 if transparency is None else transparency, colours[:256], rows


def ours(command, path):
    result = subprocess.run(command + [path], capture_output=True, check=False)
    if result.returncode != 0:
        return None
    width = height = transparent = None
    colours, rows = [], []
    for line in result.stdout.decode().splitlines():
        words = line.split()
        if words[0] == "size":
            width, height = int(words[1]), int(words[2])
        elif words[0] == "transparent":
            transparent = int(words[1])
        elif words[0] == "colour":
            colours.append(words[2])
        elif words[0] == "row":
            rows.append(words[2] if len(words) > 2 else "")
    return width, height, transparent, colours, rows


def main(argv):
    split = argv.index("--")
    files, command = argv[:split], argv[split + 1:]
    failed = 0
    for path in files:
        expected = pillow(path)
        got = ours(command, path)
        names = ("width", "height", "transparent index", "colour table", "rows")
        if got is None:
            print("FAIL %s: no image" % path)
            failed += 1
            continue
        for name, want, have in zip(names, expected, got):
            if want != have:
                where = ""
                if isinstance(want, list):
                    first = next((i for i, (a, b) in enumerate(zip(want, have)) if a != b), min(len(want), len(have)))
                    where = " at %d: %s, not %s" % (first, want[first] if first < len(want) else "(end)",
                                                   have[first] if first < len(have) else "(end)")
                print("FAIL %s: %s differs%s" % (path, name, where if where else ": %r, not %r" % (want, have)))
                failed += 1
                break
        else:
            print("ok %s" % path)
    print("%d of %d files differ" % (failed, len(files)) if failed else "all %d files agree" % len(files))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
