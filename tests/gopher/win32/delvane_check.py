#!/usr/bin/env python3
"""Runs the gopher program as a person would, through windrive, and checks what it shows.

    delvane_check.py CASE --delvane EXE --driver WINDRIVE --recorder EXE
                     [--server-env VAR] [--build DIR] -- EMULATOR...

Cases: start (the empty window, About, help topics, the tool bar across a restart),
home (the home server at start, its menu, a screenshot, telnet items, Next and
Previous), newitem (the New Gopher Item checks, then a menu), busy (a second request
during a slow lookup; the main window closed during one), run (the start step of
./tarnwell run: run directory, server, program), text (text items in the text window:
bare LF lines, the 32766-byte limit), download (files of every byte value and of none
into a Dir with a blank, the viewer started, missing or off), cso (the query dialog and
the grouped reply of the ph server), rows (a menu of 250 rows: copy, keys, clicks, find,
its screenshot, another type for an item, print preview without a printer).
Each case gets an ETC of its own in the working directory (the window place low on the
right), a hosts file for the test resolver and the program's test log.
"""
import argparse
import os
import re
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402
from checks import expect, expect_closed, fail, ini_value, parse_with_emulator, printed_value, server_state, win, windrive  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
FRAME = "|ORV Gopher*"   # a maximised child adds its title to the frame's
HOME = FRAME + ">|Home Gopher Server"
TOOL_BAR = 1054
STATUS = 59393
VIEW = 59648      # the row view of a menu window
ROW = 20          # its rows in the default font (10 points, below the icons' 20 pixels)
COPY = 57634
# The well-known servers are on 127.0.0.3, where nothing answers on port 70.
HOSTS = ("127.0.0.1 home.tarnwell.test\n127.0.0.1 tn.tarnwell.test\n"
         "127.0.0.1 slow.tarnwell.test delay=2000\n"
         "127.0.0.3 gopher.floodgap.com\n127.0.0.3 gopher.quux.org\n127.0.0.3 sdf.org\n")
PLACE = "[Settings]\r\nMainFramePos=660,560,1270,1010\r\n"


def gopher_bytes(port, selector):
    """A document as the server sends it."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(selector.encode() + b"\r\n")
        data = b""
        while True:
            chunk = s.recv(65536)
            if not chunk:
                return data
            data += chunk


def gopher_menu(port, selector=""):
    """The display texts of a menu, asked of the server directly."""
    data = gopher_bytes(port, selector)
    names = []
    for line in data.decode(errors="replace").split("\r\n"):
        if line.startswith("."):
            break
        if line:
            names.append(line[1:].split("\t")[0])
    return names


class Run:
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath("delvane_" + args.case)
        subprocess.run(["rm", "-rf", self.work])
        self.etc = os.path.join(self.work, "etc")
        os.makedirs(self.etc)
        self.ini = os.path.join(self.etc, "Delvane.INI")
        open(os.path.join(self.etc, "NETRIG.INI"), "w").write(
            "[CONNECTION]\r\nCURRENT_CONNECTION=Test\r\nTest=Test,127.0.0.1\r\n[Test]\r\n"
            "DEFAULT_GOPHER=default.tarnwell.test\r\n")
        hosts = os.path.join(self.work, "hosts")
        open(hosts, "w").write(HOSTS)
        self.log = os.path.join(self.work, "delvane.log")
        self.recorded = os.path.join(self.work, "recorder.log")
        self.env = dict(os.environ, ETC=win(self.etc), TARNWELL_HOSTS=win(hosts),
                        TARNWELL_DELVANE_LOG=win(self.log), RECORDER_LOG=win(self.recorded))
        self.proc = None

    def write_ini(self, text):
        open(self.ini, "w").write(PLACE + text)

    def start(self):
        self.output = open(os.path.join(self.work, "delvane.out"), "a")
        self.proc = subprocess.Popen(self.args.emulator + [self.args.delvane], env=self.env, cwd=self.work,
                                     stdout=self.output, stderr=subprocess.STDOUT)
        self.drive("wait", FRAME, 30)
        return self.proc

    def drive(self, *steps, check=True):
        return windrive(self.args.emulator, self.args.driver, steps, self.env, self.work, check=check)

    def value(self, name, *steps):
        """The value a reading step printed ("name: value")."""
        return printed_value(name, steps, self.drive(*steps))

    def wait_value(self, name, wanted, *steps, seconds=20):
        until = time.time() + seconds
        while True:
            got = self.value(name, *steps)
            if got == wanted:
                return got
            if time.time() > until:
                fail(f"{' '.join(map(str, steps))} gave {got!r}, not {wanted!r}")
            time.sleep(0.3)

    def rows(self, window, *copy):
        """The display texts of a row view, as its copy (the command, or the steps given)
        puts them on the clipboard."""
        copy = copy or ("command", window, COPY)
        text = self.drive(*copy, "sleep", 300, "clipboard").split("clipboard: ", 1)[-1]
        return [line for line in re.split(r"[\r\n]+", text) if line]

    def wait_rows(self, window, wanted, *copy, seconds=20):
        # The clipboard is the display's: a parallel test may take it in between.
        until = time.time() + seconds
        while True:
            got = self.rows(window, *copy)
            if got == wanted:
                return got
            if time.time() > until:
                fail(f"the rows of {window}: {got!r}, not {wanted!r}")
            time.sleep(0.3)

    def box(self, title, seconds=15):
        return self.value("box", "box", title, seconds)

    def recorded_starts(self, count, seconds=10):
        """The command lines recorder.exe was started with, once count are there (or time is up)."""
        until = time.time() + seconds
        while True:
            text = open(self.recorded, errors="replace").read() if os.path.exists(self.recorded) else ""
            lines = [line[4:] for line in text.splitlines() if line.startswith("cmd=")]
            if len(lines) >= count or time.time() > until:
                time.sleep(0.5)   # a start too many would come now
                text = open(self.recorded, errors="replace").read() if os.path.exists(self.recorded) else ""
                return [line[4:] for line in text.splitlines() if line.startswith("cmd=")]
            time.sleep(0.2)

    def test_log(self):
        return open(self.log, errors="replace").read() if os.path.exists(self.log) else ""

    def close(self):
        """WM_CLOSE to the main window; the exit code (None when it did not end)."""
        self.drive("post", FRAME, 16, 0, 0)
        try:
            return self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            return None


def case_start(run):
    run.write_ini("[Home Gopher Server]\r\nHost=\r\nActivate=1\r\n")
    run.start()
    expect(run.value("text", "text", FRAME, 0) == "ORV Gopher", "the title")
    buttons = run.value("controls", "controls", FRAME, TOOL_BAR)
    expect(buttons == "Go Home|Bookmarks|Set Bkmk|Previous|Next|History|Print", f"the tool bar: {buttons}")
    expect(run.value("status", "status", FRAME, STATUS) == "", "one empty status pane")
    # An empty home host opens nothing.
    run.drive("sleep", 2000)
    expect(run.value("children", "children", FRAME) == "0", "a window opened for an empty home host")
    for command in (32776, 32777):
        expect(run.value("menu", "menu", FRAME, command) == "grayed", f"{command} enabled without children")
        expect(run.value("enabled", "enabled", FRAME, command) == "0", f"the {command} button is enabled")

    # About: the suite box with the program's name and version.
    run.drive("command", FRAME, 57664)
    title = "About  Gopher"
    run.box(title)
    line = run.value("text", "text", "#32770|" + title, 22003)
    expect(" Gopher" in line and "3.0" in line, f"the about line: {line!r}")
    run.drive("press", title, 1, "gone", "#32770|" + title, 10)

    # Help: the frame's topic, and F1 in each font dialog.
    run.drive("send", FRAME, 0x363, 0, 0)
    for command, topic in ((32800, 131130), (32802, 131129)):
        run.drive("command", FRAME, command)
        run.box("Font")
        run.drive("keys", "#32770|Font", "70", "sleep", 500, "press", "Font", 2, "gone", "#32770|Font", 10)
        expect(f"help 1 {topic}" in run.test_log(), f"F1 in font dialog {command}: {run.test_log()!r}")
    expect("help 1 131111" in run.test_log(), f"WM_COMMANDHELP: {run.test_log()!r}")

    # A hidden tool bar stays hidden after a restart.
    run.drive("command", FRAME, 59392)
    run.wait_value("visible", "0", "visible", FRAME, TOOL_BAR)
    expect(run.value("menu", "menu", FRAME, 59392) == "enabled", "the tool bar item still checked")
    expect(run.close() == 0, "the program did not end with 0")
    expect(ini_value(run.ini, "Settings", "MainFrameToolbar") == "0", "MainFrameToolbar")
    run.start()
    expect(run.value("visible", "visible", FRAME, TOOL_BAR) == "0", "the tool bar came back")
    run.drive("command", FRAME, 59392)
    run.wait_value("visible", "1", "visible", FRAME, TOOL_BAR)
    expect(run.value("menu", "menu", FRAME, 59392) == "enabled checked", "the tool bar item unchecked")
    expect(run.close() == 0, "the second run did not end with 0")
    expect(ini_value(run.ini, "Settings", "MainFrameToolbar") == "5", "MainFrameToolbar after showing it")


def open_row(run, window, index, enter=False):
    """Opens a row of a menu window (scrolled to its top) by a double click, or by a
    click and Enter; a row below the first few, which a small window may cut, by a
    click on the first and Down keys."""
    if index >= 5:
        run.drive("clickat", window, VIEW, 60, ROW // 2, "keys", window, ",".join(["28"] * index + ["0D"]))
    elif enter:
        run.drive("clickat", window, VIEW, 60, index * ROW + ROW // 2, "keys", window, "0D")
    else:
        run.drive("dblclickat", window, VIEW, 60, index * ROW + ROW // 2)


def case_home(run):
    port = run.args.port
    run.write_ini(f"[Home Gopher Server]\r\nHost=home.tarnwell.test\r\nPort={port}\r\nActivate=1\r\n"
                  f"[Viewer]\r\nTelnet sessionProg={win(run.args.recorder)}\r\nTelnet sessionPar=params\r\n")
    run.start()
    run.drive("wait", HOME, 30)
    root = gopher_menu(port)
    run.wait_rows(HOME, root)
    expect(f"status Loaded {len(root)} Items...Completed" in run.test_log(), f"the menu's status: {run.test_log()}")
    expect(run.value("status", "status", HOME, STATUS) == f"Copied {len(root)} lines to the clipboard, completed",
           "the status after the copy")
    expect(run.value("children", "children", FRAME) == "1", "one window")
    expect(run.value("text", "text", FRAME, 0) == "ORV Gopher", "the title changed with a child")

    left, top, right, bottom = [int(v) for v in run.value("rect", "rect", HOME).split()]

    def problems(shot):
        # Inside the menu window's view, right of its texts.
        colour = screen.pixel(shot, right - 30, top + 60)
        return [] if colour == (255, 255, 255) else [f"the list is {colour}"]
    _, found = screen.grab_until("delvane.png", problems)
    expect(not found, f"screenshot: {found}")

    # Telnet items: two start the recorder, two hosts are refused with a box.
    open_row(run, HOME, root.index("telnet"), enter=True)
    telnet = FRAME + ">|telnet"
    run.drive("wait", telnet, 20)
    run.wait_rows(telnet, gopher_menu(port, "/telnet/"))
    for row, refused in ((0, None), (1, None), (2, "x y"), (3, "-z")):
        open_row(run, telnet, row)
        info = run.box("Telnet Connection Information")
        expect("tn.tarnwell.test" in info or refused in info, f"information box: {info}")
        run.drive("press", "Telnet Connection Information", 1, "gone", "#32770|Telnet Connection Information", 10)
        if refused:
            text = run.box("Gopher Error executing viewer")
            expect(f'"{refused}"' in text, f"the refusal names the host: {text}")
            run.drive("press", "Gopher Error executing viewer", 1)
    lines = run.recorded_starts(2)
    expect(len(lines) == 2, f"recorded starts: {lines}")
    expect(lines[0].endswith(" params tn.tarnwell.test 2323"), f"first start: {lines[0]}")
    expect(lines[1].endswith(" params tn.tarnwell.test"), f"second start (port 23): {lines[1]}")

    # Next and Previous keep a maximised layout maximised.
    run.drive("post", telnet, 0x112, 0xF030, 0)
    run.wait_value("zoomed", "1", "zoomed", telnet)
    run.drive("command", FRAME, 32777)
    run.wait_value("zoomed", "1", "zoomed", HOME)
    run.drive("command", FRAME, 32776)
    run.wait_value("zoomed", "1", "zoomed", telnet)
    expect(run.value("menu", "menu", FRAME, 32777) == "enabled", "Next disabled with children")
    expect(run.close() == 0, "the program did not end with 0")


def case_newitem(run):
    run.write_ini("[Home Gopher Server]\r\nHost=\r\n")
    run.start()
    dlg = "#32770|New Gopher Item"
    run.drive("command", FRAME, 32771)
    run.box("New Gopher Item")
    texts = {69: "Please enter a nickname", 70: "Please enter a valid host", 80: "You must have an entry",
             81: "You have entered an illegal port"}
    # The fields set before OK, the string it shows and the field that then has the focus.
    steps = [({}, 69, 1022), ({1022: "Tree"}, 70, 1023), ({1023: "home.tarnwell.test", 1024: ""}, 80, 1024),
             ({1024: "0"}, 81, 1024), ({1024: "65536"}, 81, 1024), ({1024: "7x"}, 81, 1024)]
    for fields, string, focus in steps:
        for field, value in fields.items():
            run.drive("settext", dlg, field, value)
        run.drive("press", "New Gopher Item", 1)
        text = run.box("Delvane")
        expect(text.startswith(texts[string]), f"string {string} expected: {text}")
        run.drive("press", "Delvane", 1, "gone", "#32770|Delvane", 10)
        expect(run.value("focus", "focus", dlg) == str(focus), f"the focus after string {string}")
    run.drive("settext", dlg, 1024, run.args.port, "press", "New Gopher Item", 1)
    run.drive("wait", FRAME + ">|Tree", 20)
    run.wait_rows(FRAME + ">|Tree", gopher_menu(run.args.port))
    # The well-known servers open as menus of port 70 (refused here), each in its window.
    for command, host in ((32832, "gopher.floodgap.com"), (32824, "gopher.quux.org"), (32825, "sdf.org")):
        run.drive("command", FRAME, command)
        text = run.box("Gopher Error")
        expect(text.startswith("Unable to connect to " + host), f"well-known server {command}: {text}")
        run.drive("press", "Gopher Error", 1, "gone", "#32770|Gopher Error", 10)
        run.wait_value("children", "1", "children", FRAME)
    expect(run.close() == 0, "the program did not end with 0")


def new_item(run, name, host, port):
    dlg = "#32770|New Gopher Item"
    run.drive("command", FRAME, 32771)
    run.box("New Gopher Item")
    run.drive("settext", dlg, 1022, name, "settext", dlg, 1023, host, "settext", dlg, 1024, port,
              "press", "New Gopher Item", 1)


def case_busy(run):
    run.write_ini("[Home Gopher Server]\r\nHost=\r\n")
    run.start()
    new_item(run, "Slow", "slow.tarnwell.test", run.args.port)
    # While the first resolves, the second is turned away.
    new_item(run, "Second", "home.tarnwell.test", run.args.port)
    text = run.box("Gopher Warning")
    expect(text.startswith("Gopher is currently resolving the host name"), f"string 68: {text}")
    run.drive("press", "Gopher Warning", 1)
    run.drive("wait", FRAME + ">|Slow", 20, "sleep", 1500)
    expect(run.value("children", "children", FRAME) == "1", "the second request opened a window")
    expect(run.close() == 0, "the program did not end with 0")
    # The main window closed while a lookup runs: no crash, exit code 0.
    run.start()
    new_item(run, "Slow", "slow.tarnwell.test", run.args.port)
    run.drive("sleep", 300)
    expect(run.close() == 0, "closing during the lookup did not end with 0")


def open_tree_menu(run, folder, ini=""):
    """Starts the program on the home server and opens the menu of one of its folders."""
    port = run.args.port
    run.write_ini(f"[Home Gopher Server]\r\nHost=home.tarnwell.test\r\nPort={port}\r\nActivate=1\r\n" + ini)
    run.start()
    run.drive("wait", HOME, 30)
    root = gopher_menu(port)
    run.wait_rows(HOME, root)
    open_row(run, HOME, root.index(folder))
    menu = FRAME + ">|" + folder
    run.drive("wait", menu, 20)
    rows = gopher_menu(port, "/" + folder)
    run.wait_rows(menu, rows)
    return menu, rows


def case_text(run):
    port = run.args.port
    menu, rows = open_tree_menu(run, "texts")
    # The name, the lines of text in it, and whether it reaches the 32766-byte limit
    # (string 29). The server may send CR LF; the control counts the empty line after a
    # last line end.
    for name, text_lines, cut in (("lines.txt", 1000, False), ("big.txt", None, True), ("exact.txt", None, True)):
        sent = gopher_bytes(port, "/texts/" + name)
        shown = min(len(sent), 32766)
        lines = sent[:shown].count(b"\n") + 1
        if text_lines:
            expect(len(sent.splitlines()) == text_lines, f"{name}: the server sent {len(sent.splitlines())} lines")
        open_row(run, menu, rows.index(name))
        window = FRAME + ">|" + name
        status = "Loaded %d bytes of data, %d Lines" % (shown, lines)
        if cut:
            status += ", Maximum size reached, truncated file"
        run.wait_value("status", status, "status", window, STATUS)
        # The control's whole text as windrive prints it after "text: " (its line ends
        # pass through the console's own; the texts have no empty lines).
        text = run.drive("text", window, 1).split("text: ", 1)[-1]
        expect(text.split() == sent[:shown].decode("latin-1").split(), f"{name}: the window's text")
        run.drive("post", window, 16, 0, 0, "gone", window, 10)
    expect(run.close() == 0, "the program did not end with 0")


def case_download(run):
    # Into the tree's download folder (which holds empty.bin), read at each request.
    tree = os.path.join(run.args.build, "tests", "gopher", "gopher-tree", "downloads")
    payload = bytes(range(256)) * 800   # 200 kB of every byte value
    open(os.path.join(tree, "all.bin"), "wb").write(payload)
    into = os.path.join(run.work, "dl dir")
    os.makedirs(into)
    missing = os.path.join(run.work, "no such viewer.exe")
    viewer = f"[Viewer]\r\nBinary fileDir={win(into)}\r\nBinary fileProg="
    menu, rows = open_tree_menu(run, "downloads", viewer + f"{win(run.args.recorder)}\r\nBinary filePar=params\r\n")

    def download(name, size):
        before = len(open(run.log, errors="replace").read().splitlines()) if os.path.exists(run.log) else 0
        open_row(run, menu, rows.index(name))
        local = os.path.join(into, name.replace(".bin", ".BIN"))   # the viewer record's extension
        done = f"Download completed for file: {win(local)}, {size} bytes of data Received"
        run.wait_value("status", done, "status", FRAME, STATUS)
        run.wait_value("children", "2", "children", FRAME)   # the download window closed itself
        return run.test_log().splitlines()[before:]

    log = download("all.bin", len(payload))
    got = open(os.path.join(into, "all.BIN"), "rb").read()
    expect(got == payload, f"all.bin arrived as {len(got)} other bytes")
    expect("status Download completed for file: " in "\n".join(log), f"the child's status: {log}")
    expect("beep 4294967295" in log, f"no beep at the end: {log}")
    starts = run.recorded_starts(1)
    expect(len(starts) == 1 and starts[0].endswith(' params "' + win(os.path.join(into, "all.BIN")) + '"'),
           f"the viewer's command line: {starts}")
    expect("status Loading viewer program..." in log, f"string 64: {log}")

    log = download("empty.bin", 0)
    expect(os.path.getsize(os.path.join(into, "empty.BIN")) == 0, "the empty file")
    run.close()

    # A viewer that does not exist: the box, string 63, and the file stays.
    os.remove(os.path.join(into, "all.BIN"))
    open_tree_menu(run, "downloads", viewer + f"{win(missing)}\r\n")
    open_row(run, menu, rows.index("all.bin"))
    run.box("Gopher Error executing viewer")
    run.drive("press", "Gopher Error executing viewer", 1, "gone", "#32770|Gopher Error executing viewer", 10)
    run.wait_value("children", "2", "children", FRAME)
    expect("status Error occurred while invoking viewer program" in run.test_log(), "string 63")
    expect(os.path.getsize(os.path.join(into, "all.BIN")) == len(payload), "the file went with the viewer")
    run.close()

    # The run flag off: the download completes and nothing starts.
    open_tree_menu(run, "downloads", viewer + f"{win(run.args.recorder)}\r\nBinary fileRunViewer=0\r\n")
    started = len(run.recorded_starts(0, seconds=0))
    download("all.bin", len(payload))
    expect(len(run.recorded_starts(started + 1, seconds=2)) == started, "a viewer started with the run flag off")
    expect(run.close() == 0, "the program did not end with 0")


def server_port(variable):
    port, state = server_state(variable)
    expect(port, f"no port in {state}")
    return port, state


def case_cso(run):
    ph_port, ph_state = server_port(run.args.ph_env)
    ph_log = os.path.join(ph_state, "ph.log")
    book = os.path.join(run.args.build, "tests", "gopher", "gopher-tree", "cso")
    open(os.path.join(book, "gophermap"), "w").write(f"2Phone book\t\t127.0.0.1\t{ph_port}\r\n")
    menu, rows = open_tree_menu(run, "cso")
    expect(rows == ["Phone book"], f"the phone book's menu: {rows}")
    dlg = "#32770|CSO Phonebook Request"
    window = FRAME + ">|Phone book"

    def query(fields):
        logged = os.path.getsize(ph_log) if os.path.exists(ph_log) else 0
        open_row(run, menu, 0)
        run.box("CSO Phonebook Request")
        for field, value in fields.items():
            run.drive("settext", dlg, field, value)
        run.drive("press", "CSO Phonebook Request", 1, "gone", dlg, 10, "wait", window, 20)
        until = time.time() + 20
        while not run.value("status", "status", window, STATUS).startswith("Loaded"):
            expect(time.time() < until, "the reply never showed")
            time.sleep(0.3)
        # windrive's console doubles each line end.
        text = run.drive("text", window, 1).split("text: ", 1)[-1].replace("\n\n", "\n")
        sent = open(ph_log, "rb").read()[logged:]
        run.drive("post", window, 16, 0, 0, "gone", window, 10)
        return text, sent

    # Four empty fields: string 72, and the dialog stays.
    open_row(run, menu, 0)
    run.box("CSO Phonebook Request")
    run.drive("press", "CSO Phonebook Request", 1)
    text = run.box("Delvane")
    expect(text.startswith("In order to perform a CSO Phonebook search"), f"string 72: {text}")
    run.drive("press", "Delvane", 1, "gone", "#32770|Delvane", 10)
    expect(run.value("focus", "focus", dlg) == "1044", "the focus went from the name")
    run.drive("press", "CSO Phonebook Request", 2, "gone", dlg, 10)
    expect(run.value("children", "children", FRAME) == "2", "Cancel opened a window")

    text, sent = query({1044: "smith"})
    expect(sent == b'query name="smith" \nquit\n\r\n', f"the query sent: {sent!r}")
    golden = open(os.path.join(ROOT, "tests", "fixtures", "gopher", "ph", "smith.golden")).read()
    expect(text.rstrip("\n") == golden.rstrip("\n"), f"the grouped reply: {text!r}")

    text, sent = query({1044: "Alice", 1046: "alice@", 1047: "High", 1045: "0199"})
    expect(sent == b'query name="Alice" address="High" email="alice@" phone="0199" \nquit\n\r\n',
           f"the four fields: {sent!r}")
    expect("name: Brown, Alice" in text, f"the reply to four fields: {text!r}")
    expect(run.close() == 0, "the program did not end with 0")


def case_rows(run):
    menu, rows = open_tree_menu(run, "rows")
    expect(len(rows) == 250, f"the server's menu of {len(rows)} rows")
    run.wait_rows(menu, rows, "keys", menu, "11+43")   # Ctrl+C
    details = "#32770|Item Details"

    def selected():
        run.drive("command", menu, 32785)
        run.box("Item Details")
        name = run.value("text", "text", details, 1090)
        run.drive("press", "Item Details", 1, "gone", details, 10)
        return name

    # Keys and clicks move the selection (Page Down by a window's rows).
    run.drive("clickat", menu, VIEW, 60, ROW // 2)
    expect(selected() == rows[0], "a click on the first row")
    for keys, row in (("28", 1), ("23", 249), ("24", 0)):
        run.drive("keys", menu, keys)
        expect(selected() == rows[row], f"keys {keys}: not row {row}")
    run.drive("keys", menu, "22")
    paged = rows.index(selected())
    expect(paged > 1, f"Page Down went to row {paged}")
    run.drive("keys", menu, "24", "clickat", menu, VIEW, 60, 3 * ROW + ROW // 2)
    expect(selected() == rows[3], "a click on the fourth row")

    # A screenshot of the rows with their icons, the selection at the end.
    run.drive("keys", menu, "23")
    left, top, right, bottom = [int(v) for v in run.value("rect", "rect", menu).split()]

    def problems(shot):
        # The icon column: the cells' frames and colours, not the window's white.
        column = [p[0] for p in screen.pixels(shot, left + 12, top + 40, 1, 80)]
        return [] if len(set(column)) > 2 else [f"no icons: {set(column)}"]
    _, found = screen.grab_until("delvane_rows.png", problems)
    expect(not found, f"screenshot: {found}")

    # Find: any case, downwards from the top; F1 names the find topic; no match beeps.
    find = "#32770|Find"
    run.drive("keys", menu, "24", "command", menu, 57636)
    run.box("Find")
    run.drive("settext", find, 1152, "NEEDLE", "press", "Find", 1, "sleep", 500)
    expect(selected() == "Needle in the menu", "the find")
    run.drive("keys", find, "70", "sleep", 500)
    expect("help 1 131104" in run.test_log(), f"F1 in the find dialog: {run.test_log()!r}")
    beeps = run.test_log().count("beep 4294967295")
    run.drive("settext", find, 1152, "no row holds this", "press", "Find", 1, "sleep", 500)
    expect(run.test_log().count("beep 4294967295") == beeps + 1, "no beep for a find without a match")
    expect(selected() == "Needle in the menu", "the selection moved on a find without a match")
    run.drive("press", "Find", 2, "gone", find, 10)

    # Get Item As Different Type: the binary item as a text document.
    other = "#32770|Get Item As Different Type"
    run.drive("keys", menu, "24", "clickat", menu, VIEW, 60, 2 * ROW + ROW // 2, "command", menu, 32822)
    run.box("Get Item As Different Type")
    run.drive("keys", other, "24,54")
    expect(run.value("selection", "combo", other, 1034) == "Text Document", "the type chosen")
    run.drive("press", "Get Item As Different Type", 1, "gone", other, 10)
    text = FRAME + ">|Binary lines"
    run.drive("wait", text, 20)
    until = time.time() + 20
    while not run.value("status", "status", text, STATUS).startswith("Loaded"):
        expect(time.time() < until, "the text never showed")
        time.sleep(0.3)
    sent = gopher_bytes(run.args.port, "/texts/lines.txt")
    status = "Loaded %d bytes of data, %d Lines" % (len(sent), sent.count(b"\n") + 1)
    expect(run.value("status", "status", text, STATUS) == status, "the text window's status")
    run.drive("post", text, 16, 0, 0, "gone", text, 10)

    # Wine has no printer here: print preview says so and leaves the tool bar shown (the
    # preview itself is checked in-process on the recording printer).
    run.wait_value("visible", "1", "visible", FRAME, TOOL_BAR)
    run.drive("command", FRAME, 57608)
    expect(run.box("Delvane").startswith("No printer is set up."), "the message without a printer")
    run.drive("press", "Delvane", 1, "gone", "#32770|Delvane", 10)
    expect(run.value("visible", "visible", FRAME, TOOL_BAR) == "1", "the tool bar went without a preview")
    expect(run.close() == 0, "the program did not end with 0")


def case_run(run):
    # A run directory a person has used: the window place stays as they left it.
    run_dir = os.path.join(run.work, "run")
    os.makedirs(run_dir)
    open(os.path.join(run_dir, "Delvane.INI"), "w").write(PLACE)
    env = dict(run.env)
    env.pop("ETC")
    output = open(os.path.join(run.work, "run.out"), "w")
    proc = subprocess.Popen([os.path.join(ROOT, "tools", "start-program"), "--tree", run.args.build,
                             "--run-dir", run_dir, "Delvane"], env=env, stdout=output, stderr=subprocess.STDOUT)
    run.proc = proc
    run.drive("wait", HOME, 60)
    port = int(open(os.path.join(run_dir, "gopher.port")).read())
    run.wait_rows(HOME, gopher_menu(port))
    expect(ini_value(os.path.join(run_dir, "Delvane.INI"), "Home Gopher Server", "Port") == str(port), "home port")
    for name in ("NETRIG.INI", "Delvane.INI"):
        expect(os.path.exists(os.path.join(run_dir, name)), f"{name} in the run directory")
    expect(run.close() == 0, "the run did not end with 0")
    expect(not os.path.exists(os.path.join(run_dir, "servers", "gopher", "server.env")), "the server's state")
    expect_closed(port, "the gopher server")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--delvane", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--recorder", required=True)
    parser.add_argument("--server-env")
    parser.add_argument("--ph-env")
    parser.add_argument("--build")
    args = parse_with_emulator(parser)
    args.port = 0
    if args.server_env:
        args.port = server_state(args.server_env)[0]
        expect(args.port, "the gopher server did not start")
    run = Run(args)
    try:
        {"start": case_start, "home": case_home, "newitem": case_newitem, "busy": case_busy,
         "run": case_run, "text": case_text, "rows": case_rows,
         "download": case_download, "cso": case_cso}[args.case](run)
    finally:
        if run.proc and run.proc.poll() is None:
            run.proc.kill()
            run.proc.wait()
    print("ok")


if __name__ == "__main__":
    main()
