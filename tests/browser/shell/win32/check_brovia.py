#!/usr/bin/python3
"""brovia.exe against lighttpd, driven by windrive as a person would drive it, with ETC a
folder of the test's own (Z: form). The first page (command line, -nosplash) opens in
a document window titled with its TITLE and its address in the URL field, its GIF
painted (its colours counted in the window's screenshot); a second address set into
the field and Enter load it and the title follows; Esc drops a typed address; Ctrl+B comes back from the cache
and Ctrl+R fetches again (counted in the access log); Ctrl+U and a typed address open a
new window; WM_CLOSE ends the program with 0 and globhist.htm holds the pages. A page that
is one large linked GIF is painted (brovia-picture.png); the History and Hotlist dialogs
open from the menu, Add Current To Hotlist adds it; a click at the window's centre follows
the link, Ctrl+B comes back from the cache and Ctrl+R fetches again. With the frame
refused (TARNWELL_BROVIA_NO_FRAME) the start shows its box, ends with 0 and leaves
globhist.htm as it was. A run with the splash opens the slow CGI, held open
until a release file appears: the "%s_Splash" window is there at start and gone after
its three seconds while the load still runs (Stop enabled); a second start with an
address meanwhile ends with 0 without a window of its own and without asking for that
address; WM_CLOSE stops the load (message 17 names its address) and then ends the
program. Another on the slow CGI answers WM_QUERYENDSESSION with 0, drops another
program's Open URL and ends the load on its Stop (41); Alt+F4 during a load is dropped
(the load ends, the program runs on until WM_CLOSE). Real keys from xdotool (Ctrl+U,
a typed address, Enter) open a lighttpd page. A start with -local opens a local page with no WinSock box; a fourth,
with Use_QL_Vane = yes and no quillet.dll, shows the WinSock box and then the page; a
garbage read-only brovia.ini, a 300-character ETC and a 5000-character command line
still show the page. Screenshots
of the pages (brovia-page.png, brovia-picture.png) and of the status bar mid-load (brovia-loading.png) are
left in the current directory for a person to look at.

usage: check_brovia.py HTTP-STATE WINDRIVE -- EMULATOR... BROVIA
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
from checks import expect, fail, printed_value, win, windrive  # noqa: E402

from check_shellhost import (CHILD, FIELD, FRAME, STOP, VK_ESCAPE, VK_RETURN, WM_CLOSE, WM_KEYDOWN,  # noqa: E402
                             gif_colours, run_program)

SPLASH = "Roamwell Tolmar_Splash|"
WM_QUERYENDSESSION = 0x11


def run(emulator, driver, brovia, args, work, script, env=None):
    """Runs brovia with the arguments and the script, with ETC its own settings folder
    unless env is given."""
    run_program(emulator, driver, [brovia] + args, work, script, env or environment(work))


def wait_value(drive, steps, want, why, timeout=60):
    """Reads a value with the steps until it is want; fails after timeout seconds."""
    until = time.monotonic() + timeout
    while printed_value(steps[0], steps, drive(*steps)) != want:
        expect(time.monotonic() < until, why)
        time.sleep(0.2)


def environment(work):
    """ETC the test's own settings folder, with a brovia.ini that keeps the history there."""
    etc = os.path.join(work, "etc")
    os.makedirs(etc, exist_ok=True)
    env = dict(os.environ)
    env["ETC"] = win(etc)
    return env


def main(argv):
    split = argv.index("--")
    http_state, driver = argv[:split]
    www = os.path.join(here, "..", "..", "..", "fixtures", "generic", "shared", "www")
    emulator, brovia = argv[split + 1:-1], argv[-1]
    base = access_log.base_address(http_state)
    page, second = base + "/nav/page.html", base + "/nav/second.html"
    release = os.path.join(http_state, "brovia-release")
    for name in (release, os.path.join(http_state, "brovia-stop"), os.path.join(http_state, "brovia-altf4")):
        if os.path.exists(name):
            os.remove(name)
    steps = ["text", FRAME, FIELD]

    def wait_requests(path, count, mark, why):
        until = time.monotonic() + 30
        while len(access_log.asked_for(access_log.requests(http_state, [path], start=mark), path)) < count:
            expect(time.monotonic() < until, why)
            time.sleep(0.2)

    def painted(drive, colours, need, name):
        """Fails unless need pixels (None: half the window) of the document window's
        screenshot have the colours."""
        area = ["rect", CHILD]
        left, top, right, bottom = map(int, printed_value("rect", area, drive(*area)).split())
        need = need or (right - left) * (bottom - top) // 2

        def problems(shot):
            found = sum(c in colours for row in screen.pixels(shot, left, top, right - left, bottom - top)
                        for c in row)
            return [] if found >= need else [f"{found} pixels of the GIF's colours"]

        shot, wrong = screen.grab_until(os.path.join(os.getcwd(), name), problems)
        expect(not wrong, f"the GIF is painted: {wrong}")

    def browse(drive):
        drive("wait", FRAME, 60, "title", CHILD, "Navigation page", 60)
        expect(printed_value("text", steps, drive(*steps)) == page, "the URL field shows the first address")
        # The GIF's own colours (greys aside) cover most of its area in the document window.
        colours, width, height = gif_colours(os.path.join(www, "images", "b.gif"))
        painted(drive, {c for c in colours if len(set(c)) > 1}, width * height // 2, "brovia-page.png")
        drive("settext", FRAME, FIELD, second, "sendto", FRAME, FIELD, WM_KEYDOWN, VK_RETURN, 0,
              "title", CHILD, "Second page", 60)
        expect(printed_value("text", steps, drive(*steps)) == second, "the URL field follows the load")
        drive("settext", FRAME, FIELD, base + "/typed.html", "sendto", FRAME, FIELD, WM_KEYDOWN, VK_ESCAPE, 0)
        expect(printed_value("text", steps, drive(*steps)) == second, "Esc restores the shown address")
        # Ctrl+B shows the first page from the cache; Ctrl+R then fetches it again.
        mark = access_log.log_size(http_state)
        drive("keys", FRAME, "11+42", "title", CHILD, "Navigation page", 60)
        drive("keys", FRAME, "11+52", "sleep", 500)
        lines = access_log.requests(http_state, ["/nav/page.html"], start=mark)
        expect(len(access_log.asked_for(lines, "/nav/page.html")) == 1,
               f"Back came from the cache and Reload fetched once: {lines}")
        # Ctrl+U and a typed address open it in a new window.
        drive("keys", FRAME, "11+55", "box", "Open URL", 30)
        drive("settext", "#32770|Open URL", 522, second, "press", "Open URL", 1, "gone", "#32770|Open URL", 30)
        wait_value(drive, ["childtitles", FRAME], "Second page|Navigation page",
                   "Open URL opened the address in a new window")
        drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)

    def picture(drive):
        # The page is one linked GIF larger than the window: a click at its centre follows the link.
        drive("wait", FRAME, 60, "title", CHILD, "Picture page", 60)
        painted(drive, gif_colours(os.path.join(www, "images", "big.gif"))[0], None, "brovia-picture.png")
        # The history and hotlist dialogs from the menu, and Add Current To Hotlist.
        history = ["command", FRAME, 20, "box", "History", 30, "list", "#32770|History", 657]
        expect("Picture page" in printed_value("list", history, drive(*history)), "the history lists the page")
        drive("press", "History", 664, "gone", "#32770|History", 30)
        drive("command", FRAME, 21, "box", "Edit Title-URL", 30, "press", "Edit Title-URL", 1,
              "gone", "#32770|Edit Title-URL", 30)
        hotlist = ["command", FRAME, 22, "box", "Hotlist", 30, "list", "#32770|Hotlist", 657]
        expect("Picture page" in printed_value("list", hotlist, drive(*hotlist)), "the hotlist holds the page")
        drive("press", "Hotlist", 664, "gone", "#32770|Hotlist", 30)
        drive("click", CHILD, 0, "title", CHILD, "Second page", 60,
              "title", FRAME, "ORV Roamwell Tolmar - [Second page]", 30)
        expect(printed_value("text", steps, drive(*steps)) == second, "the URL field follows the link")
        mark = access_log.log_size(http_state)
        drive("keys", FRAME, "11+42", "title", CHILD, "Picture page", 60,
              "title", FRAME, "ORV Roamwell Tolmar - [Picture page]", 30)
        lines = access_log.requests(http_state, ["/nav/picture.html"], start=mark)
        expect(not access_log.asked_for(lines, "/nav/picture.html"), f"Back came from the cache: {lines}")
        drive("keys", FRAME, "11+52")
        wait_requests("/nav/picture.html", 1, mark, "Reload fetched the page again")
        drive("title", CHILD, "Picture page", 60, "post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)

    def no_frame(drive):
        text = drive("box", "Error!", 60)
        expect("Cannot create window of class Roamwell Tolmar_Frame." in text, f"the failed frame's box: {text}")
        drive("press", "Error!", 1)

    def close_while_loading(drive):
        drive("wait", SPLASH, 60, "wait", CHILD, 60)
        # The window comes before its load starts: wait for the busy state.
        check = ["enabled", FRAME, STOP]
        wait_value(drive, check, "1", "Stop is enabled during the load")
        screen.grab(os.path.join(os.getcwd(), "brovia-loading.png"))
        # The first frame was brought to the front; the splash goes after its three seconds, not after the first page.
        drive("gone", SPLASH, 30)
        expect(printed_value("enabled", check, drive(*check)) == "1", "the load still runs when the splash goes")
        # A second start hands over and ends; the address it was given is not asked for.
        mark = access_log.log_size(http_state)
        second_start = subprocess.run(emulator + [brovia, base + "/second-start.html"], env=environment(work),
                                      stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT, timeout=120)
        expect(second_start.returncode == 0, f"the second start ended with {second_start.returncode}")
        children = ["children", FRAME]
        expect(printed_value("children", children, drive(*children)) == "1", "the second start opened no window")
        lines = access_log.requests(http_state, [], start=mark)
        expect(not access_log.asked_for(lines, "/second-start.html"), f"the second address was asked for: {lines}")
        # The close stops the load, which reports its address as failed; once that box is
        # answered the deferred close ends the program.
        box = ["post", FRAME, WM_CLOSE, 0, 0, "box", "Roamwell Tolmar", 60]
        text = printed_value("box", box, drive(*box))
        expect("slow.py" in text and "failed" in text, f"the stopped load names its address: {text}")
        drive("press", "Roamwell Tolmar", 1, "gone", FRAME, 60)

    def stop_while_loading(drive):
        drive("wait", CHILD, 60)
        check = ["enabled", FRAME, STOP]
        wait_value(drive, check, "1", "Stop is enabled during the load")
        ending = ["send", FRAME, WM_QUERYENDSESSION, 0, 0]
        expect(printed_value("send", ending, drive(*ending)) == "0", "the session may not end during a load")
        # Another program's Open URL is dropped while busy; its Stop ends the load.
        box = ["command", FRAME, 2, "command", FRAME, STOP, "box", "Roamwell Tolmar", 60]
        text = printed_value("box", box, drive(*box))
        expect("slow.py" in text and "failed" in text, f"Stop ended the load: {text}")
        drive("press", "Roamwell Tolmar", 1, "sleep", 500, "gone", "#32770|Open URL", 1)
        drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)

    def alt_f4_while_loading(drive):
        # Alt+F4 under a load posts SC_CLOSE, which the busy pump drops like the other
        # system commands but window switching: the load ends and the program runs on.
        drive("wait", CHILD, 60)
        check = ["enabled", FRAME, STOP]
        wait_value(drive, check, "1", "Stop is enabled during the load")
        drive("keys", FRAME, "12+73", "sleep", 1000, "wait", FRAME, 1)
        expect(printed_value("enabled", check, drive(*check)) == "1", "the load still runs after Alt+F4")
        open(os.path.join(http_state, "brovia-altf4"), "w").close()
        drive("title", CHILD, "Slow page", 60, "sleep", 1000, "wait", FRAME, 1)
        drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)

    def local_page(drive):
        drive("wait", FRAME, 60, "title", CHILD, "Local page", 60)
        # The box would have come before the page; none is there.
        drive("gone", "|Roamwell Tolmar", 1)
        drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)

    with tempfile.TemporaryDirectory() as work:
        run(emulator, driver, brovia, ["-nosplash", page], work, browse)
        history = os.path.join(work, "etc", "globhist.htm")
        with open(history, encoding="latin-1") as f:
            saved = f.read()
        expect(page in saved and second in saved, f"globhist.htm holds the visited pages: {saved}")
        run(emulator, driver, brovia, ["-nosplash", base + "/nav/picture.html"], work, picture)
        with open(os.path.join(work, "etc", "hotlist.htm"), encoding="latin-1") as f:
            expect(base + "/nav/picture.html" in f.read(), "hotlist.htm holds the added page")
        # A frame that cannot be created: the box, an exit with 0, and the history file untouched.
        with open(history, "rb") as f:
            saved = f.read()
        expect(b"/nav/picture.html" in saved, "globhist.htm holds the picture page")
        run(emulator, driver, brovia, ["-nosplash", page], work, no_frame,
            dict(environment(work), TARNWELL_BROVIA_NO_FRAME="1"))
        with open(history, "rb") as f:
            expect(f.read() == saved, "globhist.htm is unchanged after the failed start")
        try:
            run(emulator, driver, brovia, [base + "/cgi-bin/slow.py?brovia-release"], work, close_while_loading)
            run(emulator, driver, brovia, ["-nosplash", base + "/cgi-bin/slow.py?brovia-stop"], work,
                stop_while_loading)
            run(emulator, driver, brovia, ["-nosplash", base + "/cgi-bin/slow.py?brovia-altf4"], work,
                alt_f4_while_loading)
        finally:
            for name in ("brovia-stop", "brovia-altf4"):
                open(os.path.join(http_state, name), "w").close()
            open(release, "w").close()
        local = os.path.join(work, "a.htm")
        with open(local, "w") as f:
            f.write("<HTML><HEAD><TITLE>Local page</TITLE></HEAD><BODY><P>Here.</P></BODY></HTML>\n")
        url = "file:///" + win(local).replace(":", "|").replace("\\", "/")
        run(emulator, driver, brovia, ["-local", "-nosplash", url], work, local_page)

        # Real keys through the X server: Ctrl+U, a typed address and Enter.
        def typed(drive):
            drive("wait", FRAME, 60, "title", CHILD, "Local page", 60, "keys", FRAME, "10")
            subprocess.run(["xdotool", "key", "ctrl+u"], check=True, timeout=30)
            drive("box", "Open URL", 30)
            subprocess.run(["xdotool", "type", "--delay", "20", second], check=True, timeout=60)
            subprocess.run(["xdotool", "key", "Return"], check=True, timeout=30)
            wait_value(drive, ["childtitles", FRAME], "Second page|Local page",
                       "the typed address opened in a new window")
            drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)

        run(emulator, driver, brovia, ["-nosplash", url], work, typed)

        # WinSock from a library that is not there: the box, then the local page.
        def no_winsock(drive):
            box = ["box", "Roamwell Tolmar", 60]
            text = printed_value("box", box, drive(*box))
            expect("Cannot find support for Windows Sockets" in text, f"the WinSock box: {text}")
            drive("press", "Roamwell Tolmar", 1, "title", CHILD, "Local page", 60)
            drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)

        ini = os.path.join(work, "etc", "brovia.ini")
        with open(ini, "w") as f:
            f.write("[Services]\r\nUse_QL_Vane=yes\r\n")
        run(emulator, driver, brovia, ["-nosplash", url], work, no_winsock)

        # Bad settings and a 5000-character command line: the page still comes up.
        with open(ini, "wb") as f:
            f.write(bytes(range(256)) * 8 + b"[Main\r\n=\r\nHome Page\r\n[[[\r\n")
        os.chmod(ini, 0o444)
        long_etc = dict(environment(work), ETC="Z:\\" + "e" * 300)
        for args, env in ((["-nosplash", "-local", url], None),
                          (["-nosplash", "-local", "-" + "q" * 5000, url], long_etc)):
            run(emulator, driver, brovia, args, work, local_page, env)
        os.chmod(ini, 0o644)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
