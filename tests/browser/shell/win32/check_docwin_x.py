#!/usr/bin/python3
"""The document window from the X side, in shellhost against lighttpd: Select All and
Copy put the page's text where xclip (as any X program) reads it; a real drag with
xdotool (XTEST input) over the link's text selects part of it, which Copy hands over;
a real click on the link loads the next page. A screenshot of the drag's selection is
left in the current directory (docwin-selection.png) for a person to look at.

usage: check_docwin_x.py HTTP-STATE WINDRIVE -- EMULATOR... SHELLHOST
"""
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "document"))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "support"))
import access_log  # noqa: E402
import screen  # noqa: E402
from checks import expect, printed_value  # noqa: E402
from check_shellhost import CHILD, FRAME, WM_CLOSE, run  # noqa: E402

WM_COMMAND = 0x111
SELECT_ALL, COPY = 40, 13
# The link "Next page" lies at (10, 32)-(58, 46) of the window's client area, which
# starts below the child's frame and caption.
LINK_LEFT, LINK_RIGHT, LINK_MIDDLE = 12, 56, 39


def clipboard(before=""):
    """The X clipboard as xclip reads it, once it holds something other than before
    (Wine answers for it; the Copy was posted)."""
    text = before
    for _ in range(100):
        run = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10)
        text = run.stdout.decode(errors="replace")
        if run.returncode == 0 and text and text != before:
            break
        time.sleep(0.2)
    return text


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30)


def main(argv):
    split = argv.index("--")
    http_state, driver = argv[:split]
    emulator, shellhost = argv[split + 1:-1], argv[-1]
    page = access_log.base_address(http_state) + "/docwin/links.html?xside"

    def script(drive):
        try:
            drive("wait", FRAME, 60, "title", CHILD, "Links", 60)
            drive("post", CHILD, WM_COMMAND, SELECT_ALL, 0, "post", CHILD, WM_COMMAND, COPY, 0, "sleep", 300)
            whole = clipboard()
            expect("Next page" in whole, f"Select All and Copy give the page's text: {whole!r}")

            rect = ["rect", CHILD]
            left, top, _, _ = map(int, printed_value("rect", rect, drive(*rect)).split())
            # Wine's default frame and caption: 4 and 19 pixels; the link is wider than the slack.
            x0, y0 = left + 4, top + 4 + 19
            xdotool("mousemove", x0 + LINK_LEFT, y0 + LINK_MIDDLE)
            xdotool("mousedown", 1)
            for x in range(LINK_LEFT + 4, LINK_RIGHT - 10, 4):
                xdotool("mousemove", x0 + x, y0 + LINK_MIDDLE)
            xdotool("mouseup", 1)
            screen.grab(os.path.join(os.getcwd(), "docwin-selection.png"))
            drive("sleep", 300, "title", CHILD, "Links", 10)   # a drag is no click
            drive("post", CHILD, WM_COMMAND, COPY, 0, "sleep", 300)
            part = clipboard(whole)
            expect(part and part != whole and part.strip() in "Next page",
                   f"the dragged part of the link's text is copied: {part!r}")

            xdotool("mousemove", x0 + (LINK_LEFT + LINK_RIGHT) // 2, y0 + LINK_MIDDLE)
            xdotool("click", 1)
            drive("title", CHILD, "Next", 60)
            drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)
        finally:
            subprocess.run(["xdotool", "mousemove", "1279", "1023"], timeout=30)

    with tempfile.TemporaryDirectory() as work:
        run(emulator, driver, shellhost, page, work, script)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
