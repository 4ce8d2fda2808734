#!/usr/bin/python3
"""Runs dibview.exe under Wine on images from lighttpd, plain and with --depth 8, and
leaves the screenshots (dibview-images.png, dibview-images-8.png) in the current
directory for a person to look at: each image must have come ready and be painted
(not the background alone), on 8 bits in the colours of the cube.

usage: dibview_images_check.py STATE-DIR RUNNER... DIBVIEW
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "support"))
import screen  # noqa: E402

IMAGES = ["/images/b.gif", "/images/a.gif", "/images/a.xbm", "/cgi-bin/nolength.py"]


def run(command, base, shot_name, eight):
    args = ["--depth", "8"] if eight else []
    with screen.WindowProgram(command + args + [base + path for path in IMAGES], "dibview") as program:
        words = program.readline().split()
        if len(words) != 8 or words[0] != "READY":
            print(f"dibview did not come up: {words}")
            return 1
        x, y = int(words[1]), int(words[2])
        back = tuple(int(words[6][i:i + 2], 16) for i in (0, 2, 4))
        placed = []
        for _ in IMAGES:
            line = program.readline().split()
            if len(line) != 7 or line[0] != "IMAGE":
                print(f"no image line: {line}")
                return 1
            state, ix, iy, w, h = map(int, line[1:6])
            placed.append((line[6], state, ix, iy, w, h))

        def problems(shot):
            found = []
            for address, state, ix, iy, w, h in placed:
                if state & 7:
                    found.append(f"{address}: state {state}")
                    continue
                seen = screen.pixels(shot, x + ix, y + iy, w, h)
                colours = {c for row in seen for c in row}
                if colours <= {back}:
                    found.append(f"{address}: nothing painted at ({ix},{iy}) {w}x{h}")
                if eight and not address.endswith(".xbm") and any(any(v % 51 for v in c) for c in colours - {back}):
                    found.append(f"{address}: colours outside the cube on 8 bits")
            return found

        shot, wrong = screen.grab_until(os.path.join(os.getcwd(), shot_name), problems)
        for line in wrong:
            print(line)
        print(f"{shot_name}: {len(placed)} images, {len(wrong)} faults")
    return 1 if wrong or program.returncode != 0 else 0


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    env = dict(line.strip().split("=", 1) for line in open(os.path.join(argv[1], "server.env")) if "=" in line)
    base = "http://127.0.0.1:%s" % env["PORT"]
    command = argv[2:]
    plain = run(command, base, "dibview-images.png", False)
    eight = run(command, base, "dibview-images-8.png", True)
    return 1 if plain or eight else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
