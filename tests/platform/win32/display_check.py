#!/usr/bin/env python3
"""Opens a real window under Wine on the test display, takes a screenshot with
ImageMagick and checks the colours the window painted, where it painted them, and that
the caption buttons of a second window show their glyphs (a bar, a box, a cross), not
the letters the glyphs stand on. The screenshot stays as display.png."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402

BODY = (200, 30, 60)
MARK = (20, 180, 90)


def button_face(shot, rect):
    """The face of a button (inside its 3-D border) as rows of pixels, and its colour: the
    commonest colour of the middle row, whose glyph takes only a few pixels of it. The face
    is the widest patch of that colour: a window frame of the same colour may lie beside."""
    left, top, right, bottom = rect
    rows = screen.pixels(shot, left, top, right - left, bottom - top)
    middle = rows[len(rows) // 2]
    face = max(set(middle), key=middle.count)
    left_over = {(x, y) for y, row in enumerate(rows) for x, rgb in enumerate(row) if rgb == face}
    best = (0, 0, 0, 0, 0)
    while left_over:
        patch, todo = set(), [left_over.pop()]
        while todo:
            x, y = todo.pop()
            patch.add((x, y))
            for step in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if step in left_over:
                    left_over.discard(step)
                    todo.append(step)
        x0, x1 = min(x for x, _ in patch), max(x for x, _ in patch)
        y0, y1 = min(y for _, y in patch), max(y for _, y in patch)
        best = max(best, ((x1 - x0 + 1) * (y1 - y0 + 1), x0, y0, x1, y1))
    _, x0, y0, x1, y1 = best
    return [row[x0:x1 + 1] for row in rows[y0:y1 + 1]], face


def ink(rows, darker_than):
    return {(x, y) for y, row in enumerate(rows) for x, rgb in enumerate(row) if sum(rgb) < darker_than}


def low_bar(rows, face):
    points = ink(rows, sum(face) - 100)
    return bool(points) and min(y for _, y in points) >= 2 * len(rows) // 3


def encloses(rows, face):
    # Some pixel of the face has ink on all four sides: an outline, as a box has.
    points = ink(rows, sum(face) - 100)
    height, width = len(rows), len(rows[0])
    def blocked(x, y, dx, dy):
        while 0 <= x < width and 0 <= y < height:
            if (x, y) in points:
                return True
            x, y = x + dx, y + dy
        return False
    return any((x, y) not in points and all(blocked(x, y, dx, dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
               for y in range(height) for x in range(width))


def mirrored(rows, face):
    points = ink(rows, 3 * 128)
    if len({y for _, y in points}) < 4:
        return False
    x0, x1 = min(x for x, _ in points), max(x for x, _ in points)
    return {(x0 + x1 - x, y) for x, y in points} == points


# What each glyph is; "0", "1" and "r", the letters Marlett draws them with, are none.
GLYPHS = {"min": ("a bar low in the button", low_bar),
          "max": ("a box", encloses),
          "close": ("a cross, the same mirrored", mirrored)}


def caption_problems(shot, buttons):
    found = []
    for name, rect in buttons.items():
        want, is_glyph = GLYPHS[name]
        rows, face = button_face(shot, rect)
        if not is_glyph(rows, face):
            found.append(f"{name} button at {rect}: not {want}")
    return found


def main():
    with screen.WindowProgram(sys.argv[1:], "display") as program:
        line = program.readline().split()
        if len(line) != 5 or line[0] != "READY":
            print(f"window did not come up: {line}")
            return 1
        x, y, w, h = map(int, line[1:])
        words = program.readline().split()
        if len(words) != 16 or words[0] != "BUTTONS":
            print(f"no caption buttons: {words}")
            return 1
        buttons = {words[i]: tuple(map(int, words[i + 1:i + 5])) for i in range(1, 16, 5)}
        checks = [
            ("body, centre", x + w // 2, y + h // 2, BODY),
            ("mark, top left", x + 20, y + 20, MARK),
            ("body, bottom right", x + w - 5, y + h - 5, BODY),
        ]

        def problems(shot):
            seen = [(name, px, py, want, screen.pixel(shot, px, py)) for name, px, py, want in checks]
            return [f"{name} at ({px},{py}): got {got}, want {want}"
                    for name, px, py, want, got in seen if got != want] + caption_problems(shot, buttons)

        shot, wrong = screen.grab_until(os.path.join(os.getcwd(), "display.png"), problems)
        for text in wrong:
            print(text)
        print(f"screenshot {shot}: {'problems above' if wrong else 'pixels and caption buttons right'}")
    if program.returncode != 0:
        print(f"window program ended with {program.returncode}")
        return 1
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
