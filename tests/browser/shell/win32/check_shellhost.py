#!/usr/bin/python3
"""shellhost against lighttpd, driven by windrive as a person would drive it: the first
page opens in a document window titled with its TITLE and its address in the URL field,
its GIF painted (its colours counted in the window's screenshot);
a second address set into the field and Enter load it and the title follows; Esc
drops a typed address; WM_CLOSE ends the program. A second run opens the slow CGI,
held open until a release file appears: meanwhile Stop is enabled, and WM_CLOSE stops
the load (message 17 names its address) and then ends the program. Screenshots of the page (shellhost-page.png) and
of the status bar mid-load (shellhost-loading.png) are left in the current directory
for a person to look at.

usage: check_shellhost.py HTTP-STATE WINDRIVE -- EMULATOR... SHELLHOST
"""
import os
import subprocess
import sys
import struct
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "document"))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "support"))
import access_log  # noqa: E402
import screen  # noqa: E402
from checks import expect, fail, printed_value, windrive  # noqa: E402

FRAME = "Roamwell Tolmar_Frame|"
CHILD = FRAME + ">Roamwell Tolmar_HTML|"
FIELD = 32630
STOP = 41
WM_KEYDOWN, VK_RETURN, VK_ESCAPE, WM_CLOSE = 0x100, 0x0D, 0x1B, 0x10


def gif_colours(path):
    """The global colour table of a GIF file; with its width and height."""
    data = open(path, "rb").read()
    width, height = struct.unpack_from("<HH", data, 6)
    count = 2 << (data[10] & 7) if data[10] & 0x80 else 0
    table = data[13:13 + 3 * count]
    return {tuple(table[i:i + 3]) for i in range(0, len(table), 3)}, width, height


def run(emulator, driver, shellhost, address, work, script):
    """Runs shellhost on the address (or a list of arguments) and the script with a drive
    function; fails unless the program ends by itself with 0 afterwards."""
    out = open(os.path.join(work, "shellhost.out"), "w")
    arguments = address if isinstance(address, list) else [address]
    program = subprocess.Popen(emulator + [shellhost] + arguments, stdout=out, stderr=subprocess.STDOUT)
    try:
        script(lambda *steps: windrive(emulator, driver, list(steps), os.environ, work))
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


driver_path = [None]


def main(argv):
    split = argv.index("--")
    http_state, driver = argv[:split]
    www = os.path.join(here, "..", "..", "..", "fixtures", "generic", "shared", "www")
    emulator, shellhost = argv[split + 1:-1], argv[-1]
    base = access_log.base_address(http_state)
    page, second = base + "/nav/page.html", base + "/nav/second.html"
    release = os.path.join(http_state, "shellhost-release")
    if os.path.exists(release):
        os.remove(release)
    steps = ["text", FRAME, FIELD]

    def browse(drive):
        drive("wait", FRAME, 60, "title", CHILD, "Navigation page", 60)
        expect(printed_value("text", steps, drive(*steps)) == page, "the URL field shows the first address")
        # The GIF's own colours (greys aside) cover most of its area in the document window.
        colours, width, height = gif_colours(os.path.join(www, "images", "b.gif"))
        colours = {c for c in colours if len(set(c)) > 1}
        area = ["rect", CHILD]
        left, top, right, bottom = map(int, printed_value("rect", area, drive(*area)).split())

        def problems(shot):
            found = sum(c in colours for row in screen.pixels(shot, left, top, right - left, bottom - top)
                        for c in row)
            return [] if found * 2 >= width * height else [f"{found} pixels of the GIF's colours"]

        shot, wrong = screen.grab_until(os.path.join(os.getcwd(), "shellhost-page.png"), problems)
        expect(not wrong, f"the page's GIF is painted: {wrong}")
        drive("settext", FRAME, FIELD, second, "sendto", FRAME, FIELD, WM_KEYDOWN, VK_RETURN, 0,
              "title", CHILD, "Second page", 60)
        expect(printed_value("text", steps, drive(*steps)) == second, "the URL field follows the load")
        drive("settext", FRAME, FIELD, base + "/typed.html", "sendto", FRAME, FIELD, WM_KEYDOWN, VK_ESCAPE, 0)
        expect(printed_value("text", steps, drive(*steps)) == second, "Esc restores the shown address")
        drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)

    def close_while_loading(drive):
        drive("wait", CHILD, 60)
        # The window comes before its load starts: wait for the busy state.
        check = ["enabled", FRAME, STOP]
        until = time.monotonic() + 60
        while printed_value("enabled", check, drive(*check)) != "1":
            expect(time.monotonic() < until, "Stop is enabled during the load")
            time.sleep(0.2)
        screen.grab(os.path.join(os.getcwd(), "shellhost-loading.png"))
        # The close stops the load, which reports its address as failed; once that box is
        # answered the deferred close ends the program.
        box = ["post", FRAME, WM_CLOSE, 0, 0, "box", "Roamwell Tolmar", 60]
        text = printed_value("box", box, drive(*box))
        expect("slow.py" in text and "failed" in text, f"the stopped load names its address: {text}")
        drive("press", "Roamwell Tolmar", 1, "gone", FRAME, 60)

    with tempfile.TemporaryDirectory() as work:
        run(emulator, driver, shellhost, page, work, browse)
        try:
            run(emulator, driver, shellhost, base + "/cgi-bin/slow.py?shellhost-release", work, close_while_loading)
        finally:
            open(release, "w").close()
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
