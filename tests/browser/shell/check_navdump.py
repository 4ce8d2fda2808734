#!/usr/bin/python3
"""navdump against lighttpd and pyftpdlib: a page with its GIF in a window titled with
its TITLE, a 302 followed, a redirect loop stopped after 11 requests, a move to telnet:
not followed, a 404 and a refused port keeping the page, Back from the cache, a
download saved byte-exact, a 2000-character Location counting as none, a local file and an ftp listing through the start-up wiring;
with RECORDER (Windows) as the mail and telnet program, a mailto: address reaches it
and the move to telnet: does not.

usage: check_navdump.py HTTP-STATE FTP-STATE FIXTURE-WWW [RECORDER] -- NAVDUMP-COMMAND...
"""

import os
import re
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "document"))
import access_log  # noqa: E402


def closed_port():
    """A loopback port that nothing listens on."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def file_address(path, windows):
    if windows:
        return "file:///Z|" + path.replace("%", "%25").replace("#", "%23")
    return "file://" + path


def steps_of(out):
    """[(step, result, shown, title, [lines])], each with the box, status and image lines
    printed while it ran and after it."""
    steps = []
    pending = []
    lines = out.splitlines()
    i = 0
    while i < len(lines):
        m = re.match(r"^step (.*) result (-?\d+)$", lines[i])
        if not m:
            pending.append(lines[i])
            i += 1
            continue
        shown = re.match(r"^shown (\S+) title (.*) history (\d+) index (\d+)$", lines[i + 1])
        i += 2
        while i < len(lines) and lines[i].startswith("image "):
            pending.append(lines[i])
            i += 1
        steps.append((m.group(1), int(m.group(2)), shown.group(1), shown.group(2), pending))
        pending = []
    return steps


def main(argv):
    split = argv.index("--")
    http_state, ftp_state, www = argv[:3]
    recorder = argv[3] if split > 3 else None
    command = argv[split + 1:]
    windows = len(command) > 1
    base = access_log.base_address(http_state)
    ftp = access_log.base_address(ftp_state).replace("http:", "ftp:")
    refused = "http://127.0.0.1:%d/" % closed_port()
    page = base + "/nav/page.html"
    second = base + "/nav/second.html"
    picture = base + "/images/b.gif"
    start = access_log.log_size(http_state)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        saved = os.path.join(work, "saved.gif")
        saved_arg = "Z:" + saved.replace("/", "\\") if windows else saved
        steps = [page, base + "/nav/moved.html", base + "/nav/loop.html", base + "/nav/telnet.html",
                 base + "/nav/missing.html", refused, "back", "forward", "download=" + picture,
                 base + "/cgi-bin/longmove.py",
                 file_address(os.path.join(www, "nav", "second.html"), windows), ftp + "/nav/"]
        options = ["--save-to", saved_arg]
        env = dict(os.environ)
        runs = os.path.join(work, "helper-runs.log")
        if recorder:
            options += ["--helper", "Z:" + recorder.replace("/", "\\") + " %s"]
            env["RECORDER_LOG"] = "Z:" + runs.replace("/", "\\")
            steps.append("mailto:someone@h.example")
        result = subprocess.run(command + options + steps, capture_output=True, timeout=150, cwd=work, env=env)
        out = result.stdout.decode(errors="replace").replace("\r\n", "\n")
        print(out)
        print(result.stderr.decode(errors="replace"))
        if result.returncode != 0:
            failures.append("navdump exit %d" % result.returncode)
        # A picture: text is saved with the system's line ends.
        with open(os.path.join(www, "images", "b.gif"), "rb") as f:
            want = f.read()
        got = open(saved, "rb").read() if os.path.exists(saved) else None
        if got != want:
            failures.append("the download saved %s bytes, not the picture's %d" % (
                "no" if got is None else len(got), len(want)))
        if recorder:
            # The helper writes its line as it ends, after navdump may have.
            for _ in range(50):
                if os.path.exists(runs) and "someone@h.example" in open(runs, errors="replace").read():
                    break
                time.sleep(0.2)
            started = re.findall(r"^cmd=(.*)$", open(runs, errors="replace").read(), re.M) \
                if os.path.exists(runs) else []
            if len(started) != 1 or not started[0].rstrip().endswith(" someone@h.example"):
                failures.append("helper runs: %s, not the one mail program" % started)

    def box(address, number=17):
        text = {17: "The attempt to load '%s' failed.", 27: "The server couldn't find '%s'."}[number]
        return "box: " + text % address

    # step, result, shown, title, lines it must have.
    expected = [
        (page, 0, page, "Navigation page", ["status Accessing URL: " + page, "image %s/images/b.gif state 0" % base]),
        (base + "/nav/moved.html", 0, second, "Second page", []),
        (base + "/nav/loop.html", 0, second, "Second page", [box(base + "/nav/loop.html")]),
        (base + "/nav/telnet.html", 0, second, "Second page", [box(base + "/nav/telnet.html")]),
        (base + "/nav/missing.html", 0, second, "Second page", [box(base + "/nav/missing.html", 27)]),
        (refused, 0, second, "Second page", [box(refused + "")]),
        ("back", 0, page, "Navigation page", []),
        ("forward", 0, second, "Second page", []),
        ("download=" + picture, 0, second, "Second page", []),
        (base + "/cgi-bin/longmove.py", 0, base + "/cgi-bin/longmove.py", "The body of a long move", []),
    ]
    got = steps_of(out)
    for i, (step, res, shown, title, must) in enumerate(expected):
        if i >= len(got):
            failures.append("no step %s" % step)
            continue
        g = got[i]
        if g[:4] != (step, res, shown, title):
            failures.append("step %s gave %s" % (step, g[:4]))
        for line in must:
            if line not in g[4]:
                failures.append("step %s without %r: %s" % (step, line, g[4]))
        if not must and any(line.startswith("box:") for line in g[4]):
            failures.append("step %s showed %s" % (step, g[4]))
    for g in got[len(expected):]:
        if g[1] != 0 or g[2] == second or any(line.startswith("box:") for line in g[4]):
            failures.append("step %s gave %s %s" % (g[0], g[:4], g[4]))
    if len(got) != len(steps):
        failures.append("%d steps printed, not %d" % (len(got), len(steps)))

    lines = access_log.requests(http_state, ["/nav/loop.html", "/nav/telnet.html"], start)
    counts = {path: len(access_log.asked_for(lines, path))
              for path in ("/nav/page.html", "/nav/loop.html", "/nav/telnet.html", "/images/b.gif")}
    # The picture once for the page and once for the download; Back needed no request.
    if counts != {"/nav/page.html": 1, "/nav/loop.html": 11, "/nav/telnet.html": 1, "/images/b.gif": 2}:
        failures.append("requests: %s" % counts)
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
