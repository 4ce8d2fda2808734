#!/usr/bin/python3
"""Forms end to end against lighttpd and its echo CGI. formdrive opens the form page in a
document window: its controls are real windows of the expected classes and styles, with
ids from 8192 up, their element as user data, sized from their own DC's metrics and
shown with the page. It then fills in and sends the forms; the echo log receives, in
order: the defaults by GET (the action's fragment dropped), changed states with the
other submit button, the defaults again after Reset with an image button's point, a
POST (its Content-Type, the text area's line ends, a multiple list), and an ISINDEX
query in place of the action's own; an address too long to load gives message 17 and
never reaches the server. Every request names the page as Referer. Last, shellhost
shows the page for a person to look at (forms-page.png in the current directory), and
its controls hide when another page takes the window.

usage: check_forms.py HTTP-STATE WINDRIVE FORMDRIVE SHELLHOST -- EMULATOR...
"""
import json
import os
import subprocess
import sys
import tempfile
import urllib.parse

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "document"))
sys.path.insert(0, os.path.join(here, "..", "..", "..", "support"))
import access_log  # noqa: E402
import screen  # noqa: E402
from checks import expect, printed_value  # noqa: E402
from check_shellhost import CHILD, FIELD, FRAME, VK_RETURN, WM_CLOSE, WM_KEYDOWN, run  # noqa: E402

ES_MULTILINE, ES_PASSWORD = 0x4, 0x20
BS_AUTOCHECKBOX, BS_RADIOBUTTON = 3, 4
LBS_EXTENDEDSEL, CBS_DROPDOWNLIST = 0x800, 3


def pairs(text):
    return urllib.parse.parse_qsl(text, keep_blank_values=True, encoding="latin-1")


def echo_log(state, start):
    path = os.path.join(state, "echo.log")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as log:
        log.seek(start)
        return [json.loads(line) for line in log if line.strip()]


def check_controls(lines):
    """The control lines formdrive printed for the form page."""
    controls = {}
    ids = []
    for line in lines:
        (name, cls, style, cid, user, index, width, height, visible, average, char_height, extent_x,
         extent_y) = line.split(" ")
        style = int(style, 16)
        row = dict(cls=cls.lower(), style=style, width=int(width), height=int(height), average=int(average),
                   char_height=int(char_height), extent=(int(extent_x), int(extent_y)))
        controls.setdefault(name, row)
        ids.append(int(cid))
        expect(user == index, f"{name}: user data {user} is its element {index}")
        expect(visible == "1", f"{name} is shown with the page")
    expect(ids == list(range(8192, 8192 + len(ids))), f"control ids from 8192 in page order: {ids}")
    kinds = {"name": ("edit", 0), "secret": ("edit", ES_PASSWORD), "notes": ("edit", ES_MULTILINE),
             "agree": ("button", BS_AUTOCHECKBOX), "size": ("button", BS_RADIOBUTTON), "go": ("button", 0),
             "colour": ("combobox", CBS_DROPDOWNLIST), "pick": ("listbox", LBS_EXTENDEDSEL),
             "row": ("listbox", 0), "city": ("edit", 0)}
    for name, (cls, bits) in kinds.items():
        expect(name in controls, f"a control window named {name}")
        c = controls[name]
        expect(c["cls"] == cls, f"{name} is of class {cls}, not {c['cls']}")
        expect(c["style"] & bits == bits, f"{name} has style bits {bits:#x}: {c['style']:#x}")
    expect(controls["name"]["style"] & ES_MULTILINE == 0, "a one-row field is not multi-line")
    # Sizes from each control's metrics: (columns + 2) x average by height + 10 for a
    # field, the label's extent + 10 by + 7 for a button, columns by rows x height + 26
    # for a text area, (longest, at least 10, + 2) x average for the lists.
    def size(name, width, height=None):
        c = controls[name]
        expect(c["width"] == width, f"{name} is {width} wide: {c['width']}")
        if height is not None:
            expect(c["height"] == height, f"{name} is {height} high: {c['height']}")
    n, g, t = controls["name"], controls["go"], controls["notes"]
    size("name", 26 * n["average"], n["char_height"] + 10)
    size("secret", 22 * controls["secret"]["average"], controls["secret"]["char_height"] + 10)
    size("agree", 20, 14)
    size("size", 20, 14)
    size("go", g["extent"][0] + 10, g["extent"][1] + 7)
    size("notes", 30 * t["average"], 3 * t["char_height"] + 26)
    for name, rows in (("pick", 4), ("row", 3)):
        size(name, 12 * controls[name]["average"])
        expect(controls[name]["height"] <= rows * controls[name]["char_height"], f"{name} keeps to {rows} rows")
    size("colour", 12 * controls["colour"]["average"])


def main(argv):
    split = argv.index("--")
    http_state, driver, formdrive, shellhost = argv[:split]
    emulator = argv[split + 1:]
    base = access_log.base_address(http_state)
    page, search = base + "/forms/page.html", base + "/forms/search.html"
    echo_start = os.path.getsize(os.path.join(http_state, "echo.log")) \
        if os.path.exists(os.path.join(http_state, "echo.log")) else 0
    log_start = access_log.log_size(http_state)
    steps = [
        "controls", "submit", "go",
        "open", page, "set", "name", "Zo%EB caf%E9 & co", "check", "agree", "on", "1",
        "check", "size", "s", "0", "check", "size", "l", "1", "select", "colour", "2", "submit", "other",
        "open", page, "set", "name", "changed", "check", "agree", "on", "1", "reset", "go", "submit", "map", "12", "7",
        "open", page, "set", "notes", "a%0D%0Ab c", "mark", "pick", "0", "1", "select", "row", "1",
        "set", "city", "Oslo", "submit", "city",
        "open", page, "set", "long", "x" * 2000, "submit", "send", "set", "long", "marker", "submit", "send",
        "open", search, "isindex", "two  words",
    ]
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "formdrive.out")
        with open(path, "w") as out:
            code = subprocess.run(emulator + [formdrive, page] + steps, stdout=out, stderr=subprocess.STDOUT,
                                  timeout=180).returncode
        text = open(path, errors="replace").read()
        lines = text.splitlines()
        print("\n".join(line[:300] for line in lines))
        expect(code == 0, f"formdrive ended with {code}")

        check_controls([line[len("control: "):] for line in lines if line.startswith("control: ")])
        border = int(printed_value("border", ["submit", "map"], text))
        boxes = [line[len("box: "):] for line in lines if line.startswith("box: ")]
        # Message 17, its text kept to the box's 1023 characters.
        message = "The attempt to load '%s/cgi-bin/echo.py?long=%s&send=Long' failed." % (base, "x" * 2000)
        expect(boxes == [message[:1023]], f"message 17 names the long address: {[b[:120] for b in boxes]}")
        loaded = [line[len("loaded: "):] for line in lines if line.startswith("loaded: ")]
        expect(len(loaded) == 13 and loaded[8] == loaded[9] == page, f"the long address leaves the page: {loaded}")

        records = echo_log(http_state, echo_start)
        defaults = [("name", "Ann Lee"), ("secret", ""), ("size", "s"), ("token", "h 1"), ("colour", "green")]
        expected = [
            ("GET", page, defaults + [("go", "Send")]),
            ("GET", page, [("name", "Zo\xeb caf\xe9 & co"), ("secret", ""), ("agree", "on"), ("size", "l"),
                           ("token", "h 1"), ("colour", "blue"), ("other", "Other")]),
            ("GET", page, defaults + [("map.x", str(12 - border)), ("map.y", str(7 - border))]),
            ("POST", page, [("notes", "a\r\nb c"), ("pick", "a"), ("pick", "b"), ("row", "y"), ("city", "Oslo")]),
            ("GET", page, [("long", "marker"), ("send", "Long")]),
            ("GET", search, [("two  words", "")]),
        ]
        expect(len(records) == len(expected), f"{len(expected)} requests reach the echo CGI: {records}")
        for got, (method, referer, fields) in zip(records, expected):
            expect(got["method"] == method and got["referer"] == referer, f"{method} from {referer}: {got}")
            sent = got["body"] if method == "POST" else got["query"]
            expect(pairs(sent) == fields, f"the fields {fields}: {sent}")
        post = records[3]
        expect(post["query"] == "post" and post["type"] == "application/x-www-form-urlencoded",
               f"POST to the action's own address, form-urlencoded: {post}")
        expect(records[5]["query"] == "two++words", f"the ISINDEX text replaces the query: {records[5]}")
        # The marker's request is in the log once lighttpd has written it; the long one
        # came before it, or never.
        marker = "/cgi-bin/echo.py?long=marker&send=Long"
        every = access_log.requests(http_state, [marker], log_start)
        expect(access_log.asked_for(every, marker), "the marker request is in the access log")
        expect(not [line for line in every if "long=xxxx" in line], "the long address never reaches the server")

    # The page in shellhost, its controls in place, for a person to look at.
    def look(drive):
        drive("wait", FRAME, 60, "title", CHILD, "Form page", 60)
        shown = ["visible", CHILD, 8192]
        expect(printed_value("visible", shown, drive(*shown)) == "1", "the first field is shown")
        screen.grab(os.path.join(os.getcwd(), "forms-page.png"))
        # Another page in the window hides the controls of the one it replaced.
        drive("settext", FRAME, FIELD, base + "/nav/second.html", "sendto", FRAME, FIELD, WM_KEYDOWN, VK_RETURN, 0,
              "title", CHILD, "Second page", 60)
        expect(printed_value("visible", shown, drive(*shown)) == "0", "the page's controls hide with it")
        drive("post", FRAME, WM_CLOSE, 0, 0, "gone", FRAME, 60)

    with tempfile.TemporaryDirectory() as work:
        run(emulator, driver, shellhost, page, work, look)
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
