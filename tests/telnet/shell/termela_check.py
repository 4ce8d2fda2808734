#!/usr/bin/env python3
"""Runs the telnet program as a person would, through tnprobe, and checks what it shows.

    termela_check.py CASE --termela EXE --probe EXE --vkp FILE --etc DIR [--port N]
                     [--server-env VAR] -- EMULATOR...

Cases: session (telnetd: open, type, screenshot, Exit cancelled, close, save), second
(a second start ends at once), nofont (no TCPTRML.FON beside the program), commands
(under the scripted peer: 123, 602, F1 in the menus, 101-104), burst (a host of our own
sends --burst MB, then resets; --recvbuff sets [TRMAIN] RecvBuff), tn3270 (inside the
scripted tn3270 host with --choice1 a 3270 model: its sample screen, dumped and shot, then
the host's logon dialog typed through tnprobe and --keys tnkeys, shot with "X" and "I"),
tn5250 (inside the scripted tn5250 host with --choice1 ORV-5250, --col132 for
TN5250Col132Em1 = 1: its sign-on screen dumped and shot, Read Immediate answered, the
sense-code box of a faulty record read and pressed; at 24 x 80 a text-assist screen
dumped and shot, Enter and PF3 sent, Save Screen and restore, then a paragraph typed with
Tab, an underlined word and a carrier return, the status rows and an operator error
shot), legacy (telnetd: the definition in the old single [Termela] section is moved, shown in the
side bar and opened), newuser (telnetd: the four keys a new user writes, no TELNET.CFG:
message 319, then the host's screen), parallel (telnetd: four sessions start at once while
other Wine programs run; each shows its first screen), flood (telnetd: 1 MiB of numbered
lines; the last screen against --grid), dialogs (telnetd: Define, Modify, Open, Switch, Close,
Remove and About from the menus and side bar; Exit saves, a restart shows it), marking
(under the scripted peer: marks made by posted and real drags copied, paste, scroll bars
of a small window, auto-scroll, maximise and restore, a key during a drag), mark (telnetd:
two lines of the shell's output copied, a pasted command run), font (telnetd: "&Font..." on the VT220 session, another size with "Auto Window Resize", then a
Cancel; Exit saves FontSize), panels (--ini with 0, 3 or 5 definitions: the main window's
and panels' places for every View toggle, the painted buttons shot and probed), dde (telnetd, with --morrowix:
the launcher's readiness, refused items and names, sessions it opens one, two, nine and
fifty at a time, behind the Open and Close dialogs, port 0 and control bytes), reconfigure
(telnetd: "&Reconfigure Session..." with a scripted haldrive, the new colours after it
ends; then haldrive's file list and edit window, one that crashes, one still up at exit).
The ETC directory is a copy of DIR in the working directory (netrig.ini taken from --ini
when given), with the port filled in.
"""
import argparse
import os
import random
import re
import shutil
import socket
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402
from checks import expect, fail, ini_value, parse_with_emulator, server_state  # noqa: E402

SESSION = ["TELNET_Session", "loop"]
MAIN = ["TNCLASS", "ORV Telnet"]


class Run:
    def __init__(self, args):
        self.args = args
        choice1 = getattr(args, "choice1", None)   # other drivers build their own arguments
        name = f"termela_{args.case}" + (f"_{args.recvbuff}" if args.case == "burst" else "") + (
            f"_{choice1}" if choice1 else "") + ("_col132" if getattr(args, "col132", False) else "") + (
            f"_{os.path.splitext(os.path.basename(args.ini))[0]}" if args.case == "panels" else "")
        self.work = os.path.abspath(name)
        shutil.rmtree(self.work, ignore_errors=True)
        self.etc = os.path.join(self.work, "etc")
        shutil.copytree(args.etc, self.etc)
        shutil.copy(args.vkp, self.etc)
        ini = os.path.join(self.etc, "netrig.ini")
        if getattr(args, "ini", None):
            shutil.copy(args.ini, ini)
        text = open(ini).read().replace("{port}", str(args.port)).replace("{recvbuff}", args.recvbuff)
        if choice1:
            text = text.replace("Choice1Emulator=VT220", f"Choice1Emulator={choice1}\nTranslationFile1=DEF3270.XLT" +
                                ("\nTN5250Col132Em1=1\nTN5250ColSep1=1" if getattr(args, "col132", False) else ""))
        if args.case not in ("session", "commands", "marking", "mark", "burst", "bench", "tn3270", "tn5250", "legacy",
                             "newuser", "parallel", "flood", "font", "reconfigure"):
            text = text.replace("AutoStartSession=1", "AutoStartSession=0")
        if args.case == "legacy":
            text = text.replace("[Termela0]", "[Termela]")
        open(ini, "w").write(text)
        self.ini = ini
        self.log = os.path.join(self.work, "termela.log")
        self.env = dict(os.environ, ETC="Z:" + self.etc.replace("/", "\\"),
                        TARNWELL_TERMELA_LOG="Z:" + self.log.replace("/", "\\"))
        self.proc = None
        self.listener = None

    def start(self, exe=None):
        # In a directory of its own: the search path must not find a font file by chance.
        self.output = open(os.path.join(self.work, "termela.out"), "w")
        return subprocess.Popen(self.args.emulator + [exe or self.args.termela], env=self.env, cwd=self.work,
                                stdout=self.output, stderr=subprocess.STDOUT)

    def probe(self, *steps, check=True):
        # Output through a file: Wine's helper processes may keep a pipe open long after.
        path = os.path.join(self.work, "probe.out")
        with open(path, "w") as out:
            code = subprocess.run(self.args.emulator + [self.args.probe] + [str(s) for s in steps],
                                  stdout=out, stderr=subprocess.STDOUT, timeout=90).returncode
        text = open(path, errors="replace").read()
        if check and code != 0:
            fail(f"probe {' '.join(map(str, steps))}: {text.strip()[-500:]}")
        return text

    def grid(self, session=SESSION):
        open(self.log, "a").close()
        before = len(open(self.log, errors="replace").read())
        self.probe("dump", *session)
        text = open(self.log, errors="replace").read()[before:]
        return text

    def wait_grid(self, pattern, seconds=20, session=SESSION):
        until = time.time() + seconds
        while True:
            text = self.grid(session)
            if re.search(pattern, text, re.I):
                return text
            if time.time() > until:
                fail(f"the screen never showed {pattern!r}:\n{text}\n{self.server_check()}")
            time.sleep(0.5)

    def server_check(self):
        # Tells a silent host from a session that lost what the host sent.
        if self.listener is not None:
            return "(the burst host takes one connection: the dump's socket counts tell what the program did)"
        started = time.time()
        try:
            with socket.create_connection(("127.0.0.1", self.args.port), timeout=10) as s:
                first = s.recv(64)
            return f"a fresh connection got {first!r} after {time.time() - started:.1f} s"
        except OSError as e:
            return f"a fresh connection failed after {time.time() - started:.1f} s: {e}"


def session_echoes(run, shot):
    """The main window and the session come up, telnetd's echo answers a typed line, and
    the screenshot shot is kept; the client area below the text is the session's black."""
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30)
    expect(run.probe("list").strip() == "list: loop", "the session is listed in 300")
    # The host's first screen waits on its name lookups, slow where DNS is out of reach.
    run.wait_grid(r"TERM=vt220", seconds=60)
    run.probe("type", *SESSION, "hello\\r")
    run.wait_grid(r"got:hello")
    left, top, right, bottom = [int(v) for v in run.probe("rect", *SESSION).split()[1:]]

    def problems(shot):
        colour = screen.pixel(shot, (left + right) // 2, bottom - 40)
        return [] if colour == (0, 0, 0) else [f"client area is {colour}"]
    _, found = screen.grab_until(shot, problems)
    expect(not found, f"screenshot: {found}")


def case_session(run):
    run.proc = run.start()
    session_echoes(run, "termela.png")
    # Exit with a session open asks; Cancel keeps everything.
    run.probe("command", *MAIN, 54, "box", "Exit", 20)
    run.probe("press", "Exit", 2, "sleep", 500, "wait", *SESSION, 5)
    # The window moves; closing writes the new place back.
    run.probe("move", *SESSION, 700, 650)
    run.probe("type", *SESSION, "exit\\r", "gone", *SESSION, 20)
    expect(run.probe("list").strip() == "list:", "the list is empty again")
    run.probe("command", *MAIN, 54)
    code = run.proc.wait(timeout=30)
    expect(code == 0, f"exit code {code}")
    expect(ini_value(run.ini, "Termela0", "SessionXCoord") == "700", "the new place is saved")
    expect(ini_value(run.ini, "Termela0", "SessionYCoord") == "650", "the new place is saved")
    # The font is the size the session found (the nearest the font file has).
    expect(re.fullmatch(r"\d{3,4}", ini_value(run.ini, "Termela0", "FontSize") or ""), "the font is saved")
    expect(ini_value(run.ini, "Termela0", "AutoFontResizing") == "0", "the font options are saved")
    expect(ini_value(run.ini, "Unrelated", "Keep") == "this" and ini_value(run.ini, "Unrelated", "Other") == "value",
           "the unrelated section keeps its keys")


def sections(path):
    return [line.strip()[1:line.strip().find("]")] for line in open(path, errors="replace")
            if line.strip().startswith("[")]


def case_legacy(run):
    # Start 1: the [Termela] definition becomes Termela0, with its button in the side bar,
    # and its automatic start opens it.
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30)
    run.wait_grid(r"TERM=vt220", seconds=60)
    run.probe("front", *MAIN)
    out = side_button(run, 14, "loop")
    left, top, right, bottom = [int(v) for v in out.split()[-4:]]

    def problems(shot):
        # The button's face, not the session window or the desktop in front of it.
        colour = screen.pixel(shot, left + 4, top + 4)
        return [] if colour != (0, 0, 0) else [f"button at {left},{top} is {colour}"]
    _, found = screen.grab_until(os.path.join(run.work, "termela-legacy.png"), problems)
    expect(not found, f"screenshot: {found}")
    expect(sections(run.ini).count("Termela0") == 1 and "Termela" not in sections(run.ini),
           f"moved at start: {sections(run.ini)}")
    run.probe("move", *SESSION, 700, 650, "sleep", 300)
    run.probe("command", *MAIN, 54, "box", "Exit", 20)
    run.probe("press", "Exit", 327)
    code = run.proc.wait(timeout=30)
    expect(code == 0, f"exit code {code}")
    expect(ini_value(run.ini, "Termela0", "Hostname") == "127.0.0.1", "the definition is saved as Termela0")
    expect(ini_value(run.ini, "Termela0", "SessionXCoord") == "700" and
           ini_value(run.ini, "Termela0", "SessionYCoord") == "650", "with its placement")
    expect(ini_value(run.ini, "Unrelated", "Keep") == "this" and ini_value(run.ini, "Unrelated", "Other") == "value",
           "the unrelated section keeps its keys")
    first = sections(run.ini)
    expect("Termela" not in first and first.count("Termela0") == 1 and "Termela1" not in first,
           f"one numbered definition, no legacy section: {first}")
    # Start 2 finds the definition where the first left it and adds no copy.
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30)
    run.probe("command", *MAIN, 54, "box", "Exit", 20)
    run.probe("press", "Exit", 327)
    code = run.proc.wait(timeout=30)
    expect(code == 0, f"exit code {code}")
    expect(sections(run.ini) == first, f"the second run adds no copy: {sections(run.ini)}")


def case_second(run):
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640)
    second = run.start()
    code = second.wait(timeout=30)
    expect(code == 0, f"the second start exits 0 (got {code})")
    run.probe("sleep", 300, "wait", *MAIN, 2)
    run.probe("command", *MAIN, 54)
    # The auto-start session (no host listening) may have failed; Exit may ask.
    out = run.probe("box", "Exit", 3, check=False)
    if out.startswith("box:"):
        run.probe("press", "Exit", 327)
    expect(run.proc.wait(timeout=30) == 0, "the first exits 0")


def case_nofont(run):
    alone = os.path.join(run.work, "alone")
    os.makedirs(alone)
    exe = os.path.join(alone, "Termela.exe")
    shutil.copy(run.args.termela, exe)
    run.work = alone
    run.proc = run.start(exe)
    out = run.probe("box", "Telnet error: TCPT036", 30)
    expect("Cannot locate TCPTRML.FON!" in out, out)
    run.probe("press", "Telnet error: TCPT036", 1)
    expect(run.proc.wait(timeout=30) == 0, "the program ends")
    expect(run.probe("gone", *MAIN, 1, check=False).strip() == "", "no main window was made")


def log_text(run):
    open(run.log, "a").close()
    return open(run.log, errors="replace").read()


def side_button(run, button, name, seconds=15):
    """Side-bar button BUTTON shows NAME: its last drawing in the test log painted that
    nickname (the buttons are owner-drawn, without a text of their own)."""
    last = None
    deadline = time.time() + seconds
    while time.time() < deadline:
        drawn = [m.group(2) for m in re.finditer(r"^drawitem \d (\d+) ?(.*?)\s*$", log_text(run), re.M)
                 if int(m.group(1)) == button]
        last = drawn[-1] if drawn else None
        if last == name:
            break
        time.sleep(0.2)
    expect(last == name, f"side bar button {button} shows {name!r}, drew {last!r}")
    return run.probe("button", button)


def case_commands(run):
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30)
    run.wait_grid(r"ready")
    width = lambda: (lambda r: r[2] - r[0])([int(v) for v in run.probe("rect", *SESSION).split()[1:]])
    before = width()
    run.probe("command", *SESSION, 123)
    run.wait_grid(r"grid 132x")
    expect(width() > before, f"the window widens for 132 columns ({before} -> {width()})")
    run.probe("command", *SESSION, 602)
    out = run.probe("box", "About Telnet Session", 20)
    expect("This Session Emulates vt220" in out, out)
    run.probe("press", "About Telnet Session", 1, "sleep", 300)
    # F1 on the highlighted first item of a menu: help for the main window's "&Open
    # Session...", nothing for a session window's.
    # A session window takes Alt for the host: its menu opens with the mouse.
    run.probe("menuclick", *SESSION, "keys", *SESSION, "28,70,1b,1b", "sleep", 500)
    expect("help" not in log_text(run), "F1 in a session window's menu asks for no help")
    run.probe("keys", *MAIN, "12,28,70,1b,1b", "sleep", 500)
    helps = re.findall(r"^help .*$", log_text(run), re.M)
    expect(helps == ["help 1 49164"], f"F1 on Open Session: {helps}")
    # The host checks the order of 101-104, then says bye and closes.
    run.probe("command", *SESSION, 101, "command", *SESSION, 102, "command", *SESSION, 103,
              "command", *SESSION, 104)
    run.probe("gone", *SESSION, 30)
    expect(run.probe("list").strip() == "list:", "the list is empty again")
    run.probe("command", *MAIN, 54)
    expect(run.proc.wait(timeout=30) == 0, "exit 0")


def case_tn3270(run):
    """The session opens on the model, the host's screen comes in: the dump is that
    screen, and the screenshot shows its protected title in the class colour of a
    protected field (turquoise) on black."""
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "blockmode"))
    import tn3270_host
    columns, rows = tn3270_host.model_size(run.args.choice1)
    expected = [""] * (rows + 1)
    expected[0], expected[1] = " Tarnwell 3270 host", " input"
    expected[rows - 1] = " " * (columns - 1) + "Z"
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30)
    text = run.wait_grid(r"Tarnwell 3270 host")
    dump = text[text.index("grid "):]
    want = "\n".join([f"grid {columns}x{rows + 1}"] + ["|" + row for row in expected] + ["end grid"])
    expect(dump.strip() == want, f"the dump is not the host's screen:\n{dump}\nexpected:\n{want}")
    left, top, right, bottom = [int(v) for v in run.probe("rect", *SESSION).split()[1:]]

    def problems(shot):
        found = []
        # Rows 0 and 1 (title and input field), below the caption and the menu bar.
        band = screen.pixels(shot, left + 8, top + 48, min(right - left - 16, 200), 22)
        colours = {p for row in band for p in row}
        if (0, 0, 0) not in colours:
            found.append("no black background")
        if not any(r < 100 and g > 160 and b > 160 for r, g, b in colours):
            found.append(f"no turquoise text among {sorted(colours)[:8]}")
        return found
    _, found = screen.grab_until(os.path.abspath(f"tn3270-{run.args.choice1}.png"), problems)
    expect(not found, f"screenshot: {found}")
    tn3270_logon(run, columns, rows, colours_of(left, top, right, bottom))
    run.probe("command", *SESSION, 105, "box", "Confirm Close of Telnet Session", 20)
    run.probe("press", "Confirm Close of Telnet Session", 6, "gone", *SESSION, 20)
    run.probe("command", *MAIN, 54)
    expect(run.proc.wait(timeout=30) == 0, "exit 0")


def case_tn5250(run):
    """The session opens on the 5250 row and the host's sign-on screen comes in (at 27 x
    132 after Clear Unit Alternate with --col132): the dump shows it, the screenshot its
    text on black; the host holds the Read Immediate answer to its bytes. After the AYT
    sent here, the host's faulty record brings the sense-code box, which is pressed."""
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "blockmode"))
    import tn5250_host
    name = "ORV-3180-2" if run.args.col132 else "ORV-3179-2"
    s, _ = tn5250_host.sign_on_screen(name)
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30)
    text = run.wait_grid(r"Tarnwell 5250 sign on")
    dump = text[text.index("grid "):]
    rows = ["|" + " " * 29 + "Tarnwell 5250 sign on", "|" + " " * 16 + "User" + " " * 10 + "guest",
            "|" + " " * 16 + "Password\n"]
    expect(dump.startswith(f"grid {s.columns}x{s.rows + 1}\n") and all(r in dump for r in rows),
           f"the dump is not the host's sign-on screen:\n{dump}")
    left, top, right, bottom = [int(v) for v in run.probe("rect", *SESSION).split()[1:]]

    def problems(shot):
        band = screen.pixels(shot, left + 8, top + 48, min(right - left - 16, 400), 90)
        colours = {p for row in band for p in row}
        found = [] if (0, 0, 0) in colours else ["no black background"]
        if not any(max(p) > 150 for p in colours):
            found.append(f"no light text among {sorted(colours)[:8]}")
        return found
    shot_name = "tn5250-132.png" if run.args.col132 else "tn5250.png"
    _, found = screen.grab_until(os.path.abspath(shot_name), problems)
    expect(not found, f"screenshot: {found}")
    run.probe("command", *SESSION, 101)
    box = run.probe("box", "Telnet Error: 5250 emulator", 20)
    want = tn5250_host.sense_box_text(0x10050121)
    expect(want in box, f"the box is not the sense code's: {box.strip()}")
    run.probe("press", "Telnet Error: 5250 emulator", 1, "sleep", 300)
    tn5250_typing(run, left, top, right, bottom)
    run.probe("command", *SESSION, 105, "box", "Confirm Close of Telnet Session", 20)
    run.probe("press", "Confirm Close of Telnet Session", 6, "gone", *SESSION, 20)
    run.probe("command", *MAIN, 54)
    expect(run.proc.wait(timeout=30) == 0, "exit 0")


def tn5250_typing(run, left, top, right, bottom):
    """The keyboard against tn5250_host.sign_on_dialog (the host holds every record to
    its bytes), each stage started by an AYT: a user name, Tab, a password into the
    non-display field, Tab, digits and Field Exit (shift+enter) into the right-adjust
    field and Enter (rctrl); a letter in a numeric-only field locks with "X" and Reset
    (ctrl) unlocks; Write Error Code, then Help (shift+home). On the wide screen a window
    with its title and a scroll bar, column separators as lines (tn5250-window.png)."""
    locked, unlocked = r"\n\|  X[^\n]*\nend grid", r"\n\|(?!  X)[^\n]*\nend grid"
    run.probe("command", *SESSION, 101)
    run.wait_grid(r"Tarnwell 5250 typing")
    run.probe("type", *SESSION, "me")
    keys(run, "tab")
    run.probe("type", *SESSION, "pw")
    keys(run, "tab")
    run.probe("type", *SESSION, "12")
    keys(run, "shift+enter")
    text = run.wait_grid(r"Amount +00012")
    expect("pw" not in text, f"the password shows:\n{text}")
    keys(run, "rctrl")
    run.wait_grid(r"Tarnwell 5250 numbers(.|\n)*" + unlocked)
    run.probe("type", *SESSION, "a")
    run.wait_grid(locked)
    keys(run, "ctrl")
    run.wait_grid(unlocked)
    run.probe("command", *SESSION, 101)
    run.wait_grid(r"0123 error")
    keys(run, "shift+home")
    if not run.args.col132:
        tn5250_text(run, left, top, right, bottom)
        return
    run.probe("command", *SESSION, 101)
    text = run.wait_grid(r"Menu")
    expect(re.search(r"\|\s{20}\.{9} Menu \.{9}", text), f"no window title on the screen:\n{text}")
    expect(re.search(r":\s+A\n", text) and re.search(r":\s+V\n", text), f"no scroll bar:\n{text}")

    def problems(shot):
        band = screen.pixels(shot, left + 8, top + 48, min(right - left - 16, 600), 200)
        colours = {p for row in band for p in row}
        found = [] if (0, 0, 0) in colours else ["no black background"]
        if not any(b > 100 and r < 80 and g < 80 for r, g, b in colours):
            found.append("no blue window border")
        return found
    _, found = screen.grab_until(os.path.abspath("tn5250-window.png"), problems)
    expect(not found, f"the window screen's shot: {found}")


def tn5250_text(run, left, top, right, bottom):
    """The host's text-assist screen (tn5250_host.text_assist_dialog): the dump shows its
    rows with the attribute bytes blank, the shot keeps it (tn5250-text.png); Enter (rctrl)
    and PF3 (f3) reach the host as its records; after Save Screen and the reply sent back
    the dump is as before but for the host's "restored" row."""
    run.probe("command", *SESSION, 101)
    text = run.wait_grid(r"Tarnwell text assist")
    rows = ["\n|Tarnwell text assist\n", "\n| underscored   intense\n", "\n|a highlighted word\n"]
    expect(all(r in text for r in rows), f"the dump is not the host's text screen:\n{text}")

    problems = least_colours((left + 8, top + 40, min(right - left - 16, 400), 70), 3,
                             "one colour for the text and its runs")
    _, found = screen.grab_until(os.path.abspath("tn5250-text.png"), problems)
    expect(not found, f"the text screen's shot: {found}")
    keys(run, "rctrl")
    before = run.wait_grid(r"\n\|ready\n")
    keys(run, "f3")
    after = run.wait_grid(r"\n\|restored\n")

    # The status row may differ: the restored 0x33 sets insert mode through its setter, which
    # shows the indicator the session's own default never showed.
    def rows_of(dump):
        grid = dump[dump.index("grid "):dump.index("end grid")].split("\n")[:-2]
        return grid[:11] + grid[12:]   # without row 11, where "restored" went
    changed = [(a, b) for a, b in zip(rows_of(before), rows_of(after)) if a != b]
    expect(not changed and len(rows_of(after)) == len(rows_of(before)),
           f"the restored screen differs: {changed}\n{before}\n---\n{after}")
    tn5250_text_typing(run, left, top, right, bottom)


def tn5250_text_typing(run, left, top, right, bottom):
    """The host's typing screen (tn5250_host.text_typing_dialog): a paragraph longer than a
    row typed with tnprobe (it wraps), Tab, in overwrite mode (insert) ctrl+f11
    ([Textunderscore] in the fixture's TELNET.CFG) and a word, back in insert mode ctrl+f12
    ([Textcarrierreturn]) and Enter (rctrl); the host holds
    the rows it gets to their bytes. With the cursor on the fixed row's tab code the status
    rows show the label, the control name, the counter and the ruler with the margin and tab
    marks (tn5250-status.png); typing there shows the host's message for error 72 in the
    bottom row (tn5250-error.png) until Reset (ctrl)."""
    import tn5250_host
    run.probe("command", *SESSION, 101)
    run.wait_grid(r"\n\| Total\s12\.50\n")
    run.probe("type", *SESSION, tn5250_host.TYPING_PARAGRAPH)
    keys(run, "tab", "insert", "ctrl+f11")
    run.probe("type", *SESSION, tn5250_host.TYPING_WORD)
    keys(run, "insert", "ctrl+f12", "rctrl")
    scale = tn5250_host.from_ebcdic(tn5250_host.scale_row([(2, 1), (20, 3), (40, 5), (70, 2)])).rstrip()
    message = " " * 14 + "Body" + " " * 22 + "Tab" + " " * 32 + "5"
    text = run.wait_grid(re.escape(f"\n|{message}\n|{scale}\n"))

    problems = least_colours((left + 8, top + 24, min(right - left - 16, 600), 40), 2,
                             "the status rows show one colour")
    _, found = screen.grab_until(os.path.abspath("tn5250-status.png"), problems)
    expect(not found, f"the status rows' shot: {found}\n{text}")
    run.probe("type", *SESSION, "x")
    text = run.wait_grid(r"\n\|\s*Not a text position[^\n]*\n\|[^\n]*\nend grid")

    def error_problems(shot):
        band = screen.pixels(shot, left + 8, bottom - 60, min(right - left - 16, 300), 55)
        return [] if any(r > 150 and g < 100 for row in band for r, g, _ in row) else ["no red message at the bottom"]
    _, found = screen.grab_until(os.path.abspath("tn5250-error.png"), error_problems)
    expect(not found, f"the operator error's shot: {found}\n{text}")
    keys(run, "ctrl")
    run.wait_grid(r"\n\|\s*\n\|(?!  X)[^\n]*\nend grid")


def least_colours(rect, least, what):
    """A shot's problems: fewer than `least` colours in the rectangle (x, y, w, h)."""
    def problems(shot):
        colours = {p for row in screen.pixels(shot, *rect) for p in row}
        return [] if len(colours) >= least else [f"{what}: {sorted(colours)}"]
    return problems


def colours_of(left, top, right, bottom):
    """The colours a shot shows in the session window's client rows 0-5."""
    def colours(shot):
        band = screen.pixels(shot, left + 8, top + 48, min(right - left - 16, 300), 90)
        return {p for row in band for p in row}
    return colours


def keys(run, *names):
    with open(os.path.join(run.work, "keys.out"), "w") as out:
        code = subprocess.run(run.args.emulator + [run.args.keys, *SESSION, *names], stdout=out,
                              stderr=subprocess.STDOUT, timeout=90).returncode
    expect(code == 0, "tnkeys: " + open(os.path.join(run.work, "keys.out"), errors="replace").read())


def tn3270_logon(run, columns, rows, colours):
    """The host's logon dialog (tn3270_host.logon_dialog; the host holds every record to
    its bytes): Enter on the sample screen brings the coloured logon screen with the
    keyboard left locked ("X"); a user name, Tab, a password and Enter typed meanwhile
    wait in the type-ahead ring, and run once the host restores the keyboard (it does so
    after the AYT sent here); then Insert ("I"), PF3, Clear and Attn."""
    status = rf"\n\|{{}}\nend grid"
    keys(run, "enter")
    run.wait_grid(r"\| Tarnwell logon(.|\n)*" + status.format("  X"))

    def logon_problems(shot):
        found, seen = [], colours(shot)
        if not any(r < 100 and g > 160 and b > 160 for r, g, b in seen):
            found.append("no turquoise label")
        if not any(r > 200 and g > 200 and b > 200 for r, g, b in seen):
            found.append("no white (intensified) title")
        return found
    _, found = screen.grab_until(os.path.abspath(f"tn3270-{run.args.choice1}-X.png"), logon_problems)
    expect(not found, f"the logon screen's shot: {found}")
    run.probe("type", *SESSION, "me")
    keys(run, "tab")
    run.probe("type", *SESSION, "pw")
    keys(run, "enter")
    run.wait_grid(r"type-ahead 6\b")   # m, e, Tab, p, w, Enter: all waiting
    run.probe("command", *SESSION, 101)
    run.wait_grid(r"\| Welcome")
    keys(run, "insert")
    text = run.wait_grid(status.format(" " * 12 + "I"))
    expect("|  User     me" in text, f"the user name is not on the screen:\n{text}")
    expect("pw" not in text, f"the password shows:\n{text}")

    def insert_problems(shot):
        found = logon_problems(shot)
        if not any(r < 100 and g > 160 and b < 100 for r, g, b in colours(shot)):
            found.append("no green user name")
        return found
    _, found = screen.grab_until(os.path.abspath(f"tn3270-{run.args.choice1}-I.png"), insert_problems)
    expect(not found, f"the welcome screen's shot: {found}")
    keys(run, "f3", "esc", "shift+pause")
    run.wait_grid(r"\| Bye")


def four_digit_listener():
    while True:
        s = socket.socket()
        try:
            s.bind(("127.0.0.1", random.randint(2000, 9999)))
        except OSError:
            s.close()
            continue
        s.listen(1)
        return s


def last_grid(text):
    """The last grid dump in a stretch of the test log, without its "drained" line."""
    start = text.rfind("grid ")
    end = text.find("end grid", start)
    return text[start:end + len("end grid")].splitlines() if start >= 0 and end >= 0 else []


def case_flood(run):
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30)
    text = run.wait_grid(r"END-OF-FLOOD", seconds=120)
    want = open(run.args.grid).read().splitlines()
    got = last_grid(text)
    expect(got == want, "the last screen differs from " + run.args.grid + ":\n" + "\n".join(got))
    # A line ends the host's script, and the host closes.
    run.probe("type", *SESSION, "\\r", "gone", *SESSION, 30)
    run.probe("command", *MAIN, 54)
    expect(run.proc.wait(timeout=30) == 0, "exit 0")


def case_burst(run):
    # The host sends its burst at once, then resets the connection (no orderly close).
    listener = run.listener
    size = int(run.args.burst * 1024 * 1024)
    line = b"0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
    burst = line * (size // len(line)) + b"END-OF-BURST\r\n"
    result = {}

    def host():
        conn, _ = listener.accept()
        started = time.monotonic()
        conn.sendall(burst)
        result["sent"] = time.monotonic() - started
        result["conn"] = conn

    thread = threading.Thread(target=host, daemon=True)
    thread.start()
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30)
    if run.args.recvbuff == "100000":
        # 100000 movable blocks are more than Wine's handle table holds: the pool fails
        # with its box and the program ends.
        out = run.probe("box", "Telnet Error", 60)
        expect("Not enough memory to initialize Telnet" in out, out)
        run.probe("press", "Telnet Error", 1)
        code = run.proc.wait(timeout=30)
        expect(code == 1, f"exit code {code}")
        return
    started = time.monotonic()
    # The program answers while the burst comes in.
    run.probe("roundtrip", *MAIN)
    text = run.wait_grid(r"END-OF-BURST", seconds=90)
    print(f"burst of {len(burst)} bytes shown after {time.monotonic() - started:.1f} s")
    drained = re.search(r"drained \d+ bytes (\d+)", text)
    expect(drained and int(drained.group(1)) == len(burst),
           f"every byte before the reset was parsed: {drained and drained.group(0)}")
    thread.join(timeout=30)
    conn = result["conn"]
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()
    run.probe("gone", *SESSION, 30)
    expect(run.probe("list").strip() == "list:", "the list is empty after the reset")
    run.probe("command", *MAIN, 54)
    expect(run.proc.wait(timeout=30) == 0, "exit 0")


def case_newuser(run):
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640)
    # The definition names no configuration file: the default one is missing.
    out = run.probe("box", "Telnet error: TCPT019", 60)
    expect("Error loading specified keyboard remapping file." in out, out)
    run.probe("press", "Telnet error: TCPT019", 1)
    session = ["TELNET_Session", "Unknown"]
    run.probe("wait", *session, 30, "move", *session, 660, 620)
    # The host's script shows the terminal type the negotiation gave it.
    run.wait_grid(r"TERM=vt220", seconds=60, session=session)
    expect(not run.probe("box", "Telnet error: TCPT019", 1, check=False).startswith("box:"), "message 319 shows once")
    left, top, _, _ = [int(v) for v in run.probe("client", *session).split()[1:]]

    def problems(shot):
        # The host's first line in white on black: "ERM=vt220" right of the first cell.
        rows = screen.pixels(shot, left + 10, top, 60, 10)
        return [] if any(p == (255, 255, 255) for row in rows for p in row) else ["no text on the first row"]
    _, found = screen.grab_until("termela_newuser.png", problems)
    expect(not found, f"screenshot: {found}")
    run.probe("type", *session, "exit\\r", "gone", *session, 20)
    run.probe("command", *MAIN, 54)
    expect(run.proc.wait(timeout=30) == 0, "exit 0")


def case_parallel(run):
    names = [f"p{i}" for i in range(4)]
    # Other Wine programs at the same time: one busy loop, and one that moves the main
    # window to and fro, so that its panels repaint while the sessions start.
    moves = []
    for i in range(40):
        moves += ["move", *MAIN, 880 + (i % 2) * 40, 640, "sleep", 50]
    others = [subprocess.Popen(run.args.emulator + ["cmd", "/c", "for /l %i in (1,1,400000) do @rem"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)]
    run.proc = run.start()
    try:
        run.probe("wait", *MAIN, 30)
        others.append(subprocess.Popen(run.args.emulator + [run.args.probe] + [str(m) for m in moves],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        for name in names:
            run.probe("wait", "TELNET_Session", name, 60)
        for name in names:
            run.wait_grid(r"TERM=vt220", seconds=60, session=["TELNET_Session", name])
    finally:
        for p in others:
            if p.poll() is None:
                p.kill()
            p.wait()
    for name in names:
        run.probe("type", "TELNET_Session", name, "exit\\r", "gone", "TELNET_Session", name, 20)
    run.probe("command", *MAIN, 54)
    expect(run.proc.wait(timeout=30) == 0, "exit 0")


def connections(port):
    """Established loopback connections whose server end is the port (telnetd's sessions)."""
    count = 0
    for name in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            lines = open(name).read().splitlines()[1:]
        except OSError:
            continue
        for line in lines:
            fields = line.split()
            if int(fields[1].split(":")[1], 16) == port and fields[3] == "01":
                count += 1
    return count


def dde_entries(run):
    return [e.strip() for e in run.probe("list").strip()[len("list:"):].split("|") if e.strip()]


def morrowix(run, *words):
    path = os.path.join(run.work, "morrowix.out")
    with open(path, "w") as out:
        code = subprocess.run(run.args.emulator + [run.args.morrowix] + [str(w) for w in words], stdout=out,
                              stderr=subprocess.STDOUT, timeout=360).returncode
    return code, open(path, errors="replace").read()


def wait_for(what, check, seconds=60, run=None):
    until = time.time() + seconds
    while not check():
        if time.time() > until:
            shown = "" if run is None else f" (list: {dde_entries(run)}; {run.probe('box', '-', 1, check=False)})"
            fail(f"never: {what}{shown}")
        time.sleep(0.3)


def press_boxes(run, title, count, seconds=180):
    """Presses OK on boxes of that title until count were pressed (the requests behind them
    may wait for connections), then checks that no further one comes; gives the count."""
    pressed, until = 0, time.time() + seconds
    while pressed < count and time.time() < until:
        # A box found as it goes away is not there to press: only a press that found one counts.
        if run.probe("box", title, 5, check=False).startswith("box:") and \
                "FAIL" not in run.probe("press", title, 1, check=False):
            run.probe("sleep", 500)
            pressed += 1
    if run.probe("box", title, 3, check=False).startswith("box:"):
        pressed += 1
    return pressed


def exit_termela(run):
    run.probe("command", *MAIN, 54)
    if run.probe("box", "Exit", 5, check=False).startswith("box:"):
        run.probe("press", "Exit", 327)
    expect(run.proc.wait(timeout=60) == 0, "Termela exits 0")


def case_dde(run):
    """The launcher's requests: readiness, refused items and names, one session, two sent
    without waiting; 7 open and 2 more; 50 at once; requests behind the Open and Close
    dialogs; port 0 and a host of control bytes."""
    port, host = run.args.port, "127.0.0.1"
    title = f"Corvalink - {host}"
    ready = os.path.join(run.work, "ready.log")
    serve = subprocess.Popen(run.args.emulator + [run.args.morrowix, "--serve", "Z:" + ready.replace("/", "\\")],
                             stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT)
    try:
        wait_for("the launcher's service is up", lambda: os.path.exists(ready) and "ready" in open(ready).read())
        run.proc = run.start()
        run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640)
        wait_for("Termela announces itself", lambda: "connect" in open(ready).read().split())
        # Refused items open nothing; another topic or service refuses the connect.
        for item in ([""], ["   "], ["host", "99999"], ["host", "abc"]):
            code, out = morrowix(run, *item)
            expect(code == 0, f"{item}: the request is taken ({code}, {out.strip()})")
        code, out = morrowix(run, "--topic", "Other", host)
        expect(code == 1 and "Termela is not running" in out, f"another topic: {code} {out.strip()}")
        code, out = morrowix(run, "--service", "other.exe", host)
        expect(code == 1 and "Termela is not running" in out, f"another service: {code} {out.strip()}")
        run.probe("sleep", 500)
        expect(dde_entries(run) == [], f"refused items open nothing: {dde_entries(run)}")
        # One session, titled by its host, listed and connected.
        code, out = morrowix(run, host, port)
        expect(code == 0, f"morrowix {host} {port}: {code} {out.strip()}")
        run.probe("wait", "TELNET_Session", title, 30)
        run.wait_grid(r"TERM=", seconds=60, session=["TELNET_Session", title])
        entries = dde_entries(run)
        expect(len(entries) == 1 and entries[0].startswith(title), f"the list entry: {entries}")
        wait_for("telnetd has one connection", lambda: connections(port) == 1, 30)
        # Two requests for one host sent without waiting: two more sessions.
        code, out = morrowix(run, "--async", f"{host} {port}", f"{host} {port}")
        expect(code == 0, f"two at once: {code} {out.strip()}")
        wait_for("three sessions listed", lambda: len(dde_entries(run)) == 3, 60, run)
        wait_for("telnetd has three connections", lambda: connections(port) == 3, 60)
        exit_termela(run)
        expect(serve.wait(timeout=60) == 0, "the launcher's service saw the disconnect")
        expect(open(ready).read().split() == ["ready", "connect", "disconnect"], open(ready).read())
    finally:
        if serve.poll() is None:
            serve.kill()
            serve.wait()

    # Seven open, two more: one opens, one is refused with 308.
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640)
    code, _ = morrowix(run, "--async", *[f"{host} {port}"] * 7)
    wait_for("seven sessions", lambda: len(dde_entries(run)) == 7, 90, run)
    code, _ = morrowix(run, "--async", *[f"{host} {port}"] * 2)
    refused = press_boxes(run, "Telnet error: TCPT008", 1)
    expect(refused == 1, f"one request gets 308 (got {refused})")
    wait_for("eight sessions", lambda: len(dde_entries(run)) == 8, 60, run)
    exit_termela(run)

    # Fifty at once: eight sessions, the rest 308; a closed session's slot opens again.
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640)
    code, _ = morrowix(run, "--async", *[f"{host} {port}"] * 50)
    expect(code == 0, f"fifty at once: {code}")
    refused = press_boxes(run, "Telnet error: TCPT008", 42)
    expect(refused == 42, f"42 requests get 308 (got {refused})")
    wait_for("eight sessions", lambda: len(dde_entries(run)) == 8, 90, run)
    wait_for("telnetd has eight connections", lambda: connections(port) == 8, 60)
    run.wait_grid(r"TERM=", seconds=60, session=["TELNET_Session", title])
    run.probe("type", "TELNET_Session", title, "exit\\r")
    wait_for("seven sessions", lambda: len(dde_entries(run)) == 7, 30, run)
    morrowix(run, host, port)
    wait_for("eight sessions again", lambda: len(dde_entries(run)) == 8, 60, run)
    exit_termela(run)

    # Requests while Termela's own dialogs are up are not lost: each opens its session.
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640)
    for n, (command, dialog_title) in enumerate(((50, "Open Session"), (51, "Close Session List")), 1):
        run.probe("command", *MAIN, command, "wait", "#32770", dialog_title, 20)
        code, out = morrowix(run, host, port)
        expect(code == 0, f"behind {dialog_title}: {code} {out.strip()}")
        run.probe("press", dialog_title, 2, "gone", "#32770", dialog_title, 20)
        wait_for(f"the session asked for behind {dialog_title}", lambda n=n: len(dde_entries(run)) == n, 60, run)
    # Port 0 and a host of control bytes are the connection's to report; requests go on.
    for item, report in (([host, "0"], "Connection refused"), (["\x01\x02"], "Host not found")):
        code, out = morrowix(run, *item)
        expect(code == 0, f"{item!r}: the request is taken ({code}, {out.strip()})")
        shown = run.probe("box", "-", 60)
        expect(report in shown, f"{item!r}: {shown.strip()}")
        run.probe("press", "-", 1, "gone", "#32770", "-", 20)
    listed = len(dde_entries(run))
    morrowix(run, host, port)
    wait_for("a session after the reports", lambda: len(dde_entries(run)) == listed + 1, 60, run)
    exit_termela(run)


def attributes(run, name):
    """The attribute words of a session's grid, from a dump."""
    found = re.findall(r"^attributes(.*)$", run.grid(["TELNET_Session", name]), re.M)
    return found[-1].split() if found else []


def case_reconfigure(run):
    """Reconfigure with a scripted settings program over two VT220 sessions, an ANSI one and
    one without a configuration file: its command line, the refused second start, the reload
    of colours and key map after it ends (also when another session closed meanwhile), none
    when the starting session closed; without a script its file list and its edit window,
    one that crashes and one still up at Termela's exit; no haldrive.exe. Shots before and
    after stay as termela-reconfigure-*.png."""
    script = os.path.join(run.work, "haldrive.script")
    log, go = os.path.join(run.work, "haldrive.log"), os.path.join(run.work, "haldrive.go")
    windows = lambda path: "Z:" + path.replace("/", "\\")
    run.env.update(HALDRIVE_LOG=windows(log), HALDRIVE_SCRIPT=windows(script), HALDRIVE_WAIT=windows(go))
    names = ["vt1", "vt2", "ansi", "nocfg"]
    vt1 = ["TELNET_Session", "vt1"]

    def started(edits):
        for path in (log, go):
            if os.path.exists(path):
                os.remove(path)
        open(script, "w").write(edits)

    def box(text):
        out = run.probe("box", "Error", 20)
        expect(text in out, out)
        run.probe("press", "Error", 1, "sleep", 300)

    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640)
    for name in names:
        run.probe("wait", "TELNET_Session", name, 60)
        run.wait_grid(r"TERM=", seconds=60, session=["TELNET_Session", name])
    left, top, right, bottom = [int(v) for v in run.probe("front", *vt1, "rect", *vt1).split()[1:]]

    def shot(name, colour):
        def problems(image):
            found = screen.pixel(image, (left + right) // 2, bottom - 40)
            return [] if found == colour else [f"the background is {found}, not {colour}"]
        _, found = screen.grab_until(os.path.join(run.work, name), problems)
        expect(not found, f"{name}: {found}")

    shot("termela-reconfigure-before.png", (0, 0, 0))
    expect(all(attributes(run, n) == ["0070"] for n in names), "white on black at first")
    # A bold word from the host (the echo sends the typed escapes back as they are).
    run.probe("keys", *vt1, "1b", "type", *vt1, "[1mbold", "keys", *vt1, "1b", "type", *vt1, "[0m\\r")
    run.wait_grid(r"got:.*bold", session=vt1)
    expect(attributes(run, "vt1") == ["0070", "0170"], f"a bold word: {attributes(run, 'vt1')}")
    run.probe("command", "TELNET_Session", "nocfg", 64)
    box("No Configuration file specified for this session.")
    started("[VT220 COLOR] FG=Green\n[VT220 COLOR] BG=Blue\n[VT220 COLOR] BoldFg=Yellow\n"
            "[ANSI COLOR] WHITE=Cyan\n[VT220 KEY MAP] 112 0 \"hi\"\n")
    run.probe("command", *vt1, 64)
    wait_for("the settings program starts", lambda: os.path.exists(log), 30)
    line = open(log).read().strip()
    expect(line == f'5 "{windows(run.etc)}\\TELNET.CFG"', f"its command line: {line!r}")
    run.probe("command", "TELNET_Session", "vt2", 64)
    box("Call Setterm Failed.  Setterm is already up.")
    # Another session's close leaves the watch: the reload still comes.
    run.probe("type", "TELNET_Session", "vt2", "exit\\r", "gone", "TELNET_Session", "vt2", 20)
    expect(attributes(run, "vt1") == ["0070", "0170"], "no reload while it runs")
    open(go, "w").close()
    # The bold word takes the new bold pair, yellow on the new blue, and loses the bit.
    wait_for("the new colours", lambda: attributes(run, "vt1") == ["0024", "0034"], 30, run)
    wait_for("the ANSI session's new colours", lambda: attributes(run, "ansi") == ["0060"], 30, run)
    expect(attributes(run, "nocfg") == ["0070"], "the session without a file is left alone")
    run.probe("front", *vt1)
    shot("termela-reconfigure-after.png", (0, 0, 255))   # palette colour 4
    text = open(os.path.join(run.etc, "TELNET.CFG")).read()
    expect("BoldFg=Yellow" in text and "WHITE=Cyan" in text, "the script saved its keys")
    # The key map came again too: F1 (key 112) sends "hi".
    run.probe("keys", *vt1, "70")
    run.probe("type", *vt1, "\\r")
    run.wait_grid(r"got:hi", session=vt1)
    # The starting session's close ends the watch: no reload; a new start works.
    started("[ANSI COLOR] WHITE=Magenta\n")
    run.probe("command", *vt1, 64)
    wait_for("the settings program starts again", lambda: os.path.exists(log), 30)
    run.probe("type", *vt1, "exit\\r", "gone", *vt1, 20)
    open(go, "w").close()
    run.probe("sleep", 1500)
    expect(attributes(run, "ansi") == ["0060"], "no reload after the starting session closed")
    started("[ANSI COLOR] WHITE=Magenta\n")
    run.probe("command", "TELNET_Session", "ansi", 64)
    wait_for("the settings program starts for the ANSI session", lambda: os.path.exists(log), 30)
    expect(open(log).read().strip().startswith("0 "), open(log).read())
    open(go, "w").close()
    wait_for("the ANSI session's next colours", lambda: attributes(run, "ansi") == ["0050"], 30, run)
    exit_termela(run)

    # As a person uses it, without a script: the file list of command 63; the session's two
    # sections in its edit window, where a line typed in and saved recolours the session.
    for key in ("HALDRIVE_SCRIPT", "HALDRIVE_WAIT"):
        run.env.pop(key)
    haldrive = ["HaldriveWindow", "-"]
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *vt1, 60)
    run.wait_grid(r"TERM=", seconds=60, session=vt1)
    expect(attributes(run, "vt1") == ["0024"], "the saved colours at the start")
    run.probe("command", *MAIN, 63, "wait", "HaldriveWindow", "Haldrive", 30)
    shown = run.probe("controls", "HaldriveWindow", "Haldrive", 0)
    expect("Configuration files in" in shown and "TELNET.CFG" in shown.upper(), f"the file list: {shown!r}")
    run.probe("command", "HaldriveWindow", "Haldrive", 2, "gone", "HaldriveWindow", "Haldrive", 20)
    run.probe("command", *vt1, 64, "wait", *haldrive, 30)
    shown = run.probe("controls", *haldrive, 0)
    expect(all(t in shown for t in ("[VT220 COLOR]", "FG=Green", "BoldFg=Yellow", "[VT220 KEY MAP]", "Save")),
           f"the edit window: {shown!r}")
    run.probe("clickat", *haldrive, 0, 100, 100, "keys", *haldrive, "11+23", "type", *haldrive, "\\r[VT220 COLOR]\\rBG=Red\\r")
    run.probe("command", *haldrive, 1, "gone", *haldrive, 20)
    wait_for("the colours saved in the window", lambda: attributes(run, "vt1") == ["0021"], 30, run)
    # One that crashes ends the watch as an exit does: the next start is no second one.
    run.probe("command", *vt1, 64, "wait", *haldrive, 30, "kill", *haldrive, 0xC0000005, "gone", *haldrive, 20)
    run.probe("sleep", 2000, "command", *vt1, 64)
    refused = run.probe("box", "Error", 3, check=False)
    expect(not refused.startswith("box:"), f"a start after the crash: {refused.strip()}")
    run.probe("wait", *haldrive, 30)
    # One that never exits does not hold Termela's exit.
    exit_termela(run)
    run.probe("command", *haldrive, 2, "gone", *haldrive, 20)

    # Without haldrive.exe beside the program (or on the path) the start fails with 2.
    alone = os.path.join(run.work, "alone")
    os.makedirs(alone)
    folder = os.path.dirname(run.args.termela)
    for name in ("Termela.exe", "TCPTRML.FON"):
        shutil.copy(os.path.join(folder, name), alone)
    run.proc = run.start(os.path.join(alone, "Termela.exe"))
    run.probe("wait", *MAIN, 30, "wait", *vt1, 60)
    run.probe("command", *vt1, 64)
    box("WinExec failed. Error code : 2")
    exit_termela(run)


def shoot(run, name, x, y):
    """Keeps a screenshot of the dialog at x, y for review (its top left corner)."""
    def problems(shot):
        # The left margin of its client area, below the caption.
        return [] if screen.pixel(shot, x + 5, y + 35) != (0, 0, 0) else ["the dialog is not drawn yet"]
    _, found = screen.grab_until(os.path.join(run.work, name), problems)
    expect(not found, f"screenshot {name}: {found}")


def dialog(run, title, x=40, y=40):
    run.probe("wait", "#32770", title, 20, "move", "#32770", title, x, y, "sleep", 300)


def define(run, nickname):
    dialog(run, "Define Session")
    run.probe("settext", "Define Session", 302, "127.0.0.1", "settext", "Define Session", 303, nickname,
               "settext", "Define Session", 306, run.args.port, "press", "Define Session", 326,
               "gone", "#32770", "Define Session", 10)


def exit_program(run):
    run.probe("command", *MAIN, 54)
    if run.probe("box", "Exit", 5, check=False).startswith("box:"):
        run.probe("press", "Exit", 327)
    code = run.proc.wait(timeout=30)
    expect(code == 0, f"exit code {code}")


def case_dialogs(run):
    """Define, open from the side bar, Modify while open, Open, Switch, Close, Remove,
    About, the 3270 options; Exit saves it all and a restart shows it."""
    verpanel_log = os.path.join(run.work, "verpanel.log")
    run.env["VERPANEL_LOG"] = "Z:" + verpanel_log.replace("/", "\\")
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640)
    # Define: the third choice shows its 3270 model.
    run.probe("command", *MAIN, 60)
    dialog(run, "Define Session")
    out = run.probe("text", "Define Session", 324)
    expect(out.strip() == "text: ORV-3278-E 24X80", f"the 3270 choice shows its model: {out.strip()}")
    shoot(run, "termela-define.png", 40, 40)
    define(run, "loop2")
    run.probe("command", *MAIN, 60)
    define(run, "loop3")
    for button, name in ((14, "loop"), (15, "loop2"), (16, "loop3")):
        side_button(run, button, name)
    # Its button connects.
    loop2 = ["TELNET_Session", "loop2"]
    run.probe("click", 15, "wait", *loop2, 30)
    run.wait_grid(r"TERM=", seconds=60, session=loop2)
    # Modify while it is open: its name cannot change.
    run.probe("command", *MAIN, 62)
    dialog(run, "Modify Session List")
    run.probe("select", "Modify Session List", 304, "loop2", "press", "Modify Session List", 328)
    dialog(run, "Modify Session")
    out = run.probe("state", "Modify Session", 303)
    expect("enabled=0" in out, f"the nickname of an open definition is fixed: {out.strip()}")
    run.probe("press", "Modify Session", 2, "gone", "#32770", "Modify Session", 10)
    # An undefined session from the Open dialog.
    run.probe("command", *MAIN, 50)
    dialog(run, "Open Session")
    run.probe("settext", "Open Session", 302, "127.0.0.1", "settext", "Open Session", 303, "opened",
              "settext", "Open Session", 306, run.args.port, "press", "Open Session", 326)
    opened = ["TELNET_Session", "opened"]
    run.probe("wait", *opened, 30)
    run.wait_grid(r"TERM=", seconds=60, session=opened)
    expect(run.probe("list").strip() == "list: loop2|opened", "both sessions are listed")
    # Switch from the list: the same window, no second connection.
    run.probe("command", *MAIN, 52)
    dialog(run, "Switch Session List")
    out = run.probe("items", "Switch Session List", 304)
    expect(out.strip() == "items: loop2|opened", f"the switch list: {out.strip()}")
    shoot(run, "termela-sessclose.png", 40, 40)
    run.probe("select", "Switch Session List", 304, "loop2", "press", "Switch Session List", 328,
              "gone", "#32770", "Switch Session List", 10)
    expect(run.probe("list").strip() == "list: loop2|opened", "no second connection after Switch")
    # Close from the list.
    run.probe("command", *MAIN, 51)
    dialog(run, "Close Session List")
    run.probe("select", "Close Session List", 304, "opened", "press", "Close Session List", 328,
              "gone", *opened, 20)
    expect(run.probe("list").strip() == "list: loop2", "the closed session left the list")
    # Remove the first of three.
    run.probe("command", *MAIN, 61)
    dialog(run, "Remove Session List")
    run.probe("select", "Remove Session List", 304, "loop", "press", "Remove Session List", 328,
              "gone", "#32770", "Remove Session List", 10)
    for button, name in ((14, "loop2"), (15, "loop3")):
        side_button(run, button, name)
    # The 3270 options of a choice.
    run.probe("command", *MAIN, 60)
    dialog(run, "Define Session")
    run.probe("press", "Define Session", 325)
    dialog(run, "Emulator 3 Features", 360, 40)
    shoot(run, "termela-spec3278.png", 360, 40)
    run.probe("press", "Emulator 3 Features", 2, "gone", "#32770", "Emulator 3 Features", 10)
    run.probe("press", "Define Session", 2, "gone", "#32770", "Define Session", 10)
    # About, and the suite's about program from its icon.
    run.probe("command", *MAIN, 610)
    dialog(run, "About Telnet")
    for control, text in ((621, "ORV TELNET Version 3.0"), (618, "WinSock DLL Version 1.1")):
        out = run.probe("text", "About Telnet", control)
        expect(out.strip() == f"text: {text}", f"about box {control}: {out.strip()}")
    shoot(run, "termela-about.png", 40, 40)
    run.probe("notify", "About Telnet", 617, 5, "wait", "#32770", "About Tarnwell", 30)
    run.probe("press", "About Tarnwell", 1)
    expect(os.path.exists(verpanel_log) and "VERPANEL" in open(verpanel_log, errors="replace").read().upper(),
           "the suite's about program ran")
    run.probe("press", "About Telnet", 1, "gone", "#32770", "About Telnet", 10)
    exit_program(run)
    found = sections(run.ini)
    expect("Termela0" in found and "Termela1" in found and "Termela2" not in found, f"sections: {found}")
    expect(ini_value(run.ini, "Termela0", "Nickname") == "loop2" and ini_value(run.ini, "Termela1", "Nickname") == "loop3",
           "the two definitions are saved in order")
    hosts = open(run.ini, errors="replace").read().split("[HOSTLIST]")
    expect(len(hosts) == 2 and "127.0.0.1" in hosts[1], "the typed host is in [HOSTLIST]")
    # A restart shows both and offers the host.
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640)
    for button, name in ((14, "loop2"), (15, "loop3")):
        side_button(run, button, name)
    run.probe("command", *MAIN, 50)
    dialog(run, "Open Session")
    out = run.probe("items", "Open Session", 302)
    expect("127.0.0.1" in out.strip()[len("items: "):].split("|"), f"the host combo offers the host: {out.strip()}")
    run.probe("press", "Open Session", 2, "gone", "#32770", "Open Session", 10)
    exit_program(run)


def dump_fields(run, name):
    """The numbers of the dump's line that starts with name ("view", "mark", "font")."""
    line = re.findall(rf"^{name} (.*)$", run.grid(), re.M)[-1]
    return [int(v) for v in re.findall(r"-?\d+", line)]


def cell_size(run):
    return dump_fields(run, "mark")[-2:]


def quiet_paints(run, seconds=15):
    """Waits until the session window has not painted for a second."""
    until = time.time() + seconds
    while time.time() < until:
        before = log_text(run).count("\npaint")
        time.sleep(1)
        if log_text(run).count("\npaint") == before:
            return
    fail("the session window never stopped painting")


def post_drag(run, first, last, cell):
    """Posts a left-button drag from the middle of cell first to the middle of cell last."""
    (c0, r0), (c1, r1), (cw, ch) = first, last, cell
    at = lambda c, r: (c * cw + cw // 2, r * ch + ch // 2)
    run.probe("mouse", *SESSION, 513, *at(c0, r0), "mouse", *SESSION, 512, *at((c0 + c1) // 2, (r0 + r1) // 2),
              "mouse", *SESSION, 512, *at(c1, r1), "mouse", *SESSION, 514, *at(c1, r1), "sleep", 200)


def wait_mark(run, shown, seconds=20):
    """Waits until the dump's mark is shown (or not) with no drag going on: the posted
    mouse messages come after a dump the probe sends."""
    until = time.time() + seconds
    while True:
        mark = dump_fields(run, "mark")
        if mark[6:8] == [shown, 0]:
            return mark
        if time.time() > until:
            fail(f"the mark never showed={shown}: {mark}")
        time.sleep(0.2)


def unmark(run):
    run.probe("command", *SESSION, 116)
    wait_mark(run, 0)


def wait_view(run, good, what, seconds=20):
    """The dump's view fields once good(view) holds."""
    until = time.time() + seconds
    while True:
        view = dump_fields(run, "view")
        if good(view):
            return view
        if time.time() > until:
            fail(f"{what}: the view stays {view}")
        time.sleep(0.2)


def copied(run):
    """Copy into an emptied clipboard; what it then holds."""
    run.probe("setclip", "-", "command", *SESSION, 112)
    until = time.time() + 20
    while True:
        out = run.probe("clipboard").split("clipboard: ", 1)[1].strip()
        if out not in ("none", "busy"):
            return bytes.fromhex(out)
        if time.time() > until:
            fail("Copy put nothing on the clipboard")
        time.sleep(0.2)


def light_share(shot, left, top, right, bottom):
    """The share of light pixels in the screen rectangle: above one half for inverted text."""
    rows = screen.pixels(shot, left, top, right - left, bottom - top)
    flat = [p for row in rows for p in row]
    return sum(1 for p in flat if sum(p) > 384) / len(flat)


def mark_shot(run, name, cells, cell, inverted):
    """Screenshots until the cells (c0, r0, c1, r1) show inverted or not; kept as name."""
    left, top = [int(v) for v in run.probe("client", *SESSION).split()[1:3]]
    (c0, r0, c1, r1), (cw, ch) = cells, cell
    box = (left + c0 * cw, top + r0 * ch, left + (c1 + 1) * cw, top + (r1 + 1) * ch)

    def problems(shot):
        share = light_share(shot, *box)
        return [] if (share > 0.5) == inverted else [f"light share {share:.2f} of {box}"]
    _, found = screen.grab_until(os.path.join(run.work, name), problems)
    expect(not found, f"{name}: inverted={inverted}: {found}")


def case_marking(run):
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30, "move", *SESSION, 40, 40)
    run.wait_grid(r"\|def")
    cell = cell_size(run)
    # A posted drag over (0, 0)-(2, 1): XOR only, no cells painted meanwhile (once the
    # window's own paints after its move are over).
    quiet_paints(run)
    before = len(log_text(run))
    post_drag(run, (0, 0), (2, 1), cell)
    wait_mark(run, 1)
    during = log_text(run)[before:]
    expect("invert" in during and "paint" not in during, f"the drag inverts and paints nothing:\n{during}")
    mark_shot(run, "termela_marked.png", (0, 0, 2, 1), cell, True)
    expect(copied(run) == b"abc\r\ndef\r\n", "the posted drag copies abc def")
    unmark(run)
    mark_shot(run, "termela_unmarked.png", (0, 0, 2, 1), cell, False)
    out = run.probe("command", *SESSION, 112, "box", "Telnet error: TCPT027", 10)
    expect("No data marked" in out, f"Copy without a mark: {out}")
    run.probe("press", "Telnet error: TCPT027", 1, "sleep", 300)
    # Left and up; then a real drag of the mouse.
    post_drag(run, (2, 1), (0, 0), cell)
    wait_mark(run, 1)
    expect(copied(run) == b"abc\r\ndef\r\n", "the drag left and up copies the same")
    unmark(run)
    cw, ch = cell
    run.probe("drag", *SESSION, cw // 2, ch // 2, 2 * cw + cw // 2, ch + ch // 2)
    wait_mark(run, 1)
    expect(copied(run) == b"abc\r\ndef\r\n", "a real drag copies the same")
    unmark(run)

    # A window smaller than the grid gets both bars; scrolls move the view.
    run.probe("resize", *SESSION, 300, 200, "sleep", 500)
    bars = [int(v) for v in run.probe("bars", *SESSION).split()[1:]]
    view = dump_fields(run, "view")
    columns, rows = [int(v) for v in re.findall(r"^grid (\d+)x(\d+)$", run.grid(), re.M)[-1]]
    expect(bars[:2] == [1, 1], f"both properties: {bars}")
    expect(view[4:6] == [0, 0], f"both bars at 0: {view}")
    # Each bar ranges over the columns or rows that do not show.
    expect(view[6] == columns - (view[2] + 1) and view[7] == rows - (view[3] + 1), f"the ranges: {view}")
    shot = os.path.join(run.work, "termela_bars.png")
    r = [int(v) for v in run.probe("rect", *SESSION).split()[1:]]
    screen.grab(shot, (r[0], r[1], r[2] - r[0], r[3] - r[1]))
    # Line, page and thumb steps; the thumb past the maximum stops there (None: the maximum).
    page = view[3] - view[1]
    steps = [("v", 1, 0, (0, 1)), ("v", 3, 0, (0, 1 + page)), ("v", 2, 0, (0, 1)), ("v", 4, 3, (0, 3)),
             ("h", 1, 0, (1, 3)), ("h", 4, 1000, (None, 3)), ("v", 0, 0, (None, 2))]
    for bar, code, pos, (want_column, want_row) in steps:
        run.probe("scroll", *SESSION, bar, code, pos)
        view = wait_view(run, lambda v: v[0] == (v[6] if want_column is None else want_column) and v[1] == want_row,
                         f"{bar} {code} {pos}")
    expect(view[4:6] == view[0:2], f"the scroll positions follow the view: {view}")
    expect(view[2] == columns - 1, f"the view at the maximum ends at the last column: {view}")
    # Dragging at the right edge scrolls one column a move while the mouse goes right.
    client = [int(v) for v in run.probe("client", *SESSION).split()[1:]]
    width = client[2] - client[0]

    def edge_drag(xs):
        """A drag from the first cell through the moves xs: the columns it scrolled."""
        unmark(run)
        run.probe("scroll", *SESSION, "h", 4, 0)
        before = len(log_text(run))
        run.probe("mouse", *SESSION, 513, cw // 2, ch // 2)
        for x in xs:
            run.probe("mouse", *SESSION, 512, x, ch // 2)
        run.probe("mouse", *SESSION, 514, xs[-1], ch // 2)
        wait_mark(run, 1)
        return log_text(run)[before:].count("scroll post h 1"), dump_fields(run, "view")[0]
    rights = edge_drag([width - 20, width - 3, width - 2, width - 1])
    expect(rights == (3, 3), f"one column a move to the right: {rights}")
    back = edge_drag([width - 20, width - 3, width - 6])
    expect(back == (1, 1), f"none moving back: {back}")
    unmark(run)

    # Bigger than the grid: the bars and their properties go.
    run.probe("resize", *SESSION, 900, 700, "sleep", 500)
    bars = [int(v) for v in run.probe("bars", *SESSION).split()[1:]]
    expect(bars[:2] == [0, 0], f"no properties after enlarging: {bars}")
    expect(dump_fields(run, "view")[4:] == [-1, -1, 0, 0], "no bars after enlarging")
    # Maximise and restore without auto font resizing: the same cell size, nothing saved.
    run.probe("resize", *SESSION, 600, 360, "sleep", 300)
    font = dump_fields(run, "font")
    run.probe("maximize", *SESSION, "sleep", 500)
    run.probe("restore", *SESSION, "sleep", 500)
    after = dump_fields(run, "font")
    expect(after[:2] == font[:2] and after[2:] == [0, 0], f"maximise and restore: {font} -> {after}")
    expect(cell_size(run) == cell, f"the cells after the restore: {cell} -> {cell_size(run)}")
    run.probe("command", *SESSION, 120, "sleep", 200, "maximize", *SESSION, "sleep", 500)
    big = cell_size(run)
    run.probe("restore", *SESSION, "sleep", 500, "command", *SESSION, 120, "sleep", 200)
    expect(big[0] > cell[0] and big[1] > cell[1], f"with auto font resizing the cells grow: {cell} -> {big}")
    run.probe("resize", *SESSION, 600, 360, "sleep", 500)
    cell = cell_size(run)

    # The paste goes to the host; its output inside and outside the mark keeps the mark.
    post_drag(run, (0, 0), (2, 1), cell)
    wait_mark(run, 1)
    run.probe("setclip", "ab\\r\\ncd\\r\\n", "command", *SESSION, 114)
    run.wait_grid(r"\|more")
    mark_shot(run, "termela_marked_output.png", (0, 0, 2, 1), cell, True)
    mark_shot(run, "termela_unmarked_output.png", (0, 9, 3, 9), cell, False)
    unmark(run)
    # An empty clipboard pastes nothing: the host's next expectation is the key below.
    run.probe("setclip", "-", "command", *SESSION, 114, "sleep", 300)
    # A key typed during a drag ends it.
    run.probe("front", *SESSION, "mouse", *SESSION, 513, cw // 2, ch // 2, "sleep", 300)
    expect(run.probe("capture", *SESSION).split()[1] == "1", "the drag holds the mouse")
    run.probe("type", *SESSION, "k", "sleep", 500)
    out = run.probe("capture", *SESSION).split()
    expect(out[1] == "0", f"the key ends the drag: {out}")
    clip = [int(v) for v in out[3:]]
    expect(clip[0] == 0 and clip[1] == 0 and clip[2] >= 1024, f"the cursor is free again: {out}")
    run.probe("type", *SESSION, "z", "gone", *SESSION, 30)
    run.probe("command", *MAIN, 54)
    expect(run.proc.wait(timeout=30) == 0, "exit 0")


def case_mark(run):
    """telnetd: two lines of the shell's output copied; a pasted command runs."""
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30)
    run.wait_grid(r"TERM=vt220", seconds=60)
    run.probe("type", *SESSION, "one\\r")
    run.wait_grid(r"got:one")
    grid = run.grid()
    lines = re.findall(r"^\|(.*)$", grid, re.M)
    row = next(i for i, line in enumerate(lines) if line.startswith("got:one"))
    post_drag(run, (0, row - 1), (6, row), cell_size(run))
    wait_mark(run, 1)
    text = copied(run)
    expect(text == (lines[row - 1].ljust(7)[:7] + "\r\n" + lines[row].ljust(7)[:7] + "\r\n").encode(),
           f"two lines copied: {text!r} of {lines[row - 1:row + 1]}")
    run.probe("command", *SESSION, 116, "setclip", "echo pasted", "command", *SESSION, 114, "sleep", 300)
    run.probe("type", *SESSION, "\\r")
    run.wait_grid(r"got:echo pasted")
    run.probe("type", *SESSION, "exit\\r", "gone", *SESSION, 20)
    run.probe("command", *MAIN, 54)
    expect(run.proc.wait(timeout=30) == 0, "exit 0")


def font_buttons(run):
    """The size buttons of the font dialog: (width, height) -> (pushed, text)."""
    sizes = {}
    for line in run.probe("buttons", "Font").splitlines():
        m = re.match(r"button: (\d+) in=100 pushed=(\d) ?(.*)$", line.strip())
        if m:
            sizes[(int(m.group(1)) >> 8, int(m.group(1)) & 0xFF)] = (m.group(2) == "1", m.group(3))
    return sizes


def cell_of(run):
    text = run.grid()
    m = re.search(r"cell (\d+)x(\d+) font (\d+)x(\d+)", text)
    g = re.search(r"grid (\d+)x(\d+)", text)
    expect(m and g, f"the dump has its cell and grid: {text[:200]}")
    return tuple(int(v) for v in m.groups()), tuple(int(v) for v in g.groups())


def client_size(run):
    left, top, right, bottom = [int(v) for v in run.probe("client", *SESSION).split()[1:]]
    return right - left, bottom - top


def case_font(run):
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 880, 640, "wait", *SESSION, 30)
    run.wait_grid(r"TERM=vt220", seconds=60)
    run.probe("move", *SESSION, 10, 10, "sleep", 300)
    (before, grid) = cell_of(run)
    run.probe("command", *SESSION, 124)
    dialog(run, "Font", 700, 40)
    sizes = font_buttons(run)
    expect(len(sizes) == 7, f"one button per size of the font: {sorted(sizes)}")
    expect({s for s, v in sizes.items() if v == (True, "A")} == {before[2:]} and
           sum(p for p, _ in sizes.values()) == 1, f"the session's size {before[2:]} is pushed and labelled A: {sizes}")
    # The smallest size other than the session's own: the fitted window stays on the screen.
    pick = min(s for s in sizes if s != before[2:])
    run.probe("pick", "Font", pick[0] * 256 + pick[1], "sleep", 300)
    sizes = font_buttons(run)
    expect(sizes[pick] == (True, "A") and sum(p for p, _ in sizes.values()) == 1, f"the picked size is pushed: {sizes}")
    out = run.probe("text", "Font", 103).strip()
    expect(out == f"text: Sample {pick[0]}x{pick[1]}", f"the sample's caption: {out}")
    expect("checked=0" in run.probe("state", "Font", 104), "picking a size unchecks Auto Font Resizing")
    expect("checked=1" in run.probe("state", "Font", 105), "Auto Window Resize is checked")
    shoot(run, "termela-font.png", 700, 40)
    run.probe("press", "Font", 1, "gone", "#32770", "Font", 10, "sleep", 500)
    (after, grid) = cell_of(run)
    expect(after[2:] == pick, f"the session's font is the picked size: {after}")
    width, height = client_size(run)
    expect((width, height) == (grid[0] * after[0], grid[1] * after[1]),
           f"the window fits the grid {grid} of cells {after[:2]}: client {width}x{height}")
    # Cancel changes nothing.
    run.probe("command", *SESSION, 124)
    dialog(run, "Font", 700, 40)
    other = max(s for s in font_buttons(run) if s != pick)
    run.probe("pick", "Font", other[0] * 256 + other[1], "sleep", 300, "press", "Font", 2,
              "gone", "#32770", "Font", 10, "sleep", 300)
    expect(cell_of(run)[0] == after, "Cancel keeps the font")
    expect(client_size(run) == (width, height), "Cancel keeps the window")
    exit_program(run)
    saved = ini_value(run.ini, "Termela0", "FontSize")
    expect(saved == str(pick[0] * 100 + pick[1]), f"FontSize at Exit: {saved}")


def expected_layout(m, panels, side_hidden, status_hidden, tool_hidden, defined, shown):
    """The main window's size and the panels' places and visibility for the measured
    sizes (each one more than its window, as the program measures) and flags."""
    size = {name: (w + 1, h + 1) for name, (x, y, w, h, s) in panels.items()}
    caption, menu, char_w, char_h = m
    eight = defined > 4
    side = 0 if side_hidden else size["ibar8" if eight else "ibar4"][0]
    tool = 0 if tool_hidden and side == 0 else size["tool"][1]
    status = 0 if status_hidden and side == 0 else size["status"][1]
    width = size["list"][0] + side + 2
    height = caption + menu + status + size["list"][1] + tool + 3
    if width < 40 * char_w and menu < 2 * char_h:
        height += menu
    places = {
        "ibar4": (0, 0, side != 0 and not eight),
        "ibar8": (0, 0, side != 0 and eight),
        "tool": (side, 0, (not tool_hidden) if tool else shown["tool"]),
        "list": (side, tool, True),
        "status": (side, size["list"][1] + tool, (not status_hidden) if status else shown["status"]),
    }
    return (width, height), places


def read_panels(run):
    out = run.probe("panels")
    m = tuple(int(v) for v in re.search(r"metrics: (\d+) (\d+) (\d+) (\d+)", out).groups())
    colours = [tuple(int(c) for c in part.split(",")) for part in re.search(r"colours: (\S+) (\S+)", out).groups()]
    main = tuple(int(v) for v in re.search(r"main: (\d+) (\d+)", out).groups())
    panels = {}
    for g in re.finditer(r"panel: (\w+) (-?\d+) (-?\d+) (\d+) (\d+) shown=(\d)", out):
        panels[g.group(1)] = tuple(int(v) for v in g.groups()[1:])
    return m, colours, main, panels


def case_panels(run):
    defined = sum(1 for s in sections(run.ini) if s.startswith("Termela"))
    run.proc = run.start()
    run.probe("wait", *MAIN, 30, "move", *MAIN, 40, 40, "front", *MAIN, "sleep", 500)
    flags = {"side": defined == 0, "status": False, "tool": False}
    item = {"side": 70, "status": 71, "tool": 72}
    steps = [None, "side", "status", "tool", "side", "status", "tool"]
    for step in steps:
        shown_before = None
        if step is not None:
            m, _, _, panels = read_panels(run)
            shown_before = {name: bool(p[4]) for name, p in panels.items()}
            if step == "side" and flags["side"] and defined == 0:
                run.probe("command", *MAIN, 70, "box", "NO SESSIONS DEFINED", 10, "press", "NO SESSIONS DEFINED", 1)
            else:
                flags[step] = not flags[step]
                run.probe("command", *MAIN, item[step])
            run.probe("sleep", 300)
        m, colours, main, panels = read_panels(run)
        expect(set(panels) == {"ibar4", "ibar8", "tool", "list", "status"}, f"the five panels: {panels}")
        shown = shown_before or {name: bool(p[4]) for name, p in panels.items()}
        want_main, want = expected_layout(m, panels, flags["side"], flags["status"], flags["tool"], defined, shown)
        state = f"after {step or 'the start'} (side hidden {flags['side']}, status hidden {flags['status']}, " \
                f"tool hidden {flags['tool']})"
        expect(main == want_main, f"{state}: main window {main}, want {want_main}")
        for name, (x, y, show) in want.items():
            got = panels[name]
            expect((got[0], got[1], bool(got[4])) == (x, y, show),
                   f"{state}: {name} at {got[:2]} shown {got[4]}, want {(x, y)} shown {show}")
        if step is None and defined:
            shots(run, colours, defined)
    exit_program(run)


def shots(run, colours, defined):
    """The side bar and tool bar as painted: a raised button's face and edges, a button
    held down, and a screenshot of each for review."""
    face, shadow = colours
    bar = [int(v) for v in run.probe("button", 14).split()[-4:]]
    left, top, right, bottom = bar
    middle = (top + bottom) // 2
    white = (255, 255, 255)

    def raised(shot):
        found = []
        for what, x, y, want in (("face", left + 5, top + 5, face), ("inner left edge", left + 3, middle, white),
                                 ("inner right edge", right - 4, middle, shadow)):
            got = screen.pixel(shot, x, y)
            if got != want:
                found.append(f"{what} at {x},{y} is {got}, want {want}")
        return found
    name = f"termela-sidebar-{defined}.png"
    _, found = screen.grab_until(os.path.join(run.work, name), raised)
    expect(not found, f"{name}: {found}")
    tool = [int(v) for v in run.probe("button", 10).split()[-4:]]
    _, found = screen.grab_until(os.path.join(run.work, f"termela-toolbar-{defined}.png"),
                                 lambda shot: [] if screen.pixel(shot, tool[0] + 5, tool[1] + 5) == face
                                 else [f"tool bar face {screen.pixel(shot, tool[0] + 5, tool[1] + 5)}"])
    expect(not found, f"tool bar: {found}")
    # Held down by the mouse; let go away from it, so nothing opens.
    run.probe("mousebutton", (left + right) // 2, middle, "down")

    def held(shot):
        got = screen.pixel(shot, (left + right) // 2, top + 2)
        return [] if got == shadow else [f"inner top edge of the held button is {got}, want {shadow}"]
    _, found = screen.grab_until(os.path.join(run.work, f"termela-held-{defined}.png"), held)
    run.probe("mousebutton", right + 300, bottom + 300, "up")
    expect(not found, f"held button: {found}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--termela", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--vkp", required=True)
    parser.add_argument("--etc", required=True)
    parser.add_argument("--ini")
    parser.add_argument("--port", type=int, default=9)
    parser.add_argument("--server-env")
    parser.add_argument("--recvbuff", default="0")
    parser.add_argument("--burst", type=float, default=10)
    parser.add_argument("--choice1")
    parser.add_argument("--grid")
    parser.add_argument("--keys")
    parser.add_argument("--col132", action="store_true")
    parser.add_argument("--morrowix")
    args = parse_with_emulator(parser)
    if args.server_env:
        args.port = server_state(args.server_env)[0] or args.port
    listener = None
    if args.case == "burst":
        listener = four_digit_listener()
        args.port = listener.getsockname()[1]
    run = Run(args)
    run.listener = listener
    try:
        {"session": case_session, "second": case_second, "nofont": case_nofont, "commands": case_commands,
         "burst": case_burst, "tn3270": case_tn3270, "tn5250": case_tn5250, "legacy": case_legacy,
         "newuser": case_newuser, "parallel": case_parallel, "flood": case_flood, "dialogs": case_dialogs,
         "marking": case_marking, "mark": case_mark, "font": case_font, "panels": case_panels, "dde": case_dde,
         "reconfigure": case_reconfigure}[args.case](run)
    finally:
        if run.proc and run.proc.poll() is None:
            run.proc.kill()
            run.proc.wait()
        if run.proc:
            out = open(os.path.join(run.work, "termela.out"), errors="replace").read().strip()
            if out:
                print("termela:", out[-2000:])
    print("ok")


if __name__ == "__main__":
    main()
