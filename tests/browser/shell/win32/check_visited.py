#!/usr/bin/python3
"""Visited links in shellhost across runs: a first run shows page B and ends, which
writes globhist.htm in the configuration directory; a second run shows page A, whose
link to B is painted in the visited colour (teal); a third with
Anchor_Visitation_Horizon 0 paints it unvisited. The second run's screenshot
(shellhost-visited.png) is left in the current directory for a person to look at.

usage: check_visited.py HTTP-STATE WINDRIVE -- EMULATOR... SHELLHOST
"""
import os
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "document"))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "support"))
import access_log  # noqa: E402
import screen  # noqa: E402
from check_shellhost import CHILD, FRAME, WM_CLOSE, run  # noqa: E402
from checks import expect, printed_value  # noqa: E402

VISITED = (0, 128, 128)


def main(argv):
    split = argv.index("--")
    http_state, driver = argv[:split]
    emulator, shellhost = argv[split + 1:-1], argv[-1]
    base = access_log.base_address(http_state)
    a, b = base + "/a.htm", base + "/b.htm"
    with tempfile.TemporaryDirectory() as work:
        etc = os.path.join(work, "config #dir")
        os.mkdir(etc)
        os.environ["ETC"] = "Z:" + etc.replace("/", "\\")

        def show_b(drive):
            drive("wait", FRAME, 60, "title", CHILD, "Page B", 60, "post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)

        run(emulator, driver, shellhost, b, work, show_b)
        with open(os.path.join(etc, "globhist.htm"), encoding="latin-1") as f:
            expect(b in f.read(), "globhist.htm holds page B after the first run")

        def page_a(name, want):
            def drive_a(drive):
                drive("wait", FRAME, 60, "title", CHILD, "Page A", 60)
                area = ["rect", CHILD]
                left, top, right, bottom = map(int, printed_value("rect", area, drive(*area)).split())

                def problems(shot):
                    found = sum(c == VISITED for row in screen.pixels(shot, left, top, right - left, bottom - top)
                                for c in row)
                    return [] if (found >= 40) == want else [f"{found} pixels of the visited colour"]

                shot, wrong = screen.grab_until(os.path.join(os.getcwd() if want else work, name), problems)
                expect(not wrong, f"the link to B is {'visited' if want else 'not visited'}: {wrong}")
                drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)
            return drive_a

        run(emulator, driver, shellhost, a, work, page_a("shellhost-visited.png", True))
        run(emulator, driver, shellhost, ["--horizon", "0", a], work, page_a("shellhost-unvisited.png", False))
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
