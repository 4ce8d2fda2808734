#!/usr/bin/env python3
"""Opens a real window under Wine on the test display, takes a screenshot with
ImageMagick and checks the colours the window painted, where it painted them."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402

BODY = (200, 30, 60)
MARK = (20, 180, 90)


def main():
    with screen.WindowProgram(sys.argv[1:], "display") as program:
        line = program.readline().split()
        if len(line) != 5 or line[0] != "READY":
            print(f"window did not come up: {line}")
            return 1
        x, y, w, h = map(int, line[1:])
        checks = [
            ("body, centre", x + w // 2, y + h // 2, BODY),
            ("mark, top left", x + 20, y + 20, MARK),
            ("body, bottom right", x + w - 5, y + h - 5, BODY),
        ]

        def problems(shot):
            seen = [(name, px, py, want, screen.pixel(shot, px, py)) for name, px, py, want in checks]
            return [f"{name} at ({px},{py}): got {got}, want {want}"
                    for name, px, py, want, got in seen if got != want]

        shot, wrong = screen.grab_until(os.path.join(os.getcwd(), "display.png"), problems)
        for text in wrong:
            print(text)
        print(f"screenshot {shot}: {len(checks) - len(wrong)} of {len(checks)} pixels right")
    if program.returncode != 0:
        print(f"window program ended with {program.returncode}")
        return 1
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
