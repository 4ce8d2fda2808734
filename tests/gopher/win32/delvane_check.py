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
its screenshot, another type for an item, print preview without a printer), bookmarks
(the chain across restarts, the bookmark window, start bookmarks, Go Home, Windows
ending), viewers (the viewer dialog, its choosers, and where the next download goes),
search (a start bookmark, a text, a search through the scripted peer, bookmarked and
asked again after a restart; a screenshot of the bookmark window).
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
from checks import (DrivenProgram, expect, expect_closed, fail, ini_value, parse_with_emulator, server_state,  # noqa: E402
                    win)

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


class Run(DrivenProgram):
    WAIT_SECONDS = 20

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


def ini_sections(path):
    """Each section's "key=value" lines, in the file's order."""
    sections, current = {}, None
    for line in open(path, errors="replace").read().splitlines():
        line = line.strip()
        if line.startswith("["):
            current = sections.setdefault(line[1:line.find("]")], [])
        elif current is not None and "=" in line:
            current.append(line)
    return sections


def bookmark_lines(description, host, port, selector, type_, next_entry, activate=0):
    return [f"Description={description}", f"Host={host}", f"Port={port}", f"Activate={activate}",
            f"Selector={selector}", f"Type={type_}", "Filename=", f"Nextentry={next_entry}"]


def expect_chain(run, golden):
    """The INI file's bookmark sections are the golden ones, and no others."""
    got = {name: lines for name, lines in ini_sections(run.ini).items() if name.lower().startswith("bookmark")}
    expect(got == golden, f"the bookmark chain: {got!r}, not {golden!r}")


def menu_item(port, name):
    """(type, selector, host, port) of a row of the server's root menu."""
    for line in gopher_bytes(port, "").decode(errors="replace").split("\r\n"):
        fields = line[1:].split("\t")
        if line and fields[0] == name:
            return line[0], fields[1], fields[2], fields[3]
    fail(f"no {name} in the root menu")


def case_bookmarks(run):
    port = run.args.port
    home_ini = f"[Home Gopher Server]\r\nHost=home.tarnwell.test\r\nPort={port}\r\nActivate=1\r\n"
    run.write_ini(home_ini)
    run.start()
    run.drive("wait", HOME, 30)
    root = gopher_menu(port)
    run.wait_rows(HOME, root)
    # The menu itself, then two of its rows.
    run.drive("command", HOME, 32795)
    for name in ("about.txt", "docs"):
        keys = ",".join(["24"] + ["28"] * root.index(name))   # Home, then Down
        run.drive("clickat", HOME, VIEW, 60, ROW // 2, "keys", HOME, keys, "command", HOME, 32780)
    expect(run.close() == 0, "the program did not end with 0")
    about, docs = menu_item(port, "about.txt"), menu_item(port, "docs")
    golden = {"Bookmark": bookmark_lines("Home Gopher Server", "home.tarnwell.test", port, "", 1, "Bookmark1"),
              "Bookmark1": bookmark_lines("about.txt", about[2], about[3], about[1], about[0], "Bookmark2"),
              "Bookmark2": bookmark_lines("docs", docs[2], docs[3], docs[1], docs[0], "")}
    expect_chain(run, golden)

    run.start()
    run.drive("wait", HOME, 30, "command", FRAME, 32773)
    marks = FRAME + ">|Bookmark Window"
    run.drive("wait", marks, 20)
    run.wait_rows(marks, ["Home Gopher Server", "about.txt", "docs"])
    expect(run.value("menu", "menu", FRAME, 32780).startswith("grayed"), "Set Bookmark in the bookmark window")
    run.drive("clickat", marks, VIEW, 60, 2 * ROW + ROW // 2, "command", marks, 32793)
    run.wait_rows(marks, ["Home Gopher Server", "about.txt"])
    run.drive("command", marks, 32785)
    run.box("Item Details")
    expect(run.value("text", "text", "#32770|Item Details", 1090) == "about.txt", "the new last row not selected")
    run.drive("press", "Item Details", 2, "gone", "#32770|Item Details", 10)
    # A second Open Bookmark Window brings the same window up.
    run.drive("command", FRAME, 32772, "wait", HOME, 10, "command", FRAME, 32773, "sleep", 500)
    expect(run.value("childtitles", "childtitles", FRAME).split("|")[0] == "Bookmark Window", "not in front")
    expect(run.value("children", "children", FRAME) == "2", "a second bookmark window")
    # The History Window lists this run's requests.
    run.drive("command", FRAME, 32775, "wait", FRAME + ">|History Window", 20)
    run.wait_rows(FRAME + ">|History Window", ["Home Gopher Server"])
    expect(run.close() == 0, "the second run did not end with 0")
    del golden["Bookmark2"]
    golden["Bookmark1"][-1] = "Nextentry="
    expect_chain(run, golden)
    run.start()
    run.drive("wait", HOME, 30, "command", FRAME, 32773, "wait", marks, 20)
    run.wait_rows(marks, ["Home Gopher Server", "about.txt"])
    expect(run.close() == 0, "the third run did not end with 0")

    # Two bookmarks marked for the start open in chain order; the home server does not.
    chain = (f"[Bookmark]\r\nDescription=texts\r\nHost=home.tarnwell.test\r\nPort={port}\r\nActivate=1\r\n"
             f"Selector=/texts/\r\nType=1\r\nNextentry=Bookmark1\r\n"
             f"[Bookmark1]\r\nDescription=docs\r\nHost=home.tarnwell.test\r\nPort={port}\r\nActivate=1\r\n"
             f"Selector=/docs/\r\nType=1\r\nNextentry=\r\n")
    run.write_ini(home_ini.replace("Activate=1", "Activate=0") + chain)
    run.start()
    for title in ("texts", "docs"):
        run.drive("wait", FRAME + ">|" + title, 20)
    run.wait_value("childtitles", "docs|texts", "childtitles", FRAME)

    # Go Home twice: one home window, brought to the front.
    run.drive("command", FRAME, 32772, "wait", HOME, 20)
    run.wait_rows(HOME, root)
    run.drive("command", FRAME, 32777, "sleep", 300, "command", FRAME, 32772, "sleep", 500)
    expect(run.value("children", "children", FRAME) == "3", "Go Home opened a second window")
    expect(run.value("childtitles", "childtitles", FRAME).split("|")[0] == "Home Gopher Server", "home not in front")
    # Minimised, it is restored; maximised when the active child is.
    run.drive("post", HOME, 0x112, 0xF020, 0)
    run.wait_value("iconic", "1", "iconic", HOME)
    run.drive("command", FRAME, 32772)
    run.wait_value("iconic", "0", "iconic", HOME)
    expect(run.value("zoomed", "zoomed", HOME) == "0", "home maximised")
    run.drive("post", HOME, 0x112, 0xF020, 0)
    run.wait_value("iconic", "1", "iconic", HOME)
    texts = FRAME + ">|texts"
    run.drive("post", texts, 0x112, 0xF030, 0)
    run.wait_value("zoomed", "1", "zoomed", texts)
    run.drive("command", FRAME, 32772)
    run.wait_value("zoomed", "1", "zoomed", HOME)

    # Windows ends: the settings are written as at exit; then the test ends the process.
    run.drive("send", FRAME, 0x16, 1, 0)
    expect_chain(run, {"Bookmark": bookmark_lines("texts", "home.tarnwell.test", port, "/texts/", 1, "Bookmark1", 1),
                       "Bookmark1": bookmark_lines("docs", "home.tarnwell.test", port, "/docs/", 1, "", 1)})
    expect(ini_value(run.ini, "Home Gopher Server", "Activate") == "0", "the home server's Activate")
    run.proc.kill()
    run.proc.wait()


VIEWERS = "#32770|Gopher Viewer Configuration"
TYPES = ["Text Document", "GIF file", "Image file", "Binary file", "HTML file", "Movie file", "Picture file",
         "Sound file", "BinHex Macintosh file", "DOS binary archive file", "UNIX UUencoded file", "Fennimar file",
         "Telnet session", "TN3270 session"]


def open_viewers(run):
    run.drive("command", FRAME, 32791)
    run.box("Gopher Viewer Configuration")


def choose_type(run, name):
    run.drive("sendto", VIEWERS, 1057, 0x14E, TYPES.index(name), 0, "notify", VIEWERS, 1057, 1)
    expect(run.value("selection", "combo", VIEWERS, 1057) == name, f"the type {name} not chosen")


def case_viewers(run):
    fixture = os.path.join(run.work, "viewer dir")
    os.makedirs(fixture)
    run.write_ini("[Home Gopher Server]\r\nHost=\r\n")
    run.start()
    open_viewers(run)
    expect(run.value("selection", "combo", VIEWERS, 1057) == "Binary file", "the type shown first")
    expect(run.value("focus", "focus", VIEWERS) == "1057", "the focus at the start")
    # Another type and back keeps the edit; Cancel drops it and writes nothing.
    run.drive("settext", VIEWERS, 1061, "XYZ")
    choose_type(run, "GIF file")
    expect(run.value("text", "text", VIEWERS, 1061) == "GIF", "the GIF record's extension")
    choose_type(run, "Binary file")
    expect(run.value("text", "text", VIEWERS, 1061) == "XYZ", "the edit went with the type change")
    run.drive("press", "Gopher Viewer Configuration", 2, "gone", VIEWERS, 10)
    expect("Viewer" not in ini_sections(run.ini), "Cancel wrote [Viewer]")
    open_viewers(run)
    expect(run.value("text", "text", VIEWERS, 1061) == "BIN", "Cancel kept the edit")

    # A dot in the extension: string 89, the focus on it.
    run.drive("settext", VIEWERS, 1061, "A.", "press", "Gopher Viewer Configuration", 1)
    text = run.box("Delvane")
    expect(text.startswith("Please enter the file extension without a period"), f"string 89: {text}")
    run.drive("press", "Delvane", 1, "gone", "#32770|Delvane", 10)
    expect(run.value("focus", "focus", VIEWERS) == "1061", "the focus after string 89")
    run.drive("settext", VIEWERS, 1061, "BIN")

    # The directory chooser brings back a fixture directory.
    run.drive("press", "Gopher Viewer Configuration", 1073)
    chooser = "Configure Binary file Download Directory"
    run.box(chooser)
    expect(run.value("visible", "visible", "#32770|" + chooser, 1120) == "0", "the file list shown")
    expect(run.value("text", "text", "#32770|" + chooser, 1152) == "Junk", "the file name")
    expect(run.value("focus", "focus", "#32770|" + chooser) == "1121", "the focus in the chooser")
    run.drive("settext", "#32770|" + chooser, 1152, win(os.path.join(fixture, "Junk")), "press", chooser, 1,
              "gone", "#32770|" + chooser, 10)
    expect(run.value("text", "text", VIEWERS, 1060) == win(fixture), "the chosen directory")

    # Browse sets the program.
    run.drive("press", "Gopher Viewer Configuration", 1072)
    browse = "Configure Binary file Viewer Program"
    run.box(browse)
    run.drive("settext", "#32770|" + browse, 1148, win(run.args.recorder), "press", browse, 1,
              "gone", "#32770|" + browse, 10)
    expect(run.value("text", "text", VIEWERS, 1062) == win(run.args.recorder), "the program chosen")

    # Save with a session type shown: its hidden fields are not asked about.
    choose_type(run, "Telnet session")
    expect(run.value("visible", "visible", VIEWERS, 1061) == "0", "the extension shown for telnet")
    expect(run.value("text", "text", VIEWERS, 32811) == "Telnet", "the run group's text")
    run.drive("press", "Gopher Viewer Configuration", 1, "gone", VIEWERS, 10)
    viewer = ini_sections(run.ini).get("Viewer", [])
    expect("DefaultItemType=Telnet session" in viewer, f"DefaultItemType: {viewer}")
    for name in TYPES:
        expect(any(line.startswith(name + "RunViewer=") for line in viewer), f"{name} not written: {viewer}")
    expect(f"Binary fileDir={win(fixture)}" in viewer, f"the directory: {viewer}")
    expect(f"Binary fileProg={win(run.args.recorder)}" in viewer, f"the program: {viewer}")
    expect(run.close() == 0, "the program did not end with 0")

    # The next download lands there.
    open(os.path.join(run.args.build, "tests", "gopher", "gopher-tree", "downloads", "all.bin"), "wb").write(b"x")
    viewers = open(run.ini).read().split("[Viewer]", 1)[1]
    menu, rows = open_tree_menu(run, "downloads", "[Viewer]" + viewers)
    open_row(run, menu, rows.index("empty.bin"))
    local = os.path.join(fixture, "empty.BIN")
    run.wait_value("status", f"Download completed for file: {win(local)}, 0 bytes of data Received",
                   "status", FRAME, STATUS)
    expect(os.path.exists(local), "the download is not in the viewer's directory")
    expect(run.close() == 0, "the last run did not end with 0")


def case_search(run):
    """End to end: a bookmark to the server's root opens at start, a text item, a search
    through the scripted peer, its menu bookmarked; after a restart the search asks again."""
    port = run.args.port
    peer_log = os.path.join(run.work, "peer.log")
    port_file = os.path.join(run.work, "peer.port")
    answer = "send 0First found\\t/found/1\\t127.0.0.1\\t70\\r\\n1Second found\\t/found/2\\t127.0.0.1\\t70\\r\\n.\\r\\n"
    script = os.path.join(run.work, "search.script")
    open(script, "w").write(f"expect sel\\tw1 w2\\r\\n\n{answer}\nclose\naccept\nexpect sel\\tw3\\r\\n\n{answer}\n"
                            "close\n")
    peer = subprocess.Popen([sys.executable, os.path.join(ROOT, "tests", "harness", "peer.py"), "--script", script,
                             "--port-file", port_file, "--log", peer_log, "--timeout", "200"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        until = time.time() + 20
        while not (os.path.exists(port_file) and open(port_file).read().strip()):
            expect(time.time() < until, "the scripted peer gave no port")
            time.sleep(0.1)
        peer_port = int(open(port_file).read().strip())
        folder = os.path.join(run.args.build, "tests", "gopher", "gopher-tree", "search")
        open(os.path.join(folder, "gophermap"), "w").write(
            f"0Read me\t/search/readme.txt\t127.0.0.1\t{port}\r\n7Find words\tsel\t127.0.0.1\t{peer_port}\r\n")
        run.write_ini(f"[Home Gopher Server]\r\nHost=\r\n[Bookmark]\r\nDescription=Root\r\nHost=127.0.0.1\r\n"
                      f"Port={port}\r\nActivate=1\r\nSelector=\r\nType=1\r\nNextentry=\r\n")
        run.start()
        root_window = FRAME + ">|Root"
        run.drive("wait", root_window, 30)
        root = gopher_menu(port)
        run.wait_rows(root_window, root)
        open_row(run, root_window, root.index("search"))
        menu = FRAME + ">|search"
        run.drive("wait", menu, 20)
        run.wait_rows(menu, ["Read me", "Find words"])
        open_row(run, menu, 0)
        text_window = FRAME + ">|Read me"
        run.drive("wait", text_window, 20)
        sent = gopher_bytes(port, "/search/readme.txt").decode("latin-1")
        until = time.time() + 20
        while run.drive("text", text_window, 1).split("text: ", 1)[-1].split() != sent.split():
            expect(time.time() < until, "the text window never showed the fixture text")
            time.sleep(0.3)
        run.drive("post", text_window, 16, 0, 0, "gone", text_window, 10)

        def search(words):
            open_row(run, menu, 1)
            run.box("Gopher Search")
            run.drive("settext", "#32770|Gopher Search", 1002, words, "press", "Gopher Search", 1,
                      "gone", "#32770|Gopher Search", 10)
            found = FRAME + ">|Find words"
            run.drive("wait", found, 20)
            run.wait_rows(found, ["First found", "Second found"])
            return found

        found = search("w1 w2")
        expect("sel\\tw1 w2\\r\\n" in open(peer_log).read(), f"the peer's log: {open(peer_log).read()!r}")
        run.drive("command", found, 32795)
        # The Bookmark Window beside the menu, as an artifact.
        run.drive("command", FRAME, 32773, "wait", FRAME + ">|Bookmark Window", 20, "command", FRAME, 0xE133)
        run.wait_rows(FRAME + ">|Bookmark Window", ["Root", "Find words"])
        left, top, right, bottom = [int(v) for v in run.value("rect", "rect", FRAME + ">|Bookmark Window").split()]

        def problems(shot):
            colour = screen.pixel(shot, right - 30, top + 60)
            return [] if colour == (255, 255, 255) else [f"the bookmark list is {colour}"]
        _, found_problems = screen.grab_until("delvane_bookmarks.png", problems)
        expect(not found_problems, f"screenshot: {found_problems}")
        expect(run.close() == 0, "the program did not end with 0")

        run.start()
        run.drive("wait", root_window, 30, "command", FRAME, 32773)
        marks = FRAME + ">|Bookmark Window"
        run.drive("wait", marks, 20)
        run.wait_rows(marks, ["Root", "Find words"])
        run.drive("dblclickat", marks, VIEW, 60, ROW + ROW // 2)
        run.box("Gopher Search")
        run.drive("settext", "#32770|Gopher Search", 1002, "w3", "press", "Gopher Search", 1,
                  "gone", "#32770|Gopher Search", 10)
        run.drive("wait", FRAME + ">|Find words", 20)
        run.wait_rows(FRAME + ">|Find words", ["First found", "Second found"])
        log = open(peer_log).read()
        expect("sel\\tw3\\r\\n" in log and "w1 w2\\tw3" not in log, f"the second search: {log!r}")
        expect(run.close() == 0, "the second run did not end with 0")
    finally:
        peer.kill()
        peer.wait()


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
    root = gopher_menu(port)
    run.wait_rows(HOME, root)
    expect(ini_value(os.path.join(run_dir, "Delvane.INI"), "Home Gopher Server", "Port") == str(port), "home port")
    for name in ("NETRIG.INI", "Delvane.INI"):
        expect(os.path.exists(os.path.join(run_dir, name)), f"{name} in the run directory")
    # A text item, and a search that is kept as a bookmark across runs (the server may
    # take another port in the next run: the bookmark is only listed).
    open_row(run, HOME, root.index("about.txt"))
    run.drive("wait", FRAME + ">|about.txt", 20, "post", FRAME + ">|about.txt", 16, 0, 0,
              "gone", FRAME + ">|about.txt", 10)
    open_row(run, HOME, root.index("find"))
    run.drive("wait", FRAME + ">|find", 20)
    run.wait_rows(FRAME + ">|find", ["Search the documents"])
    found = FRAME + ">|Search the documents"

    open_row(run, FRAME + ">|find", 0)
    run.box("Gopher Search")
    run.drive("settext", "#32770|Gopher Search", 1002, "guide", "press", "Gopher Search", 1,
              "gone", "#32770|Gopher Search", 10, "wait", found, 20)
    run.wait_rows(found, gopher_menu(port, "/docs/"))
    run.drive("command", found, 32795)
    expect(run.close() == 0, "the run did not end with 0")
    proc = subprocess.Popen([os.path.join(ROOT, "tools", "start-program"), "--tree", run.args.build,
                             "--run-dir", run_dir, "Delvane"], env=env, stdout=output, stderr=subprocess.STDOUT)
    run.proc = proc
    run.drive("wait", HOME, 60, "command", FRAME, 32773)
    marks = FRAME + ">|Bookmark Window"
    run.drive("wait", marks, 20)
    run.wait_rows(marks, ["Search the documents"])
    expect(run.close() == 0, "the second run did not end with 0")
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
         "download": case_download, "cso": case_cso, "bookmarks": case_bookmarks, "viewers": case_viewers,
         "search": case_search}[args.case](run)
    finally:
        if run.proc and run.proc.poll() is None:
            run.proc.kill()
            run.proc.wait()
    print("ok")


if __name__ == "__main__":
    main()
