#!/usr/bin/python3
"""The "Now Printing" box for a person to look at: test_Print's NowPrinting case, run with
TARNWELL_PRINT_SHOT naming a signal file, holds its job at page 1 (the recording printer's
EndPage) and prints the box's screen rectangle as "HELD left top right bottom"; the display
is grabbed until the box's face is painted (now-printing.png, the box alone), then the
signal file lets the job go on and the case checks the rest.

usage: check_print_box.py -- EMULATOR... TEST_PRINT GTEST-ARGS...
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
import screen  # noqa: E402

HELD = re.compile(r"^HELD (-?\d+) (-?\d+) (-?\d+) (-?\d+)$")
AQUA = (0, 255, 255)   # the document window's icon (browser/shell/win32/make_bitmaps.py)


def box_problems(shot, width, height):
    """What the shot lacks of the box: its face below the caption, the document icon."""
    found = screen.face_problems(shot, 0, 0, width, height)
    if not any(AQUA in row for row in screen.pixels(shot, 0, 0, width, height)):
        found.append("no document icon in the box yet")
    return found


def main(argv):
    command = argv[argv.index("--") + 1:]
    wrong = ["the case ended without holding its job"]
    with screen.WindowProgram(command, "print-box", signal_variable="TARNWELL_PRINT_SHOT") as program:
        for line in program.proc.stdout:
            print(line, end="", flush=True)
            held = HELD.match(line.rstrip())
            if held:
                left, top, right, bottom = map(int, held.groups())
                left, top = max(left, 0), max(top, 0)
                shot, wrong = screen.grab_until(
                    os.path.join(os.getcwd(), "now-printing.png"),
                    lambda shot: box_problems(shot, right - left, bottom - top),
                    crop=(left, top, right - left, bottom - top), timeout=20)
                print(f"screenshot {shot} of the box at ({left},{top})-({right},{bottom})")
                break
    # The rest of the case's output, now that it has ended.
    print(program.proc.stdout.read(), end="")
    for text in wrong:
        print("FAIL:", text)
    if program.returncode != 0:
        print(f"FAIL: test_Print ended with {program.returncode}")
    return 1 if wrong or program.returncode != 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
