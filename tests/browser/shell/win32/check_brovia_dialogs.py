#!/usr/bin/python3
"""brovia.exe's own dialogs, driven by windrive from outside as a person would: Preferences
from the menu command, with a Home Page typed and OK, stores it in brovia.ini; About's
Support button shows the support report with its facts; a download (a local file of a
type it does not show, opened by Open URL), Save As and the hotlist's Export ask through
the system's save dialog (its file name typed, Save pressed) and write the file, the
page's source and the hotlist where it was asked. Preferences and the report is grabbed from the
display while it is up (brovia-preferences.png, brovia-support.png, left in the current
directory for a person to look at) and must show more than a blank face.

usage: check_brovia_dialogs.py WINDRIVE -- EMULATOR... BROVIA
"""
import os
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "document"))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "support"))
sys.path.insert(0, here)
import check_brovia  # noqa: E402
import screen  # noqa: E402
from checks import expect, ini_value, printed_value, win  # noqa: E402

FRAME = "Roamwell Tolmar_Frame|"
CHILD = FRAME + ">Roamwell Tolmar_HTML|"
CMD_OPEN_URL, CMD_SAVE_AS, CMD_PREFERENCES, CMD_HOTLIST, CMD_ABOUT = 2, 5, 17, 22, 27
URL_FIELD = 522
SUPPORT_BUTTON, HOME_PAGE_FIELD, EXPORT_BUTTON, CLOSE_BUTTON, FILE_NAME = 743, 1094, 662, 664, 1148
IDOK, WM_CLOSE = 1, 0x10
PREFERENCES, ABOUT, SUPPORT = "Preferences", "About *", "Technical Support System Information"
PAGE = b"<HTML><HEAD><TITLE>Local page</TITLE></HEAD><BODY><P>Here.</P></BODY></HTML>\n"


def wait_file(path, want, why):
    """Waits up to a minute for path to hold want: the writer finishes after the dialog."""
    until = time.monotonic() + 60
    while not (os.path.exists(path) and open(path, "rb").read() == want):
        expect(time.monotonic() < until, why)
        time.sleep(0.2)


def save_through(drive, title, path):
    """Answers the system's save dialog titled title with path."""
    drive("wait", "#32770|" + title, 30, "settext", "#32770|" + title, FILE_NAME, win(path),
          "press", title, IDOK, "gone", "#32770|" + title, 30)


def shoot(drive, title, name):
    """Grabs the display with the dialog titled title on it into name; fails if the
    dialog's rectangle shows fewer than three colours (a face not painted yet, or blank)."""
    spec = ["rect", "#32770|" + title]
    left, top, right, bottom = map(int, printed_value("rect", spec, drive(*spec)).split())
    left, top = max(left, 0), max(top, 0)

    def problems(shot):
        colours = {c for row in screen.pixels(shot, left, top, right - left, bottom - top) for c in row}
        return [] if len(colours) >= 3 else [f"{len(colours)} colours"]

    shot, wrong = screen.grab_until(os.path.join(os.getcwd(), name), problems, timeout=20)
    expect(not wrong, f"the {title} dialog is painted: {wrong}")


def dialogs(drive, work):
    """The steps on the running program, whose settings folder is work's etc."""
    home = "http://home.invalid/start.html"
    drive("wait", FRAME, 60, "title", CHILD, "Local page", 60)
    drive("command", FRAME, CMD_PREFERENCES, "wait", "#32770|" + PREFERENCES, 30)
    drive("settext", "#32770|" + PREFERENCES, HOME_PAGE_FIELD, home)
    shoot(drive, PREFERENCES, "brovia-preferences.png")
    drive("press", PREFERENCES, IDOK, "gone", "#32770|" + PREFERENCES, 30)
    ini = os.path.join(work, "etc", "brovia.ini")
    expect(os.path.exists(ini) and ini_value(ini, "Main", "Home Page") == home,
           "OK in Preferences stored the typed Home Page")

    drive("command", FRAME, CMD_ABOUT, "box", ABOUT, 30, "press", ABOUT, SUPPORT_BUTTON)
    box = ["box", SUPPORT, 30]
    text = printed_value("box", box, drive(*box))
    expect("Operating System:" in text, f"the support report shows its facts: {text}")
    shoot(drive, SUPPORT, "brovia-support.png")
    drive("press", SUPPORT, IDOK, "gone", "#32770|" + SUPPORT, 30)
    drive("press", ABOUT, IDOK, "gone", "#32770|" + ABOUT, 30)

    # A download: a type the program does not show is saved where the asker says.
    data = os.path.join(work, "data.bin")
    with open(data, "wb") as f:
        f.write(bytes(range(256)) * 4)
    downloaded = os.path.join(work, "downloaded.bin")
    drive("command", FRAME, CMD_OPEN_URL, "box", "Open URL", 30, "settext", "#32770|Open URL", URL_FIELD,
          file_url(data), "press", "Open URL", IDOK)
    save_through(drive, "Transfer*", downloaded)
    wait_file(downloaded, open(data, "rb").read(), "the download was saved where it was asked")

    saved = os.path.join(work, "saved.htm")
    drive("command", FRAME, CMD_SAVE_AS)
    save_through(drive, "Save As", saved)
    expect(os.path.exists(saved) and open(saved, "rb").read() == PAGE, "Save As wrote the page's source")

    exported = os.path.join(work, "exported.htm")
    drive("command", FRAME, CMD_HOTLIST, "wait", "#32770|Hotlist", 30, "press", "Hotlist", EXPORT_BUTTON)
    save_through(drive, "Export Hotlist", exported)
    drive("press", "Hotlist", CLOSE_BUTTON, "gone", "#32770|Hotlist", 30)
    expect(os.path.exists(exported) and b"<" in open(exported, "rb").read(),
           "Export wrote the hotlist where it was asked")
    drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)


def file_url(path):
    return "file:///" + win(path).replace(":", "|").replace("\\", "/")


def main(argv):
    split = argv.index("--")
    (driver,) = argv[:split]
    emulator, brovia = argv[split + 1:-1], argv[-1]
    with tempfile.TemporaryDirectory() as work:
        local = os.path.join(work, "a.htm")
        with open(local, "wb") as f:
            f.write(PAGE)
        # The program's run as the start's own check runs it: ETC in work, ends with 0.
        check_brovia.run(emulator, driver, brovia, ["-local", "-nosplash", file_url(local)], work,
                         lambda drive: dialogs(drive, work))
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
