#!/usr/bin/python3
"""Runs docview.exe under Wine on pages from lighttpd: text and links, images in their
states and with maps (also on 8 bits and as printed), the text page with a selection,
and leaves a screenshot of each (docview-*.png) in the current directory for a person
to look at. Each page must be painted (more than the background), the selected one must
show the highlight colour, and a --shot BMP must hold the client area's pixels.

usage: docview_check.py STATE-DIR RUNNER... DOCVIEW
"""
import os
import struct
import sys
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import access_log  # noqa: E402
import screen  # noqa: E402

BACKGROUND = (255, 255, 255)


def colours_of(shot, x, y, w, h):
    return {c for row in screen.pixels(shot, x, y, w, h) for c in row}


def run(command, args, address, name, check=None):
    """One page shown; its screenshot's colours, or None when it did not come up."""
    with screen.WindowProgram(command + args + [address], "docview") as program:
        words = program.readline().split()
        if len(words) != 6 or words[0] != "READY":
            print(f"{name}: docview did not come up: {words}")
            return None
        x, y, w, h = map(int, words[1:5])

        def problems(shot):
            seen = colours_of(shot, x, y, w, h)
            found = [] if len(seen - {BACKGROUND}) > 1 else [f"{name}: nothing painted"]
            if check:
                found += check(seen)
            return found

        shot, wrong = screen.grab_until(os.path.join(os.getcwd(), name), problems)
        for line in wrong:
            print(line)
        seen = colours_of(shot, x, y, w, h)
        print(f"{name}: {len(seen)} colours, {len(wrong)} faults")
    if wrong or program.returncode != 0:
        if program.returncode != 0:
            print(f"{name}: exit {program.returncode}")
        return None
    return seen


def read_bmp(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        return None
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    stride = (width * 3 + 3) & ~3
    if bits != 24 or len(data) < offset + stride * abs(height):
        return None
    colours = set()
    for row in range(abs(height)):
        line = data[offset + row * stride:offset + row * stride + width * 3]
        colours.update((line[i + 2], line[i + 1], line[i]) for i in range(0, len(line), 3))
    return width, abs(height), colours


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    base = access_log.base_address(argv[1])
    command = argv[2:]
    failed = 0
    text = base + "/images/text.html"
    plain = run(command, [], text, "docview-text.png")
    failed += plain is None
    # Images and maps from a page whose addresses carry a token of this run, so that
    # the tests counting their requests in the server's log see none of these.
    images = base + "/cgi-bin/mapped.py?" + uuid.uuid4().hex
    failed += run(command, [], images, "docview-images.png") is None
    failed += run(command, ["--depth", "8"], images, "docview-images-8.png") is None

    # Selected from inside the heading to inside the first link:
    # a colour the plain page does not have shows.
    def highlighted(seen):
        return [] if plain is None or seen - plain else ["docview-select.png: no highlight"]
    failed += run(command, ["--select", "2,3,7,4"], text, "docview-select.png", highlighted) is None
    failed += run(command, ["--print"], images, "docview-print.png") is None

    # The shot: the client area's size and more than the background.
    bmp = os.path.join(os.getcwd(), "docview-shot.bmp")
    if os.path.exists(bmp):
        os.remove(bmp)
    got = run(command, ["--width", "400", "--shot", screen.wine_path(bmp)], text, "docview-shot.png")
    shot = read_bmp(bmp) if os.path.exists(bmp) else None
    if got is None or shot is None or shot[:2] != (400, 360) or len(shot[2] - {BACKGROUND}) < 2:
        print(f"docview --shot: {shot[:2] if shot else 'no BMP'}")
        failed += 1
    if os.path.exists(bmp):
        os.remove(bmp)
    print(f"{failed} pages failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
