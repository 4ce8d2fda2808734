#!/usr/bin/env python3
"""Runs the news reader as a person would, through windrive, and checks what it shows
through the program's test log (TARNWELL_PELMO_LOG: help calls, beeps, and on the
registered message "TarnwellPelmoDump" the rows, header strip, status panes, pane places
and menu states).

    pelmo_check.py CASE --pelmo EXE --driver WINDRIVE [--server-env VAR] -- EMULATOR...

Cases: layout (the first start's place and panes, the stacked layout, the place kept
across a close, also from maximised; status, menus and help in the log), noserver (no
server and Cancel: the program ends, nothing sent, NEWS.RC untouched), read (against a
private INN: test.a's row, its 250 articles, article 1 with its header strip, and after
Exit NEWS.RC marks it read; a screenshot for a person), followup (the same, then Follow
Up: the Posting dialog with the group, "Re: " and the quoted text, a line added, Post,
"Posting Successful", and the server serves the follow-up with its References), run
(read and follow up as `./tarnwell run Pelmo` starts it: the start step makes the run
directory and starts INN, which stops when the program ends), lookup (Exit while a
delayed lookup of the server blocks: the lookup is cancelled and the program ends by itself),
groups (against a private INN: Reconnect keeps the rows, letters do nothing, Enter opens, Tab moves on, mark all read,
delete asked once with No changing nothing and Yes clearing the other panes, Next after it),
startup (against a private INN: no NEWS.GRP fetches the group list, then the subscribe
dialog; no NEWS.RC opens the subscribe dialog; Cancel leaves no subscription), text
(against a private INN: the open article lowers the count once, Previous grey at the
first, a mixed selection marked read, Full Headers and Rot 13 show the text again, Copy Article fills the clipboard, Tab
and F6 from the text pane reach the group pane), deferred (against the scripted peer
of PEER_PORT: two deferred posts sent on Yes, only the one the server took leaves
[Deferred Posts] and its file; in a second run a refused new post keeps its text as a PST
file there), badini (junk places, splitter values, columns and fonts in Pelmo.INI: the
program starts with its panes, closes and writes a place of four numbers), articles
(against the scripted peer of PEER_PORT: a blocked author's article left out, a second
article asked for while the first loads refused with a box and the strip kept to the article
that came, a form feed's two beeps, Copy Article keeping the selection, Save As then Append
To, Article Font writing its setting), local (a local group from its download files, with
NULs, no blank line, 1 MiB of binary and a missing file, shown offline), server (against
the scripted peer: Automatic on downloads before it checks, a subject and an author of
10,000 characters, then a server that greets and closes, Exit while its box is up, a
server that never greets, Exit during a download, and a
server that refuses everything), options (against the scripted peer: Subscribe by Name, Unblock Author and Subject,
Delete Deferred Posts, Signature File and the next New post, Download Options, Posting Options; a screenshot of
each dialog), download (against a private INN: a group downloaded, read with the server stopped, and taken off the
download list).
Each case gets an ETC of its own in the working directory.
"""
import argparse
import calendar
import os
import re
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
import screen  # noqa: E402
from checks import DrivenProgram, expect, expect_closed, fail, ini_value, parse_with_emulator, server_state, win  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
FRAME = "|ORV Scrivane*"
STATUS = 59393
GROUP_LIST = 1014
ARTICLE_LIST = 1005
ARTICLE_TEXT = 1007
NO_FACE = "-13,0,0,0,400,0,0,0,0,No Such Face"
QUIET = "[Servers]\r\nServer1=127.0.0.1\r\n[Download Options]\r\nAutomatic=0\r\n"


class Run(DrivenProgram):
    def __init__(self, args):
        self.args = args
        self.work = os.path.abspath("pelmo_" + args.case)
        subprocess.run(["rm", "-rf", self.work])
        self.etc = os.path.join(self.work, "etc")
        os.makedirs(self.etc)
        self.ini = os.path.join(self.etc, "Pelmo.INI")
        self.log = os.path.join(self.work, "pelmo.log")
        self.env = dict(os.environ, ETC=win(self.etc), TARNWELL_PELMO_LOG=win(self.log))
        self.proc = None

    def write(self, name, text):
        open(os.path.join(self.etc, name), "w").write(text)

    def start(self):
        self.output = open(os.path.join(self.work, "pelmo.out"), "a")
        self.proc = subprocess.Popen(self.args.emulator + [self.args.pelmo], env=self.env, cwd=self.work,
                                     stdout=self.output, stderr=subprocess.STDOUT)
        return self.proc

    def test_log(self):
        return open(self.log, errors="replace").read() if os.path.exists(self.log) else ""

    def dump(self):
        """The window's state as the program logged it on the dump message."""
        before = len(self.test_log())
        self.drive("send", FRAME, "msg:TarnwellPelmoDump", 0, 0)
        lines = self.test_log()[before:].splitlines()
        expect("dump" in lines and "end dump" in lines, f"no dump in the log: {lines[-5:]!r}")
        start = len(lines) - 1 - lines[::-1].index("dump")
        return lines[start + 1:lines.index("end dump", start)]

    def dump_until(self, problems, seconds=30):
        """Dumps until problems(lines) is empty; fails with the last problems."""
        until = time.time() + seconds
        while True:
            lines = self.dump()
            found = problems(lines)
            if not found:
                return lines
            if time.time() > until:
                fail(f"{found}: {lines[:40]}")
            time.sleep(0.5)

    def close(self):
        """WM_CLOSE to the main window; the exit code (None when it did not end)."""
        self.drive("post", FRAME, 16, 0, 0)
        return self.ended()

    def ended(self, seconds=30):
        """The exit code once the program ends (None when it does not in time)."""
        try:
            return self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None


def eventually(check, what, seconds=30):
    """Polls check() until it holds; fails with what when it does not in time."""
    until = time.time() + seconds
    while not check():
        if time.time() > until:
            fail(what)
        time.sleep(0.3)


def panes(lines):
    out = {}
    for line in lines:
        if line.startswith("pane "):
            name, *rect = line.split()[1:]
            out[name] = [int(v) for v in rect]
    return out


def field(lines, name):
    for line in lines:
        if line.startswith(name + "|"):
            return line[len(name) + 1:]
    return None


def rows(lines, kind):
    return [line.split("|") for line in lines if line.startswith(kind + " ")]


def menu(lines, command):
    for line in lines:
        if line.startswith(f"menu {command} "):
            return line.split(" ", 2)[2].split("|")[0]
    return None


def case_layout(run):
    run.write("Pelmo.INI", QUIET)
    run.write("NEWS.GRP", "")
    run.write("NEWS.RC", "")
    run.start()
    run.drive("wait", FRAME, 30)
    expect(run.value("rect", "rect", FRAME) == "0 0 774 575", "the first place")
    lines = run.dump()
    p = panes(lines)
    group, article, text = p["group"], p["article"], p["text"]
    # Side by side: group and article panes in the top row, the text pane under them.
    expect(295 <= group[2] <= 305, f"the group column: {group}")
    expect(article[0] >= group[2] and abs(article[1] - group[1]) < 5, f"the article pane: {article}")
    expect(215 <= group[3] - group[1] <= 235 and text[1] >= group[3], f"the top row: {group} {text}")
    expect(field(lines, "status1") == "Offline", f"the connection pane: {lines}")
    expect(menu(lines, 32785) == "grey", "Copy Article without an article")
    expect(menu(lines, 32829) == "on checked", "Status Line")
    expect(menu(lines, 32800) == "on checked", "Sort by Number")
    expect(menu(lines, 32801) == "on", "Sort by Author")

    # Help: Topic Search, Getting Started, help on help.
    for command in (32808, 32809, 32831):
        run.drive("command", FRAME, command)
    run.drive("sleep", 1000)
    log = run.test_log()
    for wanted in ("help 261 0", "help 1 49154", "help 4 0"):
        expect(wanted in log, f"{wanted} not in the log: {log[-400:]!r}")
    # Print without a printer does nothing.
    run.drive("command", FRAME, 57607, "sleep", 1500)
    expect(run.proc.poll() is None, "Print ended the program")
    expect(run.close() == 0, "the first run did not end with 0")
    expect(ini_value(run.ini, "Settings", "MainFramePos").replace(" ", "") == "0,0,774,575",
           f"MainFramePos {ini_value(run.ini, 'Settings', 'MainFramePos')}")
    splitter = ini_value(run.ini, "Settings", "SplitterPos")
    expect(splitter, "no Splitter place written")

    # Stacked: the article pane under the group pane, the text pane on the right.
    text = open(run.ini).read()
    open(run.ini, "w").write(text.replace("[Settings]", "[Settings]\nColumns=2", 1))
    run.start()
    run.drive("wait", FRAME, 30)
    p = panes(run.dump())
    group, article, text = p["group"], p["article"], p["text"]
    expect(article[1] >= group[3] and abs(article[0] - group[0]) < 5, f"stacked: {group} {article}")
    expect(text[0] >= group[2], f"the text pane on the right: {group} {text}")
    # A place of its own comes back, also after the window was maximised.
    run.drive("move", FRAME, 40, 30, "sleep", 500)
    place = run.value("rect", "rect", FRAME)
    run.drive("post", FRAME, 0x112, 0xF030, 0)
    run.drive("sleep", 1000)
    expect(run.value("zoomed", "zoomed", FRAME) == "1", "not maximised")
    expect(run.close() == 0, "the second run did not end with 0")
    run.start()
    run.drive("wait", FRAME, 30)
    expect(run.value("rect", "rect", FRAME) == place, "the place after a maximised close")
    expect(run.close() == 0, "the third run did not end with 0")


def case_badini(run):
    run.write("NEWS.GRP", "")
    run.write("NEWS.RC", "")
    settings = (
        "Columns=x\r\nMainFramePos=junk\r\nSplitterPos=-5,-5,-5,-5\r\nArticleTextFont=a,b,c\r\n",
        "Columns=2\r\nMainFramePos=1,2\r\nSplitterPos=100000,100000,100000,100000\r\nArticleTextFont=\r\n",
        "Columns=7\r\nMainFramePos=,,,\r\nSplitterPos=1,2\r\nArticleTextFont=-99999,0,0,0,400,0,0,0,34\r\n",
    )
    for text in settings:
        run.write("Pelmo.INI", QUIET + "[Settings]\r\n" + text)
        run.start()
        run.drive("wait", FRAME, 30)
        p = panes(run.dump())
        expect(set(p) == {"group", "article", "text"}, f"{text!r}: the panes {p}")
        for name, (left, top, right, bottom) in p.items():
            expect(right >= left and bottom >= top, f"{text!r}: the {name} pane {p[name]}")
        expect(run.close() == 0, f"{text!r}: the program did not end with 0")
        place = (ini_value(run.ini, "Settings", "MainFramePos") or "").split(",")
        expect(len(place) == 4 and all(v.strip().lstrip("-").isdigit() for v in place), f"{text!r}: {place}")


def case_noserver(run):
    rc = "test.a 1-3\n"
    run.write("Pelmo.INI", "")
    run.write("NEWS.GRP", "")
    run.write("NEWS.RC", rc)
    run.start()
    run.drive("box", "Scrivane Server Selection", 30)
    run.drive("press", "Scrivane Server Selection", 2)
    code = run.ended()
    expect(code == 0, f"the program did not end after Cancel: {code}")
    expect(open(os.path.join(run.etc, "NEWS.RC")).read() == rc, "NEWS.RC changed")


def case_lookup(run):
    """Exit while the server's name is still being looked up: the close waits for the
    blocking lookup, cancels it, and then the window closes by itself, keeping its place
    (well before the lookup's answer would have come)."""
    hosts = os.path.join(run.work, "hosts")
    open(hosts, "w").write("127.0.0.1 newshost delay=60000\n")
    run.env["TARNWELL_HOSTS"] = win(hosts)
    run.write("Pelmo.INI", QUIET.replace("127.0.0.1", "newshost"))
    run.write("NEWS.GRP", "test.a\n")
    run.write("NEWS.RC", "test.a\n")
    run.start()
    run.drive("wait", FRAME, 30)
    run.dump_until(lambda lines: None if field(lines, "status1") == "Connecting to newshost"
                   else f"the connection pane: {field(lines, 'status1')}", seconds=20)
    run.drive("post", FRAME, 16, 0, 0)
    code = run.ended(40)
    expect(code == 0, f"the program did not end by itself: {code}")
    expect(ini_value(run.ini, "Settings", "MainFramePos"), "no place written")


def serve(run, port):
    """Gives the program the server's port as the nntp service."""
    services = os.path.join(run.work, "services")
    open(services, "w").write(f"nntp {port}/tcp\n")
    run.env["TARNWELL_SERVICES"] = win(services)


def case_groups(run):
    serve(run, run.args.port)
    run.write("Pelmo.INI", QUIET)
    run.write("NEWS.GRP", "test.a\ntest.empty\n")
    run.write("NEWS.RC", "test.a\ntest.empty\n")
    run.start()
    run.drive("wait", FRAME, 30, "move", FRAME, 0, 0)

    def counted(lines):
        found = rows(lines, "group")
        names = [r[3] for r in found]
        if names != ["test.a", "test.empty"] or any(r[2] == "???" for r in found):
            return f"the groups are not counted: {found}"
        return None
    run.dump_until(counted)
    # Reconnect starts over with the same rows, not twice as many.
    run.drive("command", FRAME, 32823, "sleep", 1500)
    lines = run.dump_until(counted)
    expect(rows(lines, "group")[0][2] == "250", f"test.a's count: {rows(lines, 'group')}")

    # A letter moves nothing (a list would jump to the next "t" row): Enter then opens
    # the first row, like a double click.
    run.drive("click", FRAME, GROUP_LIST, "keys", FRAME, "24", "keys", FRAME, "54,45", "keys", FRAME, "0D")

    def opened(lines):
        found = rows(lines, "article")
        return None if len(found) == 250 else f"{len(found)} article rows"
    lines = run.dump_until(opened, seconds=60)
    expect(rows(lines, "group")[0][4].endswith(" open"), f"test.a is not open: {rows(lines, 'group')}")
    # Tab moves on to the article pane.
    run.drive("click", FRAME, GROUP_LIST, "keys", FRAME, "24", "keys", FRAME, "09")
    expect(run.value("focus", "focus", FRAME) == str(ARTICLE_LIST), "Tab did not reach the article list")

    run.drive("command", FRAME, 32803)
    lines = run.dump_until(lambda lines: None if rows(lines, "group")[0][2] == "0"
                           else f"mark all read: {rows(lines, 'group')}")

    # Delete: No changes nothing, Yes takes the open group and empties the other panes.
    run.drive("command", FRAME, 32784, "box", "Confirm Delete", 30, "press", "Confirm Delete", 7)
    lines = run.dump()
    expect(len(rows(lines, "group")) == 2 and len(rows(lines, "article")) == 250, "No changed the panes")
    run.drive("command", FRAME, 32784, "box", "Confirm Delete", 30, "press", "Confirm Delete", 6)
    lines = run.dump_until(lambda lines: None if [r[3] for r in rows(lines, "group")] == ["test.empty"]
                           else f"after the delete: {rows(lines, 'group')}")
    expect(not rows(lines, "article"), f"the article pane after the delete: {rows(lines, 'article')[:3]}")
    expect(not field(lines, "subject"), "the header strip after the delete")
    expect("box:" not in run.drive("box", "Confirm Delete", 2, check=False), "the delete asked twice")
    # Next with no open group does nothing.
    run.drive("command", FRAME, 32827, "sleep", 500)
    expect(run.proc.poll() is None, "Next after the delete ended the program")
    expect(run.close() == 0, "the program did not end with 0")
    rc = open(os.path.join(run.etc, "NEWS.RC")).read()
    expect(not re.search(r"^test\.a\b", rc, re.M) and "test.empty" in rc, f"NEWS.RC after the delete: {rc!r}")


def case_startup(run):
    serve(run, run.args.port)
    run.write("Pelmo.INI", QUIET)
    grp = os.path.join(run.etc, "NEWS.GRP")
    rc = os.path.join(run.etc, "NEWS.RC")
    subscribe = "#32770|Subscribe to Newsgroups"
    for missing in ("NEWS.GRP", "NEWS.RC"):
        for name in ("NEWS.GRP", "NEWS.RC"):
            if os.path.exists(os.path.join(run.etc, name)):
                os.remove(os.path.join(run.etc, name))
        if missing == "NEWS.RC":
            run.write("NEWS.GRP", "test.a\ntest.empty\n")
        else:
            run.write("NEWS.RC", "")
        run.start()
        run.drive("box", "Subscribe to Newsgroups", 60)
        available = run.value("list", "list", subscribe, 1017)
        expect(available, f"{missing} missing: no groups offered")
        if missing == "NEWS.GRP":
            listed = open(grp).read().split()
            expect({"test.a", "test.empty", "test.post"} <= set(listed), f"the group list fetched: {listed}")
        run.drive("press", "Subscribe to Newsgroups", 2)
        lines = run.dump()
        expect(not rows(lines, "group"), f"{missing} missing: rows after Cancel: {rows(lines, 'group')}")
        expect(run.close() == 0, f"{missing} missing: the program did not end with 0")
        expect(not os.path.exists(rc) or open(rc).read().strip() == "", f"{missing} missing: NEWS.RC {rc!r}")


def deferred_entries(ini):
    found, inside = [], False
    for line in open(ini, errors="replace"):
        line = line.strip()
        if line.startswith("["):
            inside = line == "[Deferred Posts]"
        elif inside and "=" in line:
            found.append(line.split("=", 1)[0])
    return found


def case_deferred(run):
    serve(run, int(os.environ["PEER_PORT"]))
    posts = {}
    for name in ("ONE.PST", "TWO.PST"):
        posts[name] = os.path.join(run.etc, name)
        run.write(name, f"Newsgroups: test.a\r\nSubject: {name}\r\n\r\nDeferred {name}.\r\n")
    entries = "".join(f"{win(path)}=\r\n" for path in posts.values())
    run.write("Pelmo.INI", QUIET + "[Posting]\r\nFrom Name=reader@tarnwell.test\r\n[Deferred Posts]\r\n" + entries)
    run.write("NEWS.GRP", "")
    run.write("NEWS.RC", "")
    run.start()
    run.drive("box", "Deferred Posts", 30, "press", "Deferred Posts", 6)
    run.drive("box", "Posting Successful", 30, "press", "Posting Successful", 1)
    run.drive("box", "Posting Failed", 30, "press", "Posting Failed", 1)
    run.drive("sleep", 1000)
    expect(not os.path.exists(posts["ONE.PST"]) and os.path.exists(posts["TWO.PST"]), "the posts' files")
    left = deferred_entries(run.ini)
    expect([e.upper() for e in left] == [win(posts["TWO.PST"]).upper()], f"[Deferred Posts] after the posts: {left}")

    expect(run.close() == 0, "the first run did not end with 0")

    # A second run, with test.a: the refused post is offered again (No), and a new post the
    # server refuses keeps its text as a deferred post of its own.
    run.write("NEWS.GRP", "test.a\n")
    run.write("NEWS.RC", "test.a\n")
    run.start()
    run.drive("box", "Deferred Posts", 30, "press", "Deferred Posts", 7)
    run.dump_until(lambda lines: None if [r[2] for r in rows(lines, "group")] == ["3"]
                   else f"test.a not counted: {rows(lines, 'group')}")
    run.drive("click", FRAME, GROUP_LIST, "keys", FRAME, "24")
    run.drive("command", FRAME, 32771, "box", "Posting", 30)
    dialog = "#32770|Posting"
    expect(run.value("text", "text", dialog, 1048) == "test.a", "the new post's groups")
    run.drive("settext", dialog, 1049, "Refused", "settext", dialog, 1042, "A post the server refuses.\r\n")
    run.drive("press", "Posting", 1)
    run.drive("box", "Posting Failed", 30, "press", "Posting Failed", 1, "sleep", 1000)
    left = deferred_entries(run.ini)
    kept = [e for e in left if e.upper() != win(posts["TWO.PST"]).upper()]
    expect(len(left) == 2 and len(kept) == 1 and kept[0].upper().endswith(".PST"),
           f"[Deferred Posts] after the refused post: {left}")
    path = re.sub(r"^Z:", "", kept[0]).replace("\\", "/")
    expect("A post the server refuses." in open(path, errors="replace").read(), "the kept post's text")
    expect(run.close() == 0, "the second run did not end with 0")


def nntp_group(port, name):
    """GROUP name asked of the server directly: (count, first, last)."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        f = s.makefile("rwb")
        f.readline()
        f.write(f"GROUP {name}\r\n".encode())
        f.flush()
        reply = f.readline().decode().split()
        f.write(b"QUIT\r\n")
        f.flush()
    return int(reply[1]), int(reply[2]), int(reply[3])


def nntp_article(port, group, number, command="ARTICLE"):
    """The lines of an article (or its head) asked of the server directly."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        f = s.makefile("rwb")
        f.readline()
        f.write(f"GROUP {group}\r\n{command} {number}\r\n".encode())
        f.flush()
        f.readline()
        status = f.readline().decode()
        expect(status.startswith("22"), f"{command} {number}: {status}")
        lines = []
        while True:
            line = f.readline().decode(errors="replace").rstrip("\r\n")
            if line == ".":
                break
            lines.append(line[1:] if line.startswith("..") else line)
        f.write(b"QUIT\r\n")
        f.flush()
    return lines


def header(lines, name):
    for line in lines:
        if line.lower().startswith(name.lower() + ":"):
            return line.split(":", 1)[1].strip()
    return None


def follow_up(run, port, number, subject):
    """Follow Up on the open article, a line added, Post; the server then serves it."""
    message_id = header(nntp_article(port, "test.a", number, "HEAD"), "Message-ID")
    run.drive("command", FRAME, 32772)
    run.drive("box", "Posting", 30)
    dialog = "#32770|Posting"
    expect(run.value("text", "text", dialog, 1048) == "test.a", "the follow-up's groups")
    expect(run.value("text", "text", dialog, 1049) == "Re: " + subject, "the follow-up's subject")
    body = run.drive("text", dialog, 1042)   # many lines
    expect("Body of article 1." in body, f"the quoted text: {body!r}")
    added = "A line added by the follow-up test."
    run.drive("settext", dialog, 1042, "Agreed.\r\n" + added + "\r\n")
    run.drive("press", "Posting", 1)
    if "box:" not in run.drive("box", "Posting Successful", 60, check=False):
        screen.grab("pelmo-post-failed.png")
        fail(f"no Posting Successful box; the log ends {run.test_log()[-300:]!r}")
    text = run.value("box", "box", "Posting Successful", 5)
    run.drive("press", "Posting Successful", 1)
    print("posted:", text)
    _, _, last = nntp_group(port, "test.a")
    served = nntp_article(port, "test.a", last)
    references = header(served, "References") or ""
    expect(references.split()[-1:] == [message_id], f"References {references!r}, not ending {message_id}")
    expect(added in served, f"the added line is not served: {served[-5:]}")


def case_read(run, post=False):
    port = run.args.port
    serve(run, port)
    run.write("Pelmo.INI", QUIET + "[Posting]\r\nFrom Name=reader@tarnwell.test\r\n")
    run.write("NEWS.GRP", "test.a\n")
    run.write("NEWS.RC", "test.a\n")
    run.start()
    read_and_post(run, port, run.etc, post)


def case_run(run):
    """As ./tarnwell run starts it: the start step makes the run directory and starts INN."""
    folder = os.path.join(run.work, "run")
    env = dict(run.env)
    del env["ETC"]
    run.proc = subprocess.Popen([os.path.join(ROOT, "tools", "start-program"), "--tree", run.args.build,
                                 "--run-dir", folder, "Pelmo"], env=env, cwd=run.work,
                                stdout=open(os.path.join(run.work, "pelmo.out"), "a"), stderr=subprocess.STDOUT)
    state = os.path.join(folder, "servers", "inn")
    until = time.time() + 60
    while not os.path.exists(os.path.join(state, "server.env")) and time.time() < until:
        expect(run.proc.poll() is None, "the start step ended before the server started")
        time.sleep(0.3)
    port = int(ini_value(os.path.join(state, "server.env"), None, "PORT") or 0)
    pid = int(ini_value(os.path.join(state, "server.env"), None, "PID") or 0)
    expect(port, "no port in the server's state")
    posting = open(os.path.join(state, "posting")).read().strip() if os.path.exists(
        os.path.join(state, "posting")) else "not probed"
    print("posting:", posting)
    read_and_post(run, port, folder, posting == "ok")
    until = time.time() + 20
    while pid and pid_alive(pid) and time.time() < until:
        time.sleep(0.3)
    expect(pid and not pid_alive(pid), f"INN ({pid}) still runs after the program ended")
    if posting != "ok":
        print("innd cannot file posts here; the follow-up was not tried")


def pid_alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


def open_first_article(run, port):
    """test.a counted, opened with Enter, its first article opened; the dump then and the
    first article's number."""
    count, first, last = nntp_group(port, "test.a")
    run.drive("wait", FRAME, 30, "move", FRAME, 0, 0)

    def group_counted(lines):
        found = rows(lines, "group")
        if not found or found[0][3] != "test.a" or found[0][2] == "???":
            return f"test.a not counted: {found}"
        return None
    lines = run.dump_until(group_counted)
    expect(rows(lines, "group")[0][2] == str(count), f"the unread count: {rows(lines, 'group')} vs {count}")
    # The connection pane follows once a second.
    run.dump_until(lambda lines: None if field(lines, "status1") == "Online with 127.0.0.1"
                   else f"the connection pane: {field(lines, 'status1')}")

    # Enter opens the group like a double click.
    # (Home selects the first row: an extended-selection list takes no LB_SETCURSEL.)
    run.drive("click", FRAME, GROUP_LIST, "keys", FRAME, "24", "keys", FRAME, "0D")

    def articles_listed(lines):
        found = rows(lines, "article")
        return None if len(found) == 250 else f"{len(found)} article rows"
    lines = run.dump_until(articles_listed, seconds=60)
    first_row = rows(lines, "article")[0]
    expect(first_row[2].startswith(f"{first} "), f"the first row: {first_row}")

    run.drive("select", FRAME, ARTICLE_LIST, 0, "notify", FRAME, ARTICLE_LIST, 2)

    def article_shown(lines):
        return None if field(lines, "subject") else "no subject in the header strip"
    return run.dump_until(article_shown), first


def read_and_post(run, port, etc, post):
    lines, first = open_first_article(run, port)
    body = run.drive("text", FRAME, ARTICLE_TEXT)
    expect("Body of article 1." in body, f"the article text: {body!r}")
    expect(field(lines, "from"), "no author in the header strip")
    expect(rows(lines, "article")[0][1] == "2", f"the open row's icon: {rows(lines, 'article')[0]}")
    screen.grab("pelmo-read.png")
    if post:
        follow_up(run, port, first, field(lines, "subject"))
    expect(run.close() == 0, "the program did not end with 0")
    rc = open(os.path.join(etc, "NEWS.RC")).read()
    expect(re.match(rf"test\.a:? *{first}\b", rc), f"NEWS.RC after reading article {first}: {rc!r}")


def case_text(run):
    port = run.args.port
    serve(run, port)
    run.write("Pelmo.INI", QUIET)
    run.write("NEWS.GRP", "test.a\n")
    run.write("NEWS.RC", "test.a\n")
    run.start()
    lines, first = open_first_article(run, port)

    def unread(lines):
        return rows(lines, "group")[0][2]
    run.dump_until(lambda lines: None if unread(lines) == "249" else f"the count after opening: {unread(lines)}")
    # Opened again it lowers the count no more.
    run.drive("select", FRAME, ARTICLE_LIST, 0, "notify", FRAME, ARTICLE_LIST, 2, "sleep", 1000)
    lines = run.dump()
    expect(unread(lines) == "249", f"the count after opening article {first} twice: {unread(lines)}")
    expect(menu(lines, 32828) == "grey" and menu(lines, 32827) == "on",
           f"Previous and Next at the first article: {menu(lines, 32828)} {menu(lines, 32827)}")
    # A selection of the open row and two unread ones, marked read: the open row stays
    # open, the others turn read, the count goes down by two.
    run.drive("click", FRAME, ARTICLE_LIST, "keys", FRAME, "24", "keys", FRAME, "10+28,10+28", "sleep", 300)
    lines = run.dump()
    chosen = [r for r in rows(lines, "article") if r[-1].endswith(" selected")]
    expect([r[1] for r in chosen] == ["2", "0", "0"], f"the selection: {chosen}")
    run.drive("command", FRAME, 32792)
    lines = run.dump_until(lambda lines: None if unread(lines) == "247" else f"after Mark Read: {unread(lines)}")
    expect([r[1] for r in rows(lines, "article")[:4]] == ["2", "1", "1", "0"],
           f"the rows after Mark Read: {rows(lines, 'article')[:4]}")

    def shown():
        return run.drive("text", FRAME, ARTICLE_TEXT)
    plain = shown()
    expect("Body of article 1." in plain and "Message-ID:" not in plain, f"the plain text: {plain!r}")
    # The toggles show the text again: the whole head, rot 13 of the body, and back.
    run.drive("command", FRAME, 32822, "sleep", 500)
    full = shown()
    expect("Message-ID:" in full and "Body of article 1." in full, f"full headers: {full!r}")
    run.drive("command", FRAME, 32825, "sleep", 500)
    expect("Obql bs negvpyr 1." in shown(), f"rot 13: {shown()!r}")
    run.drive("command", FRAME, 32822, "command", FRAME, 32825, "sleep", 500)
    expect(shown() == plain, "the toggles did not come back to the plain text")
    lines = run.dump()
    expect(menu(lines, 32822) == "on" and menu(lines, 32825) == "on", "the toggles' checks")

    # Copy Article puts the shown text on the clipboard.
    run.drive("command", FRAME, 32785, "sleep", 500)
    clip = run.drive("clipboard")
    expect("Body of article 1." in clip, f"the clipboard: {clip!r}")
    # Tab and F6 from the text pane reach the group pane.
    for key in ("09", "75"):
        run.drive("click", FRAME, ARTICLE_TEXT, "keys", FRAME, key, "sleep", 300)
        expect(run.value("focus", "focus", FRAME) == str(GROUP_LIST), f"key {key} did not reach the group list")
    expect(run.close() == 0, "the program did not end with 0")


def open_group(run, groups, subjects):
    """Once the group rows are (name, count) as given, Enter opens the first; the dump
    once its article rows have those subjects."""
    run.drive("wait", FRAME, 30, "move", FRAME, 0, 0)
    run.dump_until(lambda lines: None if [(r[3], r[2]) for r in rows(lines, "group")] == groups
                   else f"the groups: {rows(lines, 'group')}", seconds=60)
    run.drive("click", FRAME, GROUP_LIST, "keys", FRAME, "24", "keys", FRAME, "0D")
    return run.dump_until(lambda lines: None if [r[3] for r in rows(lines, "article")] == subjects
                          else f"the article rows: {rows(lines, 'article')}")


def case_articles(run):
    """Against the scripted peer of PEER_PORT: test.list of three articles, the second by
    a blocked author; the first is slow to come and holds a form feed."""
    serve(run, int(os.environ["PEER_PORT"]))
    run.write("Pelmo.INI", QUIET + "[Blocked Authors]\r\nPoster 2 <p2@tarnwell.test>=\r\n"
              "[Settings]\r\nArticleTextFont=" + NO_FACE + "\r\n")
    run.write("NEWS.GRP", "test.list\n")
    run.write("NEWS.RC", "test.list\n")
    run.start()
    open_group(run, [("test.list", "3")], ["Article 1", "Article 3"])
    # The blocked author's article is not listed (NEWS.RC marks it read at the end); the
    # status text said so, though "Articles loaded" painted over it at once.
    expect("statustext|Skipping blocked Article 2" in run.test_log().splitlines(),
           "no \"Skipping blocked Article 2\" status text")

    # Article 3 asked for (Next) while article 1 still loads: refused with a box; article
    # 1's text comes under its own header strip, and article 3 stays the open row.
    # (Keys move the caret: an extended-selection list takes no LB_SETCURSEL.)
    run.drive("click", FRAME, ARTICLE_LIST, "keys", FRAME, "24", "keys", FRAME, "0D")
    eventually(lambda: run.drive("text", FRAME, ARTICLE_TEXT).startswith("text: Loading <1.list@tarnwell.test>"),
               "article 1 is not loading")
    # The load's progress dialog shows over the main window, which takes no input meanwhile.
    progress = "#32770|Retrieving article"
    run.drive("wait", progress, 10)
    expect(run.value("visible", "visible", progress, 0) == "1", "the article's progress dialog is hidden")
    expect(run.value("enabled", "enabled", FRAME, 0) == "0", "the main window takes input during the load")
    run.drive("command", FRAME, 32827)
    expect("Already loading an article" in run.drive("box", "Article load failed", 10), "no box for article 3")
    run.drive("press", "Article load failed", 1)
    # The new request's loading text stays until the running load delivers.
    expect(run.drive("text", FRAME, ARTICLE_TEXT).startswith("text: Loading <3.list@tarnwell.test>"),
           "article 1 came before article 3 was asked for; the peer's delay is too short")
    beeps = run.test_log().count("beep ")
    run.dump_until(lambda lines: None if "Body of article 1." in run.drive("text", FRAME, ARTICLE_TEXT)
                   else "article 1's text has not come", seconds=60)
    # (A dump of its own: the one before the text came may show the strip of the request.)
    lines = run.dump()
    expect(field(lines, "subject") == "Article 1", f"the header strip: {field(lines, 'subject')}")
    expect([r[1] for r in rows(lines, "article")] == ["1", "2"], f"the rows' icons: {rows(lines, 'article')}")
    expect(menu(lines, 32827) == "grey" and menu(lines, 32828) == "on",
           f"Next and Previous at the last row: {menu(lines, 32827)} {menu(lines, 32828)}")
    # Its form feed beeps twice.
    eventually(lambda: run.test_log().count("beep ") - beeps == 2, f"the beeps: {run.test_log()[-200:]!r}", 10)

    # Copy Article takes the whole text and gives the selection back.
    EM_GETSEL, EM_SETSEL = 0xB0, 0xB1
    run.drive("sendto", FRAME, ARTICLE_TEXT, EM_SETSEL, 2, 5, "command", FRAME, 32785)
    eventually(lambda: "The end." in run.drive("clipboard"), "Copy Article did not take the whole text")
    expect(run.value("send", "sendto", FRAME, ARTICLE_TEXT, EM_GETSEL, 0, 0) == str(5 << 16 | 2),
           "Copy Article did not give the selection back")

    # Save As, then Append To: the file holds the article twice.
    saved = os.path.join(run.work, "SAVED.TXT")
    run.drive("command", FRAME, 0xE104, "box", "Save As", 30)
    run.drive("settext", "#32770|Save As", 1148, win(saved), "press", "Save As", 1, "gone", "#32770|Save As", 30)
    eventually(lambda: os.path.exists(saved) and b"The end." in open(saved, "rb").read(), "no saved file")
    once = open(saved, "rb").read()
    expect(menu(run.dump(), 32794).startswith("on"), "Append To is grey after Save As")
    run.drive("command", FRAME, 32794)
    eventually(lambda: open(saved, "rb").read() == once + once, "Append To did not add the article")

    # Article Font: OK writes the dialog's font over a face no system has.
    run.drive("command", FRAME, 32789, "box", "Font", 30, "press", "Font", 1, "gone", "#32770|Font", 30)
    eventually(lambda: ini_value(run.ini, "Settings", "ArticleTextFont") not in (NO_FACE, None),
               "no ArticleTextFont written", 10)
    font = ini_value(run.ini, "Settings", "ArticleTextFont") or ""
    expect(font != NO_FACE and len(font.split(",")) == 10, f"ArticleTextFont after OK: {font!r}")
    expect(run.close() == 0, "the program did not end with 0")
    rc = open(os.path.join(run.etc, "NEWS.RC")).read()
    expect(re.match(r"test\.list:? *1-3\b", rc), f"NEWS.RC: {rc!r}")


def case_local(run):
    """A local group from its download files, with no server: a plain article, one with
    NULs and no blank line, 1 MiB of binary after its head, and one whose file is gone."""
    files = {1: b"From: a@tarnwell.test\r\nSubject: Plain\r\nMessage-ID: <l1@x>\r\n\r\nA local article.\r\n",
             2: b"From: b@tarnwell.test\r\nSubject: N\0ULs\r\nMessage-ID: <l2@x>\r\nNo blank line\0 here\r\n",
             3: b"From: c@tarnwell.test\r\nSubject: Binary\r\nMessage-ID: <l3@x>\r\n\r\n"
                + bytes(range(256)) * 4096}
    keys = ""
    for number in (1, 2, 3, 4):
        path = os.path.join(run.etc, f"DL{number}.TXT")
        if number in files:
            open(path, "wb").write(files[number])
        keys += f"{win(path)}={number}\r\n"
    run.write("Pelmo.INI", QUIET + "[Downloaded Groups]\r\ntest.dl=4\r\n[test.dl]\r\n" + keys)
    run.write("NEWS.GRP", "")
    run.write("NEWS.RC", "")
    run.start()
    open_group(run, [("test.dl", "4")], ["Plain", "N", "Binary"])
    run.drive("click", FRAME, ARTICLE_LIST, "keys", FRAME, "24", "keys", FRAME, "0D")
    eventually(lambda: "A local article." in run.drive("text", FRAME, ARTICLE_TEXT), "the local article's text")
    for row in (1, 2):
        run.drive("keys", FRAME, "28", "keys", FRAME, "0D")
        lines = run.dump_until(lambda lines: None if rows(lines, "article")[row][1] == "2"
                               else f"row {row} is not open: {rows(lines, 'article')}")
    expect(field(lines, "status1") == "Offline", f"the connection pane: {field(lines, 'status1')}")
    expect(run.close() == 0, "the program did not end with 0")


def case_server(run):
    """Against the scripted peer of PEER_PORT: Automatic on downloads test.dl before it
    checks test.a; a subject and an author of 10,000 characters; then a server that
    greets and closes, one that never greets (the download's Cancel), Exit during a
    download and a server that refuses everything."""
    serve(run, int(os.environ["PEER_PORT"]))
    run.write("Pelmo.INI", QUIET.replace("Automatic=0", "Automatic=1") + "[Downloaded Groups]\r\ntest.dl=0\r\n")
    run.write("NEWS.GRP", "test.a\n")
    run.write("NEWS.RC", "test.a\n")
    run.start()
    # The row of a long subject and author is drawn clipped; the dump has them whole.
    lines = open_group(run, [("test.a", "1"), ("test.dl", "1")], ["S" * 10000])
    row = rows(lines, "article")[0]
    expect(len(row[3]) == 10000 and len(row[4]) == 9998, f"the long row: {len(row[3])} {len(row[4])}")
    run.drive("sleep", 500)
    expect(run.proc.poll() is None, "the long row ended the program")
    expect(run.close() == 0, "the first run did not end with 0")

    # A server that greets and closes: the group stays uncounted, the program runs on.
    run.write("Pelmo.INI", QUIET)
    run.start()
    run.drive("wait", FRAME, 30)
    expect("Remote host closed the connection" in run.drive("box", "", 30), "no box for the closed connection")
    run.drive("press", "", 1, "sleep", 500)
    lines = run.dump()
    expect([(r[2], r[4]) for r in rows(lines, "group")] == [("???", "grey")], f"the group: {rows(lines, 'group')}")
    expect(run.close() == 0, "the second run did not end with 0")

    # Exit while that box is up, inside the session's handler: no crash, the place kept.
    os.remove(run.ini)
    run.write("Pelmo.INI", QUIET)
    run.start()
    run.drive("wait", FRAME, 30, "box", "", 30, "post", FRAME, 16, 0, 0, "sleep", 500)
    run.drive("press", "", 1, check=False)
    code = run.ended()
    expect(code == 0, f"Exit during the box: {code}")
    expect(ini_value(run.ini, "Settings", "MainFramePos"), "Exit during the box: no place written")

    # A server that never greets: the start-up download's progress dialog shows, and its
    # Cancel ends the wait; the check then meets the same silence, and Exit ends it.
    os.remove(run.ini)
    run.write("Pelmo.INI", QUIET.replace("Automatic=0", "Automatic=1") + "[Downloaded Groups]\r\ntest.dl=0\r\n")
    run.start()
    progress = "#32770|Downloading groups"
    run.drive("wait", FRAME, 30, "wait", progress, 30)
    expect(run.value("visible", "visible", progress, 0) == "1", "the download's progress dialog is hidden")
    # The start-up's own dialog going leaves the main window to the download's.
    run.drive("gone", "#32770|Initializing", 30)
    expect(run.value("enabled", "enabled", FRAME, 0) == "0", "the main window takes input during the download")
    run.drive("press", "Downloading groups", 2, "gone", progress, 30)
    eventually(lambda: "statustext|Group downloading cancelled" in run.test_log().splitlines(),
               "no \"Group downloading cancelled\" status text")
    expect(run.value("enabled", "enabled", FRAME, 0) == "1", "the main window stays disabled after the Cancel")
    # Connected counts as greeted for the connection pane; the online group stays uncounted.
    lines = run.dump_until(lambda lines: None if field(lines, "status1") == "Online with 127.0.0.1"
                           else f"the connection pane: {field(lines, 'status1')}")
    expect([r[2] for r in rows(lines, "group") if r[3] == "test.a"] == ["???"], f"the group: {rows(lines, 'group')}")
    expect(run.close() == 0, "Exit while the server never greets")
    expect(ini_value(run.ini, "Settings", "MainFramePos"), "Exit while the server never greets: no place written")

    # Exit during the download, its GROUP waiting for a reply.
    os.remove(run.ini)
    run.write("Pelmo.INI", QUIET.replace("Automatic=0", "Automatic=1") + "[Downloaded Groups]\r\ntest.dl=0\r\n")
    run.start()
    run.drive("wait", FRAME, 30)
    run.dump_until(lambda lines: None if field(lines, "status1") == "Online with 127.0.0.1"
                   else f"the connection pane: {field(lines, 'status1')}")
    run.drive("post", FRAME, 16, 0, 0)
    code = run.ended()
    expect(code == 0, f"Exit during the download: {code}")
    expect(ini_value(run.ini, "Settings", "MainFramePos"), "Exit during the download: no place written")

    # A server that refuses everything, from its greeting on: its line in a box.
    run.write("Pelmo.INI", QUIET)
    run.start()
    # (Polled: a dialog of the start-up without texts may be the first one found.)
    eventually(lambda: "502" in run.drive("box", "", 5, check=False), "no box with the refusal's line", 60)
    run.drive("press", "", 1, "sleep", 500)
    lines = run.dump()
    expect([r[2] for r in rows(lines, "group")] == ["???"], f"the group after the refusal: {rows(lines, 'group')}")
    expect(run.close() == 0, "the refused run did not end with 0")


def case_options(run):
    """Against the scripted peer of PEER_PORT: Subscribe by Name refuses blank names, adds
    a row for the name typed and checks it at once; asked again while that check waits, it
    gives the busy box. Unblock Author and Subject, Posting Options, Delete Deferred Posts,
    Signature File, Download Options: members in and out, centred, help; the document writes them at exit."""
    serve(run, int(os.environ["PEER_PORT"]))
    run.write("Pelmo.INI", QUIET + "[Blocked Authors]\r\nZed <z@tarnwell.test>=\r\nAmy <a@tarnwell.test>=\r\n"
              "[Blocked Subjects]\r\nSpam=\r\nMore spam=\r\n[Posting]\r\nFrom Name=Tester\r\n"
              "Reply-To=r@tarnwell.test\r\nOrganization=Org\r\nUse External Editor=0\r\nEditor=ED.EXE\r\n"
              f"Signature File={win(os.path.join(run.work, 'SIG.TXT'))}\r\n")
    run.write("NEWS.GRP", "test.a\ntest.new\n")
    run.write("NEWS.RC", "test.a\n")
    run.start()
    run.drive("wait", FRAME, 30, "move", FRAME, 0, 0)
    run.dump_until(lambda lines: None if [(r[3], r[2]) for r in rows(lines, "group")] == [("test.a", "1")]
                   else f"the groups: {rows(lines, 'group')}")
    dialog = "Subscribe by Name"
    run.drive("command", FRAME, 32820, "box", dialog, 30)
    centred_over_frame(run, "#32770|" + dialog)
    run.drive("press", dialog, 3)
    eventually(lambda: "help 1 49159" in run.test_log().splitlines(), "no help for Subscribe by Name")
    # Blank and empty names are refused with a box over the dialog, which stays.
    for typed in ("   ", "a b"):
        run.drive("settext", "#32770|" + dialog, 1036, typed, "press", dialog, 1)
        eventually(lambda: "cannot be empty" in run.drive("box", dialog, 10), f"no box for {typed!r}")
        run.drive("press", dialog, 1)
        eventually(lambda: "cannot be empty" not in run.drive("box", dialog, 10), f"the box for {typed!r} stays")
    run.drive("settext", "#32770|" + dialog, 1036, " test.new ", "press", dialog, 1, "gone", "#32770|" + dialog, 10)
    # The row comes at once, uncounted; the check's GROUP for it waits at the peer.
    run.dump_until(lambda lines: None if [(r[3], r[2]) for r in rows(lines, "group")] == [("test.a", "1"), ("test.new", "???")]
                   else f"the groups: {rows(lines, 'group')}")
    run.drive("command", FRAME, 32820, "box", dialog, 30)
    run.drive("settext", "#32770|" + dialog, 1036, "test.other", "press", dialog, 1)
    expect("Groups are already being loaded" in run.drive("box", "Group load failed", 30), "no busy box")
    run.drive("press", "Group load failed", 1)
    run.dump_until(lambda lines: None if ("test.new", "5") in [(r[3], r[2]) for r in rows(lines, "group")]
                   else f"the groups: {rows(lines, 'group')}")

    # Unblock Author: sorted; Cancel keeps the list; Unblock takes the selected row out.
    LB_SETSEL = 0x185
    dialog = "#32770|Unblock Author"
    run.drive("command", FRAME, 32816, "wait", dialog, 30)
    centred_over_frame(run, dialog)
    expect(run.value("list", "list", dialog, 1054) == "Amy <a@tarnwell.test>|Zed <z@tarnwell.test>",
           "the blocked authors' list")
    run.drive("press", "Unblock Author", 3)
    eventually(lambda: "help 1 49202" in run.test_log().splitlines(), "no help for Unblock Author")
    run.drive("press", "Unblock Author", 2, "gone", dialog, 10, "command", FRAME, 32816, "wait", dialog, 30)
    expect(run.value("list", "list", dialog, 1054) == "Amy <a@tarnwell.test>|Zed <z@tarnwell.test>",
           "Cancel changed the blocked authors")
    run.drive("sendto", dialog, 1054, LB_SETSEL, 1, 0, "press", "Unblock Author", 4)
    expect(run.value("list", "list", dialog, 1054) == "Zed <z@tarnwell.test>", "Unblock left the selected row")
    run.drive("press", "Unblock Author", 1, "gone", dialog, 10)
    # Unblock Subject: everything selected and unblocked empties the list.
    dialog = "#32770|Unblock Subject"
    run.drive("command", FRAME, 32817, "wait", dialog, 30)
    centred_over_frame(run, dialog)
    run.drive("sendto", dialog, 1055, LB_SETSEL, 1, -1, "press", "Unblock Subject", 4)
    expect(run.value("list", "list", dialog, 1055) == "", "Unblock left subjects")
    run.drive("press", "Unblock Subject", 1, "gone", dialog, 10)

    # Delete Deferred Posts: the missing file's entry dropped, rows by date and subject;
    # Delete of a selection, then a double click; each OK deletes the files let go.
    posts = [os.path.join(run.work, name) for name in ("P0.PST", "P1.PST", "P2.PST")]
    for path, subject in zip(posts[1:], ("First", "Second")):
        open(path, "w").write(f"Subject: {subject}\r\n\r\nbody\r\n")
    noon = calendar.timegm((1995, 3, 7, 12, 0, 0))   # 7 March in every zone within 11 hours
    os.utime(posts[1], (noon, noon))
    second = time.strftime("[%m/%d/%Y] Second", time.localtime(os.path.getmtime(posts[2])))
    with open(run.ini, "a") as ini:
        ini.write("[Deferred Posts]\r\n" + "".join(f"{win(p)}=\r\n" for p in posts))
    dialog = "#32770|Delete Deferred Posts"
    run.drive("command", FRAME, 32821, "wait", dialog, 30)
    centred_over_frame(run, dialog)
    expect(run.value("list", "list", dialog, 1060) == "[03/07/1995] First|" + second, "the deferred posts' rows")
    run.drive("press", "Delete Deferred Posts", 3)
    eventually(lambda: "help 1 49153" in run.test_log().splitlines(), "no help for Delete Deferred Posts")
    run.drive("sendto", dialog, 1060, LB_SETSEL, 1, 0, "press", "Delete Deferred Posts", 1002)
    expect(run.value("list", "list", dialog, 1060) == second, "Delete left the selected row")
    run.drive("press", "Delete Deferred Posts", 1, "gone", dialog, 10)
    expect(not os.path.exists(posts[1]) and os.path.exists(posts[2]), "OK deleted the wrong files")
    expect([e.lower() for e in deferred_entries(run.ini)] == [win(posts[2]).lower()],
           f"[Deferred Posts] after OK: {deferred_entries(run.ini)}")
    run.drive("command", FRAME, 32821, "wait", dialog, 30, "dblclickat", dialog, 1060, 20, 5)
    eventually(lambda: run.value("list", "list", dialog, 1060) == "", "the double click left the row")
    run.drive("press", "Delete Deferred Posts", 1, "gone", dialog, 10)
    expect(not os.path.exists(posts[2]) and not deferred_entries(run.ini), "the last deferred post stays")
    run.drive("command", FRAME, 32821)
    expect("You have no deferred posts to delete" in run.drive("box", "Deferred Posts", 30), "no box for no posts")
    run.drive("press", "Deferred Posts", 1)

    # Signature File: a missing file opens empty without a box; OK writes the text as typed
    # (no zero at its end); a file the edit cannot hold whole gives the warning and stays.
    sig = os.path.join(run.work, "SIG.TXT")
    dialog = "#32770|Signature File"
    run.drive("command", FRAME, 32795, "wait", dialog, 30)
    centred_over_frame(run, dialog)
    expect("Type any text" in run.drive("box", "Signature File", 5), "a box over the empty signature")
    expect(run.value("text", "text", dialog, 1051) == "", "the missing signature is not empty")
    run.drive("press", "Signature File", 3)
    eventually(lambda: "help 1 49187" in run.test_log().splitlines(), "no help for Signature File")
    run.drive("settext", dialog, 1051, "-- \r\nSigned", "press", "Signature File", 1, "gone", dialog, 10)
    expect(open(sig, "rb").read() == b"-- \r\nSigned", f"the signature written: {open(sig, 'rb').read()!r}")
    # The next New post's body ends with it.
    run.drive("click", FRAME, GROUP_LIST, "keys", FRAME, "24", "command", FRAME, 32771, "box", "Posting", 30)
    body = run.drive("text", "#32770|Posting", 1042)
    expect([line for line in body.splitlines() if line][-2:] == ["-- ", "Signed"], f"the New post's body: {body!r}")
    run.drive("press", "Posting", 2, "gone", "#32770|Posting", 10)
    big = bytes(range(32, 127)) * 421   # 39,995 bytes
    open(sig, "wb").write(big)
    run.drive("command", FRAME, 32795)
    expect("too large for the editor" in run.drive("box", "Signature File", 30), "no warning for a large signature")
    run.drive("press", "Signature File", 1)
    eventually(lambda: "too large" not in run.drive("box", "Signature File", 5), "the warning stays")
    expect(len(run.value("text", "text", dialog, 1051)) == 32766, "the large signature's shown text")
    run.drive("press", "Signature File", 1, "gone", dialog, 10)
    expect(open(sig, "rb").read() == big, "OK changed the large signature")

    # Download Options: Cancel leaves things; a group chosen becomes a local row after the
    # online ones (No to the download now); taken off the list, its row goes.
    dialog = "#32770|Download Options"
    run.drive("command", FRAME, 32819, "wait", dialog, 30)
    centred_over_frame(run, dialog)
    expect(run.value("checked", "checked", dialog, 1058) == "0", "Automatic shown on")
    run.drive("press", "Download Options", 3)
    eventually(lambda: "help 1 49199" in run.test_log().splitlines(), "no help for Download Options")
    run.drive("press", "Download Options", 2, "gone", dialog, 10, "command", FRAME, 32819, "wait", dialog, 30)

    # (The tree's rows are drawn, not texts: the node "test" first, then a and new.)
    run.drive("select", dialog, 1017, 0, "notify", dialog, 1017, 2)
    expect(run.value("count", "count", dialog, 1017) == "3", "the node test did not open")
    run.drive("select", dialog, 1017, 2, "notify", dialog, 1017, 2)
    expect(run.value("list", "list", dialog, 1018) == "test.new", "test.new is not on the download list")
    path = os.path.join(run.work, "dl")
    os.makedirs(path, exist_ok=True)
    run.drive("click", dialog, 1058, "settext", dialog, 1046, win(path), "press", "Download Options", 1)
    expect("Download local newsgroups now?" in run.drive("box", "Download", 30), "no question for the new group")
    run.drive("press", "Download", 7)
    run.dump_until(lambda lines: None if [r[3] for r in rows(lines, "group")][-1:] == ["test.new"] and
                   [r[3] for r in rows(lines, "group")].count("test.new") == 2
                   else f"the groups: {rows(lines, 'group')}")
    run.drive("command", FRAME, 32819, "wait", dialog, 30, "select", dialog, 1018, 0, "notify", dialog, 1018, 2)
    expect(run.value("list", "list", dialog, 1018) == "", "test.new stays on the download list")
    run.drive("press", "Download Options", 1, "gone", dialog, 10)
    # (test.new stays as the online group Subscribe by Name made.)
    run.dump_until(lambda lines: None if [r[3] for r in rows(lines, "group")].count("test.new") == 1
                   else f"the groups: {rows(lines, 'group')}")
    # Posting Options (last: the own editor would take the New post above): the members
    # shown; the editor's edit follows its check box; the six values are written at exit.
    dialog = "#32770|Posting Options"
    run.drive("command", FRAME, 32796, "wait", dialog, 30)
    centred_over_frame(run, dialog)
    shown = [run.value("text", "text", dialog, i) for i in (1051, 1049, 1050, 1046)]
    expect(shown == ["Tester", "r@tarnwell.test", "Org", "ED.EXE"], f"the posting options shown: {shown}")
    expect(run.value("enabled", "enabled", dialog, 1046) == "0", "the editor's edit is on with its box clear")
    run.drive("click", dialog, 1004)
    eventually(lambda: run.value("enabled", "enabled", dialog, 1046) == "1", "the editor's edit stays off")
    run.drive("click", dialog, 1004)
    eventually(lambda: run.value("enabled", "enabled", dialog, 1046) == "0", "the editor's edit stays on")
    run.drive("click", dialog, 1004, "click", dialog, 1003, "settext", dialog, 1051, "New Name",
              "settext", dialog, 1049, "n@tarnwell.test", "settext", dialog, 1050, "New Org",
              "settext", dialog, 1046, "NEW.EXE", "press", "Posting Options", 3)
    eventually(lambda: "help 1 49188" in run.test_log().splitlines(), "no help for Posting Options")
    run.drive("press", "Posting Options", 1, "gone", dialog, 10)

    expect(run.close() == 0, "the program did not end with 0")
    posting = {key: ini_value(run.ini, "Posting", key) for key in
               ("From Name", "Reply-To", "Organization", "Use Signature File", "Use External Editor", "Editor")}
    expect(posting == {"From Name": "New Name", "Reply-To": "n@tarnwell.test", "Organization": "New Org",
                       "Use Signature File": "0", "Use External Editor": "1", "Editor": "NEW.EXE"},
           f"[Posting] at exit: {posting}")
    ini = open(run.ini, errors="replace").read()
    expect("Amy <a@tarnwell.test>" not in ini and "Zed <z@tarnwell.test>" in ini, f"the blocked authors: {ini!r}")
    expect("Spam" not in ini, f"the blocked subjects: {ini!r}")
    expect(ini_value(run.ini, "Download Options", "Automatic") == "1", "Automatic not written at exit")
    expect(ini_value(run.ini, "Download Options", "DownloadPath").lower() == win(path).lower(), "the download path")
    rc = open(os.path.join(run.etc, "NEWS.RC")).read()
    expect(re.search(r"^test\.new\b", rc, re.M), f"test.new is not in NEWS.RC: {rc!r}")


def ini_section(ini, name):
    """The keys and values of a section of an INI file, in order ([] when it is missing)."""
    found, inside = [], False
    for line in open(ini, errors="replace"):
        line = line.strip()
        if line.startswith("["):
            inside = line.lower() == f"[{name.lower()}]"
        elif inside and "=" in line:
            found.append(tuple(line.split("=", 1)))
    return found


def case_download(run):
    """Against a private INN: Download... shows the group list's tree; test.a chosen with
    a download folder of its own becomes a local row after the online one; Yes to "Download
    local newsgroups now?" fetches its 250 articles as ART files with their [test.a] keys;
    with the server stopped and their author blocked, the local group lists none until
    Unblock Author takes the name out, then shows article 1 from its file; taken off the
    download list, its row, files and section go."""
    port, state = server_state(run.args.server_env)
    serve(run, port)
    run.write("Pelmo.INI", QUIET)
    run.write("NEWS.GRP", "test.a\ntest.empty\n")
    run.write("NEWS.RC", "test.empty\n")
    folder = os.path.join(run.work, "download")
    os.makedirs(folder)
    run.start()
    run.drive("wait", FRAME, 30, "move", FRAME, 0, 0)
    run.dump_until(lambda lines: None if [(r[3], r[2]) for r in rows(lines, "group")] == [("test.empty", "0")]
                   else f"the groups: {rows(lines, 'group')}")
    dialog = "#32770|Download Options"
    run.drive("command", FRAME, 32819, "wait", dialog, 30)
    # The tree: the node "test", opened, then its two groups; test.a to the download list.
    expect(run.value("count", "count", dialog, 1017) == "1", "the tree is not one node")
    run.drive("select", dialog, 1017, 0, "notify", dialog, 1017, 2)
    expect(run.value("count", "count", dialog, 1017) == "3", "the node test did not open")
    run.drive("select", dialog, 1017, 1, "notify", dialog, 1017, 2)
    expect(run.value("list", "list", dialog, 1018) == "test.a", "test.a is not on the download list")
    run.drive("settext", dialog, 1046, win(folder), "press", "Download Options", 1)
    expect("Download local newsgroups now?" in run.drive("box", "Download", 30), "no question for test.a")
    run.drive("press", "Download", 6)

    def downloaded(lines):
        found = [(r[3], r[2]) for r in rows(lines, "group")]
        arts = [n for n in os.listdir(folder) if n.upper().endswith(".ART")]
        if found != [("test.empty", "0"), ("test.a", "250")] or len(arts) != 250:
            return f"the groups {found}, {len(arts)} ART files"
        return None
    run.dump_until(downloaded, seconds=120)
    expect(run.close() == 0, "the first run did not end with 0")
    keys = ini_section(run.ini, "test.a")
    numbers = sorted(int(v) for _, v in keys)
    expect(numbers == list(range(1, 251)), f"[test.a]'s numbers: {numbers[:5]}... ({len(numbers)})")
    expect(all(os.path.exists(re.sub(r"^Z:", "", k).replace("\\", "/")) for k, _ in keys), "a key names no file")

    # The server gone: the local group is read from its files. Its author is blocked:
    # nothing is listed until Unblock Author takes the name out (Cancel keeps it).
    with open(run.ini, "a") as ini:
        ini.write("[Blocked Authors]\r\nFixture Poster <poster@tarnwell.test>=\r\n")
    subprocess.run([sys.executable, os.path.join(ROOT, "tests", "harness", "server.py"), "stop", "--state", state],
                   check=True)
    expect_closed(port, "the news server after its stop")
    run.start()
    run.drive("wait", FRAME, 30, "move", FRAME, 0, 0)
    for _ in range(3):   # the refused connection's boxes, if any
        if "box:" not in run.drive("box", "", 3, check=False):
            break
        run.drive("press", "", 1, check=False)
    lines = run.dump_until(lambda lines: None if [r[3] for r in rows(lines, "group")] == ["test.empty", "test.a"]
                           else f"the groups offline: {rows(lines, 'group')}")
    run.drive("click", FRAME, GROUP_LIST, "keys", FRAME, "23", "keys", FRAME, "0D")
    eventually(lambda: "statustext|Skipping blocked Article 250" in run.test_log().splitlines(),
               "the last blocked article was not skipped", 60)
    expect(not rows(run.dump(), "article"), "blocked articles are listed")
    unblock = "#32770|Unblock Author"
    run.drive("command", FRAME, 32816, "wait", unblock, 30, "press", "Unblock Author", 2, "gone", unblock, 10,
              "sleep", 1000)
    expect(not rows(run.dump(), "article"), "Cancel unblocked the author")
    run.drive("command", FRAME, 32816, "wait", unblock, 30, "sendto", unblock, 1054, 0x185, 1, -1,
              "press", "Unblock Author", 4, "press", "Unblock Author", 1, "gone", unblock, 10)
    lines = run.dump_until(lambda lines: None if len(rows(lines, "article")) == 250
                           else f"{len(rows(lines, 'article'))} article rows offline", seconds=60)
    run.drive("select", FRAME, ARTICLE_LIST, 0, "notify", FRAME, ARTICLE_LIST, 2)
    eventually(lambda: "Body of article 1." in run.drive("text", FRAME, ARTICLE_TEXT), "article 1 offline")
    expect(field(run.dump(), "status1") == "Offline", "the connection pane is not Offline")
    screen.grab("pelmo-download-offline.png")

    # Off the download list: the row, the files and the section go.
    run.drive("command", FRAME, 32819, "wait", dialog, 30, "select", dialog, 1018, 0, "notify", dialog, 1018, 2)
    expect(run.value("list", "list", dialog, 1018) == "", "test.a stays on the download list")
    run.drive("press", "Download Options", 1, "gone", dialog, 10)
    run.dump_until(lambda lines: None if [r[3] for r in rows(lines, "group")] == ["test.empty"]
                   else f"the groups after the removal: {rows(lines, 'group')}")
    expect(run.close() == 0, "the second run did not end with 0")
    left = [n for n in os.listdir(folder) if n.upper().endswith(".ART")]
    expect(not left, f"{len(left)} ART files left")
    expect(not ini_section(run.ini, "test.a"), "the [test.a] section stays")
    expect(not ini_section(run.ini, "Blocked Authors"), "the unblocked author is still in the INI file")


def centred_over_frame(run, dialog):
    """The dialog's centre is the main window's (within a pixel of rounding); a screenshot
    of it for a person, named after its caption."""
    def rect(spec):
        return [int(v) for v in run.value("rect", "rect", spec).split()]

    def centre(spec):
        l, t, r, b = rect(spec)
        return (l + r) // 2, (t + b) // 2
    (fx, fy), (dx, dy) = centre(FRAME), centre(dialog)
    l, t, r, b = rect(dialog)
    run.drive("sleep", 300)   # painted
    screen.grab("pelmo-" + dialog.split("|")[-1].lower().replace(" ", "-") + ".png", crop=(l, t, r - l, b - t))
    expect(abs(fx - dx) <= 1 and abs(fy - dy) <= 1, f"{dialog} is not centred over the main window: {dx},{dy} against {fx},{fy}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--pelmo", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--server-env")
    parser.add_argument("--build")
    args = parse_with_emulator(parser)
    args.port = 0
    if args.server_env:
        args.port = server_state(args.server_env)[0]
        expect(args.port, "the news server did not start")
    run = Run(args)
    try:
        {"layout": case_layout, "noserver": case_noserver, "read": case_read,
         "followup": lambda run: case_read(run, post=True), "run": case_run,
         "lookup": case_lookup, "groups": case_groups,
         "startup": case_startup, "text": case_text,
         "deferred": case_deferred, "badini": case_badini, "articles": case_articles,
         "local": case_local, "server": case_server, "options": case_options,
         "download": case_download}[args.case](run)
    finally:
        if run.proc and run.proc.poll() is None:
            run.proc.kill()
            run.proc.wait()
    print("ok")


if __name__ == "__main__":
    main()
