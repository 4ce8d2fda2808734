#!/usr/bin/python3
"""shellhost against lighttpd, driven by windrive as a person would drive it: the first
page opens in a document window titled with its TITLE and its address in the URL field;
a second address set into the field and Enter load it and the title follows; Esc
drops a typed address; WM_CLOSE ends the program. A screenshot of the page
(shellhost-page.png) is left in the current directory for a person to look at.

usage: check_shellhost.py HTTP-STATE WINDRIVE -- EMULATOR... SHELLHOST
"""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "document"))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "support"))
import access_log  # noqa: E402
import screen  # noqa: E402
from checks import expect, fail, printed_value, windrive  # noqa: E402

FRAME = "Roamwell Tolmar_Frame|"
CHILD = FRAME + ">Roamwell Tolmar_HTML|"
FIELD = 32630
WM_KEYDOWN, VK_RETURN, VK_ESCAPE, WM_CLOSE = 0x100, 0x0D, 0x1B, 0x10


def main(argv):
    split = argv.index("--")
    http_state, driver = argv[:split]
    emulator, shellhost = argv[split + 1:-1], argv[-1]
    base = access_log.base_address(http_state)
    page, second = base + "/nav/page.html", base + "/nav/second.html"
    with tempfile.TemporaryDirectory() as work:
        out = open(os.path.join(work, "shellhost.out"), "w")
        program = subprocess.Popen(emulator + [shellhost, page], stdout=out, stderr=subprocess.STDOUT)
        try:
            def drive(*steps):
                return windrive(emulator, driver, list(steps), os.environ, work)

            drive("wait", FRAME, 60, "title", CHILD, "Navigation page", 60)
            steps = ["text", FRAME, FIELD]
            expect(printed_value("text", steps, drive(*steps)) == page, "the URL field shows the first address")
            screen.grab(os.path.join(os.getcwd(), "shellhost-page.png"))

            drive("settext", FRAME, FIELD, second, "sendto", FRAME, FIELD, WM_KEYDOWN, VK_RETURN, 0,
                  "title", CHILD, "Second page", 60)
            expect(printed_value("text", steps, drive(*steps)) == second, "the URL field follows the load")

            drive("settext", FRAME, FIELD, base + "/typed.html", "sendto", FRAME, FIELD, WM_KEYDOWN, VK_ESCAPE, 0)
            expect(printed_value("text", steps, drive(*steps)) == second, "Esc restores the shown address")

            drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)
            try:
                code = program.wait(timeout=60)
            except subprocess.TimeoutExpired:
                fail("shellhost did not end after WM_CLOSE")
            expect(code == 0, f"shellhost ended with {code}")
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
            out.close()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
