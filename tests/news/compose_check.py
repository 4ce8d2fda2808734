#!/usr/bin/env python3
"""Runs compose_driver against the private INN and keeps screenshots of its two dialogs in
the test's directory for a person to look at: posting.png (the Posting dialog with a
quoted follow-up) and subscribe.png (the subscribe dialog with the "test" hierarchy open).
A few pixels are checked as a person would see them: the dialogs show black text on the
white of their edit and list, the tree draws its yellow folders, and none of the icon
strip's magenta background is left.

Usage: compose_check.py EMULATOR... COMPOSE_DRIVER FIXTURE-ETC"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import screen  # noqa: E402

MAGENTA = (255, 0, 255)
YELLOW = (255, 255, 0)


def colours(path, rect):
    left, top, right, bottom = rect
    return {p for row in screen.pixels(path, left, top, right - left, bottom - top) for p in row}


def rect_of(program, word):
    words = program.readline().split()
    while words and words[0] not in (word, "failed:"):
        print(" ".join(words))
        words = program.readline().split()
    if len(words) != 5 or words[0] != word:
        raise RuntimeError(f"the driver did not say {word}: {' '.join(words)}")
    return tuple(map(int, words[1:]))


def shot(name, rect, wanted, unwanted=()):
    def problems(path):
        seen = colours(path, rect)
        return [f"no {c} in the dialog" for c in wanted if c not in seen] + \
               [f"{c} in the dialog" for c in unwanted if c in seen]
    path, wrong = screen.grab_until(os.path.join(os.getcwd(), name), problems)
    print(f"screenshot {path}: {len(wrong)} wrong")
    return wrong


def main():
    runner, driver, etc = sys.argv[1:-2], sys.argv[-2], sys.argv[-1]
    work = os.path.join(os.getcwd(), "compose-work")
    wrong = []
    with screen.WindowProgram(runner + [driver, etc, screen.wine_path(work)], "compose") as program:
        try:
            wrong += shot("posting.png", rect_of(program, "POSTING"), [(0, 0, 0), (255, 255, 255)])
            program.signal(1)
            served = program.readline()
            print(served)
            if not served.startswith("SERVED "):
                wrong.append(f"the follow-up was not served: {served}")
            else:
                wrong += shot("subscribe.png", rect_of(program, "SUBSCRIBE"), [(0, 0, 0), YELLOW], [MAGENTA])
                program.signal(2)
                done = program.readline()
                if done != "DONE":
                    wrong.append(f"the driver ended with: {done}")
        except RuntimeError as e:
            wrong.append(str(e))
    if program.returncode != 0:
        wrong.append(f"the driver ended with {program.returncode}")
    for text in wrong:
        print(text)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
