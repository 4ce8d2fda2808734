#!/usr/bin/env python3
"""Runs the archie program as a person would, through windrive, and checks what it shows.

    seekmer_check.py CASE --seekmer EXE --driver WINDRIVE --build DIR --prospero SERVER
                     --scenarios DIR -- EMULATOR...

Cases: start (an ETC of its own: the seven default servers, the bar, FTP Setup and FTP Mode,
zoom, the help commands, About, the form's check of the maximum, the INI written at the
close), progress (a silent server's time-out, then the held scenario: the progress dialog's
fields, a second search beeping, Stop pressed twice, a close during a search), listing (a
close during a held directory listing), download (Stop Transfer pressed twice against a
throttled server, a 421 greeting, names Rename File asks for and Cancel, a close during a
download), ini (a hostile INI file read and written back), run (the start step of
./tarnwell run: run directory, both demo servers, NONE-FOUND, a search, the tree opened, a
directory listed, files fetched in both modes, the close ending both servers).
Each case works in a folder of its own in the working directory and writes the program's
test log there.
"""
import argparse
import filecmp
import os
import re
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "dos", "ftp"))
import screen  # noqa: E402
from checks import DrivenProgram, expect, expect_closed, fail, parse_with_emulator, server_state, win  # noqa: E402
from ftp_script_server import ScriptedFtpServer  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
FRAME = "|ORV Archie"
BAR = 59392
STATUS = 59393
SEARCH = 11002
SERVER = 11023
MAXIMUM = 11021
RESULTS = 12002
LBN_DBLCLK = 2
PLACE = "[Settings]\r\nMainFramePos=600,400,1200,900\r\n"
DEFAULT_SERVERS = ["prospero.isi.edu", "archie.icm.edu.pl", "archie.sura.net", "archie.unl.edu",
                   "archie.rutgers.edu", "archie.funet.fi", "archie.au"]
# The seventeen controls the zoom hides.
FORM_CONTROLS = [1023, 1028, 1030, 1026, 1027, 1029, 11002, 11023, 11021, 11011, 11012, 11013, 11014, 11015,
                 12001, 11001, 1022]


def ini_sections(path):
    """{section: [(key, value)...]} in file order."""
    sections, current = {}, None
    for line in open(path, errors="replace"):
        line = line.strip()
        if line.startswith("["):
            current = line[1:line.find("]")]
            sections.setdefault(current, [])
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            sections[current].append((key.strip(), value.strip()))
    return sections


class Run(DrivenProgram):
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath("seekmer_" + args.case)
        subprocess.run(["rm", "-rf", self.work])
        self.etc = os.path.join(self.work, "etc")
        os.makedirs(self.etc)
        self.ini = os.path.join(self.etc, "Seekmer.INI")
        self.log = os.path.join(self.work, "seekmer.log")
        self.env = dict(os.environ, ETC=win(self.etc), TARNWELL_SEEKMER_LOG=win(self.log))
        self.proc = None
        self.servers = []   # the held servers this run started

    def start(self):
        self.output = open(os.path.join(self.work, "seekmer.out"), "a")
        self.proc = subprocess.Popen(self.args.emulator + [self.args.seekmer], env=self.env, cwd=self.work,
                                     stdout=self.output, stderr=subprocess.STDOUT)
        self.drive("wait", FRAME, 30)


    def test_log(self):
        return open(self.log, errors="replace").read() if os.path.exists(self.log) else ""

    def close(self):
        """WM_CLOSE to the main window; the exit code (None when it did not end)."""
        self.drive("post", FRAME, 16, 0, 0)
        try:
            return self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            return None

    def box(self, title, seconds=15):
        """The static texts of the box, its lines joined by blanks."""
        text = self.drive("box", title, seconds)
        return " ".join(text.split("box:", 1)[1].split())

    def count(self):
        """The results list's lines."""
        return int(self.value("count", "count", FRAME, RESULTS))

    def wait_log(self, pattern, seconds=30):
        until = time.time() + seconds
        while True:
            m = re.search(pattern, self.test_log(), re.M)
            if m:
                return m
            if time.time() > until:
                fail(f"the test log has no {pattern!r}: {self.test_log()[-500:]}")
            time.sleep(0.3)

    def activate(self, line):
        """A double click on a line of the results list, as Enter gives it."""
        self.drive("select", FRAME, RESULTS, line, "notify", FRAME, RESULTS, LBN_DBLCLK)


def check_ini(path, expected):
    """The sections of the INI file but [Settings] (the window place) as expected."""
    got = {k: v for k, v in ini_sections(path).items() if k != "Settings"}
    expect(got == expected, f"the INI file: {got}, not {expected}")


def servers_section(names):
    return [("Server%02d" % (i + 1), n) for i, n in enumerate(names)]


def case_start(run):
    open(run.ini, "w").write(PLACE + "[FTP]\r\nTransferMode=ascii\r\n")
    run.start()
    expect(run.value("text", "text", FRAME, 0) == "ORV Archie", "the title")
    expect(run.value("combo", "combo", FRAME, SERVER) == "|".join(DEFAULT_SERVERS), "the seven default servers")
    expect(run.value("selection", "combo", FRAME, SERVER) == DEFAULT_SERVERS[0], "the first server selected")
    expect(run.value("controls", "controls", FRAME, BAR) == "Search|Download|FTP Mode|Zoom In", "the bar")
    expect(len(run.value("status", "status", FRAME, STATUS).split("|")) == 4, "four status panes")

    # "ascii" reads as ASCII: the menu's mark and the setup dialog's button.
    expect(run.value("menu", "menu", FRAME, 20104) == "enabled checked", "ASCII not marked")
    run.drive("command", FRAME, 20103, "box", "FTP Setup", 15)
    expect(run.value("checked", "checked", "#32770|FTP Setup", 1035) == "1", "FTP Setup shows no ASCII")
    run.drive("press", "FTP Setup", 1, "gone", "#32770|FTP Setup", 10)
    # The FTP Mode button switches the type and its icon and keeps its caption.
    ascii_icon = run.value("picture", "picture", FRAME, 21103)
    run.drive("command", FRAME, 21103)
    expect(run.value("menu", "menu", FRAME, 20105) == "enabled checked", "binary not marked after FTP Mode")
    expect(run.value("controls", "controls", FRAME, BAR) == "Search|Download|FTP Mode|Zoom In", "FTP Mode's caption")
    expect(run.value("picture", "picture", FRAME, 21103) != ascii_icon, "FTP Mode's icon kept for binary")
    run.drive("command", FRAME, 21103)
    expect(run.value("picture", "picture", FRAME, 21103) == ascii_icon, "FTP Mode's ASCII icon not back")

    # Zoom: button 4's caption and icon, the seventeen controls, the results list on top.
    zoom_in_icon = run.value("picture", "picture", FRAME, 21102)
    run.drive("command", FRAME, 21102)
    expect(run.value("picture", "picture", FRAME, 21102) != zoom_in_icon, "Zoom In's icon kept when zoomed")
    expect(run.value("controls", "controls", FRAME, BAR) == "Search|Download|FTP Mode|Zoom Out", "Zoom Out caption")
    expect(run.value("menu", "menu", FRAME, 20302) == "enabled checked", "Zoom In not marked")
    for control in FORM_CONTROLS:
        expect(run.value("visible", "visible", FRAME, control) == "0", f"{control} shown when zoomed")
    for control in (1024, 1031, RESULTS):
        expect(run.value("visible", "visible", FRAME, control) == "1", f"{control} hidden when zoomed")
    screen.grab(os.path.join(run.work, "seekmer-zoomed.png"), (600, 400, 600, 500))
    run.drive("command", FRAME, 21102)
    expect(run.value("controls", "controls", FRAME, BAR) == "Search|Download|FTP Mode|Zoom In", "Zoom In caption")
    expect(run.value("picture", "picture", FRAME, 21102) == zoom_in_icon, "Zoom In's icon not back")
    for control in FORM_CONTROLS + [RESULTS]:
        expect(run.value("visible", "visible", FRAME, control) == "1", f"{control} hidden after zooming out")
    expect(run.value("visible", "visible", FRAME, 1024) == "0", "the zoomed label after zooming out")

    # Help: each command's call, in the test log.
    for command, line in ((20401, "help 1 49154"), (32790, "help 261 0"), (32789, "help 4 0"), (57666, "help 3 0")):
        run.drive("command", FRAME, command)
        run.wait_log("^" + re.escape(line) + "$")
    before = run.test_log().count("help ")
    run.drive("keys", FRAME, "70")
    until = time.time() + 15
    while run.test_log().count("help ") == before:
        expect(time.time() < until, "F1 gave no help call")
        time.sleep(0.3)

    # About: the suite box with the program's name.
    run.drive("command", FRAME, 57664)
    about = run.box("About Archie")
    expect("ORV Archie" in about and "3.0" in about, f"the about box: {about!r}")
    run.drive("press", "About Archie", 1, "gone", "#32770|About Archie", 10)

    # A maximum of 0: the message, the focus on the maximum, no search.
    run.drive("settext", FRAME, SEARCH, "abc", "settext", FRAME, MAXIMUM, "0", "command", FRAME, 20201)
    text = run.box("Error")
    expect("Valid values are from 1 to 2500." in text, f"the maximum's message: {text!r}")
    run.drive("press", "Error", 1, "gone", "#32770|Error", 10)
    expect(run.value("focus", "focus", FRAME) == str(MAXIMUM), "the focus after the maximum's message")
    expect(re.search(r"^beep 48$", run.test_log(), re.M), "no warning beep")

    expect(run.close() == 0, "the program did not end with 0")
    # The key the file had keeps its line; no search ran, so no query section.
    check_ini(run.ini, {
        "FTP": [("TransferMode", "ASCII"), ("DownloadDirectory", ""), ("PromptToRename", "False")],
        "ServerHistory": servers_section(DEFAULT_SERVERS),
    })


class HeldServer:
    """The scripted Prospero server on the held scenario, in the case's folder: it holds
    the reply back until release() (ports and log of its own each time). With a table it
    serves that table until stopped."""

    def __init__(self, run, name, scenario="held", table=None):
        self.run = run
        self.ports = os.path.join(run.work, name + ".ports")
        self.log = os.path.join(run.work, name + ".log")
        self.release_file = os.path.join(run.work, "release")
        if os.path.exists(self.release_file):
            os.remove(self.release_file)
        run.servers.append(self)
        self.serving = table is not None
        mode = (["--serve", table] if self.serving else
                ["--scenario", os.path.join(run.args.scenarios, scenario + ".scenario"), "--timeout", "120"])
        self.proc = subprocess.Popen([sys.executable, run.args.prospero] + mode +
                                     ["--port-file", self.ports, "--log", self.log], cwd=run.work)
        until = time.time() + 30
        while not (os.path.exists(self.ports) and open(self.ports).read().strip()):
            expect(self.proc.poll() is None and time.time() < until, "the Prospero server did not start")
            time.sleep(0.1)
        self.port = int(open(self.ports).read().split()[0])
        self.name = "127.0.0.1(%d)" % self.port

    def release(self):
        open(self.release_file, "w").close()

    def stop(self):
        self.release()
        if self.serving:
            self.proc.terminate()
        try:
            return self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            return None


def search(run, server, string, held=True):
    run.drive("settext", FRAME, SERVER, server.name, "settext", FRAME, SEARCH, string, "command", FRAME, 20201)
    if held:
        run.drive("wait", "#32770|Query in Progress", 30)


def case_progress(run):
    open(run.ini, "w").write(PLACE + "[ServerHistory]\r\nServer01=archie.tarnwell.test\r\n")
    run.env["TARNWELL_ARDP_TIMEOUT"] = "2"
    run.start()
    dialog = "#32770|Query in Progress"

    # A server that never answers: the ARDP time-out's text.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as silent:
        silent.bind(("127.0.0.1", 0))
        quiet = "127.0.0.1(%d)" % silent.getsockname()[1]
        run.drive("settext", FRAME, SERVER, quiet, "settext", FRAME, SEARCH, "quiet", "command", FRAME, 20201)
        text = run.box("Archie Search Error", 60)
        expect("Timed out (ardp)" in text, f"the silent server's box: {text!r}")
        run.drive("press", "Archie Search Error", 1, "gone", "#32770|Archie Search Error", 10)

    # The dialog while the reply is held back: the server's queue and service time, the
    # elapsed time going on; then the header of the results.
    server = held1 = HeldServer(run, "held1")
    search(run, server, "abc")
    run.wait_value("text", "3", "text", dialog, 1041)
    service = run.value("text", "text", dialog, 1042)
    expect("45" in service, f"the service time: {service!r}")
    first = run.value("text", "text", dialog, 1044)
    expect(re.match(r"^\d\d:\d\d:\d\d$", first), f"the elapsed time: {first!r}")
    until = time.time() + 30
    while run.value("text", "text", dialog, 1044) == first:
        expect(time.time() < until, "the elapsed time stood still")
        time.sleep(0.5)
    # Enter in the form while this search runs only beeps.
    run.drive("notify", FRAME, 1040, 0)
    run.wait_log(r"^beep 0$")
    rect = [int(n) for n in run.value("rect", "rect", dialog).split()]
    screen.grab(os.path.join(run.work, "seekmer-progress.png"),
                (rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]))
    server.release()
    header = "Query:  abc   Server: %s   Matches: 4" % server.name
    run.wait_log("^results " + re.escape(header) + "$")
    run.drive("gone", dialog, 30)
    expect(run.count() == 1, "one header line")
    expect(server.stop() == 0, "the held scenario did not run to its end")

    # Stop, pressed twice, while the reply is held back: no box, no results.
    server = held2 = HeldServer(run, "held2")
    search(run, server, "abcd")
    run.wait_value("text", "3", "text", dialog, 1041)
    run.drive("presstwice", "Query in Progress", 1004, "gone", dialog, 30)
    server.release()
    expect("FAIL" in run.drive("box", "Archie Search Error", 3, check=False), "a box after Stop")
    expect(run.count() == 1, "results after Stop")
    server.stop()

    # A close during a search cancels it, writes the INI once and ends after it returned.
    server = HeldServer(run, "held3")
    search(run, server, "abcde")
    run.wait_value("text", "3", "text", dialog, 1041)
    expect(run.close() == 0, "the close during a search did not end the program with 0")
    server.stop()
    check_ini(run.ini, {
        "FTP": [("DownloadDirectory", ""), ("TransferMode", "Binary"), ("PromptToRename", "False")],
        "QueryHistory": [("Query%02d" % (i + 1), "SubNoCase,NoExactFirst,15,%s,%s" % (s.name, string))
                         for i, (s, string) in enumerate(((server, "abcde"), (held2, "abcd"), (held1, "abc")))]
        + [("Query04", "SubNoCase,NoExactFirst,15,%s,quiet" % quiet)],
        "ServerHistory": servers_section(["archie.tarnwell.test", quiet, held1.name, held2.name, server.name]),
    })


def case_listing(run):
    open(run.ini, "w").write(PLACE)
    run.start()
    server = HeldServer(run, "listing", "held_listing")
    search(run, server, "abc", held=False)
    run.wait_log("^results " + re.escape("Query:  abc   Server: %s   Matches: 4" % server.name) + "$")
    # Header, hosts alpha and beta; beta's "/pub" holds the directory abc and abc.txt.
    for line, count in ((0, 3), (2, 4), (3, 6)):
        run.activate(line)
        run.wait_value("count", str(count), "count", FRAME, RESULTS)
    run.activate(4)
    run.drive("wait", "#32770|Directory Expansion In Progress", 30)
    run.wait_value("text", "1", "text", "#32770|Directory Expansion In Progress", 1041)
    # A close during the listing cancels it and ends the program once it returned.
    expect(run.close() == 0, "the close during a listing did not end the program with 0")
    expect(server.stop() == 0, "the listing's scenario did not run to its end")
    check_ini(run.ini, {
        "FTP": [("DownloadDirectory", ""), ("TransferMode", "Binary"), ("PromptToRename", "False")],
        "QueryHistory": [("Query01", "SubNoCase,NoExactFirst,15,%s,abc" % server.name)],
        "ServerHistory": servers_section(DEFAULT_SERVERS + [server.name]),
    })


def open_first_file(run, header):
    """Opens the header line and the host and directory under it: the file is the line
    after them."""
    for line in (header, header + 1, header + 2):
        run.activate(line)
        run.wait_value("count", str(line + 2), "count", FRAME, RESULTS)
    return header + 3


def expect_no_window(run, spec, why):
    expect("FAIL" in run.drive("wait", spec, 3, check=False), why)


def case_download(run):
    download = os.path.join(run.work, "download")
    os.makedirs(download)
    open(run.ini, "w").write(PLACE + "[FTP]\r\nDownloadDirectory=%s\r\n" % win(download))
    slow_port, slow_state = server_state("TARNWELL_SERVER_ARCHIE_FTP_THROTTLED")
    expect(slow_port, "the throttled FTP server did not start")
    # 32 s at the server's rate: still coming when Stop is pressed.
    open(os.path.join(slow_state, "root", "slow.bin"), "wb").write(bytes(range(256)) * 1024)
    slow_log = os.path.join(slow_state, "server.log")
    slow_log_start = os.path.getsize(slow_log)
    demo_port, _ = server_state("TARNWELL_SERVER_ARCHIE_FTP")
    expect(demo_port, "the FTP server did not start")
    vsftpd_port, vsftpd_state = server_state("TARNWELL_SERVER_ARCHIE_VSFTPD")
    expect(vsftpd_port, "vsftpd did not start")
    tree = os.path.join(vsftpd_state, "root", "archie")
    os.makedirs(tree, exist_ok=True)
    served = {"bytes.bin": bytes(range(256)) * 64, "text.txt": b"one\ntwo\n\nthree\n"}
    for name, data in served.items():
        open(os.path.join(tree, name), "wb").write(data)
        os.chmod(os.path.join(tree, name), 0o644)
    busy = ScriptedFtpServer("reply 421 Too busy\nexpect-eof\n", run.work, timeout=180)
    busy_port = busy.start()
    # One search string for each file on its server: the services file names that
    # server's port before each download.
    links = {"bytes": ("bytes.bin", vsftpd_port, "/archie/bytes.bin"),
             "text": ("text.txt", vsftpd_port, "/archie/text.txt"),
             "slow": ("slow.bin", slow_port, "/slow.bin"), "busy": ("busy.bin", busy_port, "/busy.bin"),
             "dotdot": ("..\\x", demo_port, "/pub/demo/readme.txt"),
             "long": ("averylongname.txt", demo_port, "/pub/demo/readme.txt")}
    table = os.path.join(run.work, "downloads.table")
    with open(table, "w") as t:
        for string, (name, _, path) in links.items():
            open(os.path.join(run.work, string + ".reply"), "w").write(
                "LINK L FILE %s INTERNET-D 127.0.0.1 ASCII %s 0\n" % (name, path))
            t.write("ARCHIE/MATCH(15,15,15,0,S)/%s %s.reply\n" % (string, string))
    server = HeldServer(run, "downloads", table=table)
    services = os.path.join(run.work, "services")
    run.env["TARNWELL_SERVICES"] = win(services)
    run.start()
    transfer = "#32770|File Transfer in Progress"
    searches = 0

    def found(string):
        """The file line of a search for string; the earlier searches' headers closed."""
        nonlocal searches
        header = searches
        searches += 1
        with open(services + ".tmp", "w") as f:
            f.write("ftp %d/tcp\n" % links[string][1])
        os.replace(services + ".tmp", services)
        search(run, server, string, held=False)
        run.wait_log("^results " + re.escape("Query:  %s   Server: %s   Matches: 1" % (string, server.name)) + "$")
        return header, open_first_file(run, header)

    def close_header(header):
        run.activate(header)
        run.wait_value("count", str(header + 1), "count", FRAME, RESULTS)

    def arrived(name):
        """The bytes of the download once its dialog is gone."""
        fetched = os.path.join(download, name)
        until = time.time() + 30
        while not os.path.exists(fetched):
            expect(time.time() < until, f"{name} did not arrive")
            time.sleep(0.3)
        run.drive("gone", transfer, 30)
        return open(fetched, "rb").read()

    # From vsftpd: a binary file as it is; in ASCII mode (the FTP Mode button) a text as
    # the server sends it, its lines ended by CR LF.
    for string, wanted in (("bytes", served["bytes.bin"]), ("text", b"one\r\ntwo\r\n\r\nthree\r\n")):
        header, line = found(string)
        if string == "text":
            run.drive("command", FRAME, 21103)
            expect(run.value("menu", "menu", FRAME, 20104) == "enabled checked", "ASCII not marked")
        run.drive("select", FRAME, RESULTS, line, "command", FRAME, 20101)
        expect(arrived(links[string][0]) == wanted, f"{links[string][0]} differs from what vsftpd sent")
        close_header(header)
    run.drive("command", FRAME, 21103)
    expect(run.value("menu", "menu", FRAME, 20105) == "enabled checked", "binary not marked again")
    for name in served:
        os.remove(os.path.join(download, name))

    # Stop Transfer pressed twice: the transfer ends, no box, no file.
    header, line = found("slow")
    run.drive("select", FRAME, RESULTS, line, "command", FRAME, 20101, "wait", transfer, 30)
    run.drive("presstwice", "File Transfer in Progress", 1006, "gone", transfer, 30)
    expect_no_window(run, "#32770|Seekmer Download Error", "a box after Stop Transfer")
    expect(not os.path.exists(os.path.join(download, "slow.bin")), "slow.bin left after Stop Transfer")
    close_header(header)

    # A server that greets with 421: text 8 with the library's code.
    header, line = found("busy")
    run.drive("select", FRAME, RESULTS, line, "command", FRAME, 20101)
    text = run.box("Seekmer Download Error", 60)
    expect("FTP encountered an error while trying to download the selected file." in text and
           text.endswith("(Error = 3)."), f"the 421 greeting's box: {text!r}")
    run.drive("press", "Seekmer Download Error", 1, "gone", "#32770|Seekmer Download Error", 10)
    ok, log = busy.finish(20)
    expect(ok, "the scripted FTP server: " + " / ".join(log))
    close_header(header)

    # Names that are no DOS names ask for one; Cancel fetches "..\x" nowhere and the long
    # name under itself.
    for string, local in (("dotdot", None), ("long", "averylongname.txt")):
        header, line = found(string)
        run.drive("select", FRAME, RESULTS, line, "command", FRAME, 20101)
        run.box("Rename File", 30)
        expect(run.value("text", "text", "#32770|Rename File", 1039) == links[string][0], "Rename's current name")
        expect(run.value("text", "text", "#32770|Rename File", 1038) == "", "Rename's new name for a bad name")
        run.drive("press", "Rename File", 2, "gone", "#32770|Rename File", 10)
        if local:
            readme = os.path.join(ROOT, "tests", "fixtures", "archie", "demo", "ftp", "pub", "demo", "readme.txt")
            expect(arrived(local) == open(readme, "rb").read(), f"{local} differs from the server's")
        else:
            expect_no_window(run, transfer, "a transfer after Cancel in Rename")
        close_header(header)
    expect(sorted(os.listdir(download)) == ["averylongname.txt"], f"the download directory: {os.listdir(download)}")
    expect(not os.path.exists(os.path.join(run.work, "x")), "..\\x fetched beside the download directory")

    # A close during a download stops it and ends the program once it returned.
    header, line = found("slow")
    run.drive("select", FRAME, RESULTS, line, "command", FRAME, 20101, "wait", transfer, 30)
    expect(run.close() == 0, "the close during a download did not end the program with 0")
    expect(not os.path.exists(os.path.join(download, "slow.bin")), "slow.bin left after the close")
    expect(len(re.findall(r"^beep 48$", run.test_log(), re.M)) == 1, "a failure beep but the 421 greeting's")
    # Both transfers broken off on the server's side (it sees the end a little later).
    until = time.time() + 15
    while open(slow_log, errors="replace").read()[slow_log_start:].count("slow.bin completed=0") < 2:
        expect(time.time() < until, "the server logged no two aborted transfers of slow.bin")
        time.sleep(0.3)
    server.stop()


def case_ini(run):
    """A hostile INI file: defaults where a value is no use, the limits when written back."""
    lines = ["[QueryHistory]", "Long=SubCase,ExactFirst,20,h," + "x" * 2000, "Bare=" + "y" * 2000]
    lines += ["K%d=Exact,ExactFirst,3,h%d,s%d" % (i, i, i) for i in range(100)]
    lines += ["[ServerHistory]", "Server01=" + "z" * 2000] + ["S%d=host%d" % (i, i) for i in range(100)]
    directory = "C:\\" + "d" * 300
    lines += ["[FTP]", "TransferMode=garbage\x01", "DownloadDirectory=" + directory, "PromptToRename=yes"]
    open(run.ini, "w", errors="replace").write(PLACE + "\r\n".join(lines) + "\r\n")
    run.start()
    # The queries' servers come first, the server history's after them.
    servers = run.value("combo", "combo", FRAME, SERVER).split("|")
    expect(servers[0] == "h" and "z" * 2000 in servers and len(servers) == 203, f"the servers: {servers[:3]}...")
    expect(run.value("selection", "combo", FRAME, SERVER) == "h", "the first query's server selected")
    expect(run.value("text", "text", FRAME, SEARCH) == "x" * 2000, "the first query's string")
    expect(run.value("menu", "menu", FRAME, 20105) == "enabled checked", "binary not marked")
    run.drive("command", FRAME, 20103, "box", "FTP Setup", 15)
    for control, value in ((1036, "1"), (1034, "0")):
        expect(run.value("checked", "checked", "#32770|FTP Setup", control) == value, f"FTP Setup's {control}")
    expect(run.value("text", "text", "#32770|FTP Setup", 1033) == directory, "FTP Setup's directory")
    run.drive("press", "FTP Setup", 2, "gone", "#32770|FTP Setup", 10)
    expect(run.close() == 0, "the program did not end with 0")
    sections = ini_sections(run.ini)
    expect(dict(sections["FTP"]) == {"DownloadDirectory": directory, "TransferMode": "Binary",
                                     "PromptToRename": "False"}, f"[FTP]: {sections['FTP']}")
    expect([k for k, _ in sections["QueryHistory"]] == ["Query%02d" % (i + 1) for i in range(13)],
           "13 queries written")
    expect([k for k, _ in sections["ServerHistory"]] == ["Server%02d" % (i + 1) for i in range(26)],
           "26 servers written")


def case_run(run):
    run_dir = os.path.join(run.work, "run")
    os.makedirs(run_dir)
    open(os.path.join(run_dir, "Seekmer.INI"), "w").write(PLACE)
    env = dict(run.env)
    env.pop("ETC")
    output = open(os.path.join(run.work, "run.out"), "w")
    run.proc = subprocess.Popen([os.path.join(ROOT, "tools", "start-program"), "--tree", run.args.build,
                                 "--run-dir", run_dir, "Seekmer"], env=env, stdout=output, stderr=subprocess.STDOUT)
    run.drive("wait", FRAME, 60)
    ini = os.path.join(run_dir, "Seekmer.INI")
    server = dict(ini_sections(ini)["ServerHistory"])["Server01"]
    expect(re.match(r"^127\.0\.0\.1\(\d+\)$", server), f"the demo server first: {server}")
    expect(run.value("selection", "combo", FRAME, SERVER) == server, "the demo server selected")

    # A string the table does not hold: NONE-FOUND.
    run.drive("settext", FRAME, SEARCH, "nothing", "command", FRAME, 20201)
    expect("Search string not found" in run.box("Status"), "no Status box")
    run.drive("press", "Status", 1, "gone", "#32770|Status", 10)

    run.drive("settext", FRAME, SEARCH, "demo", "command", FRAME, 20201)
    run.wait_log("^results " + re.escape("Query:  demo   Server: %s   Matches: 4" % server) + "$")
    # The tree: header, host 127.0.0.1, its directories "/" and "/pub/demo".
    expect(run.count() == 1, "one header line")
    for line, count in ((0, 2), (1, 4), (1, 2), (1, 4), (2, 5)):
        run.activate(line)
        run.wait_value("count", str(count), "count", FRAME, RESULTS)
    # Line 3 is the ARCHIE/HOST directory pub: Enter lists it on the server and opens it.
    run.drive("select", FRAME, RESULTS, 3, "sendto", FRAME, RESULTS, 0x102, 13, 0)
    run.wait_value("count", "7", "count", FRAME, RESULTS)
    log = open(os.path.join(run_dir, "servers", "prospero", "prospero.log"), errors="replace").read()
    expect('directory="ARCHIE/HOST/127.0.0.1/pub"' in log, "the listing did not reach the server")
    run.activate(6)
    run.wait_value("count", "10", "count", FRAME, RESULTS)
    screen.grab(os.path.join(run.work, "seekmer-tree.png"), (600, 400, 600, 500))

    # Line 7 is demo.bin: fetched into the download directory as the server has it.
    run.drive("select", FRAME, RESULTS, 7, "command", FRAME, 20101)
    fetched = os.path.join(run_dir, "download", "demo.bin")
    served = os.path.join(ROOT, "tests", "fixtures", "archie", "demo", "ftp", "pub", "demo", "demo.bin")
    until = time.time() + 30
    while not (os.path.exists(fetched) and os.path.getsize(fetched) == os.path.getsize(served)):
        expect(time.time() < until, "demo.bin did not arrive")
        time.sleep(0.3)
    run.drive("gone", "#32770|File Transfer in Progress", 30)
    expect(filecmp.cmp(fetched, served, shallow=False), "demo.bin differs from the server's")
    # In ASCII mode (the FTP Mode button) a text arrives as the server has it.
    run.drive("command", FRAME, 21103, "select", FRAME, RESULTS, 9, "command", FRAME, 20101)
    fetched = os.path.join(run_dir, "download", "readme.txt")
    served = os.path.join(ROOT, "tests", "fixtures", "archie", "demo", "ftp", "pub", "demo", "readme.txt")
    until = time.time() + 30
    while not os.path.exists(fetched):
        expect(time.time() < until, "readme.txt did not arrive")
        time.sleep(0.3)
    run.drive("gone", "#32770|File Transfer in Progress", 30)
    expect(filecmp.cmp(fetched, served, shallow=False), "readme.txt differs from the server's")
    # The columns beyond the list's width, scrolled to.
    run.drive("sendto", FRAME, RESULTS, 0x114, 7, 0, "sleep", 500)   # WM_HSCROLL, SB_RIGHT
    screen.grab(os.path.join(run.work, "seekmer-columns.png"), (600, 400, 600, 500))

    ftp_port = int(open(os.path.join(run_dir, "services")).read().split()[1].split("/")[0])
    expect(run.close() == 0, "the run did not end with 0")
    for kind in ("prospero", "ftp"):
        expect(not os.path.exists(os.path.join(run_dir, "servers", kind, "server.env")), f"the {kind} server's state")
    expect_closed(ftp_port, "the FTP server")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--seekmer", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--build")
    parser.add_argument("--prospero")
    parser.add_argument("--scenarios")
    args = parse_with_emulator(parser)
    run = Run(args)
    try:
        {"start": case_start, "progress": case_progress, "listing": case_listing, "download": case_download,
         "ini": case_ini, "run": case_run}[args.case](run)
    finally:
        for p in [run.proc] + [server.proc for server in run.servers]:
            if p and p.poll() is None:
                p.kill()
                p.wait()
    print("ok")


if __name__ == "__main__":
    main()
