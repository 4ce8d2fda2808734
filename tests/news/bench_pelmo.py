#!/usr/bin/env python3
"""Benchmark, not a test: the whole news reader under Wine against the scripted peer.

    bench_pelmo.py BUILD_DIR      (e.g. build/win32; Xvfb and DISPLAY are needed)

Prints the seconds from the program's start to "Groups loaded" with 200 subscribed
groups, and from Enter on a group to its 10,000 rows in the article pane. The state is
read through the program's dump (pelmo_check.py); the list is dumped only once the peer
has sent its last window, as every dump writes each row to the log."""
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(HERE, "win32"))
import make_peer_script  # noqa: E402
import pelmo_check  # noqa: E402


class Args:
    def __init__(self, build, case):
        self.case = case
        self.pelmo = os.path.join(build, "news", "Pelmo.exe")
        self.driver = os.path.join(build, "tests", "support", "windrive.exe")
        self.emulator = [os.path.join(ROOT, "tools", "wine-run"), "--prefix", os.path.join(build, "wineprefix")]


def peer(work, lines):
    """The scripted peer on the script's lines, in the background; (process, port)."""
    script = os.path.join(work, "bench.script")
    peer.log = script + ".log"
    open(script, "w").write("\n".join(lines) + "\n")
    port_file = os.path.join(work, "port")
    proc = subprocess.Popen([sys.executable, os.path.join(ROOT, "tests", "harness", "peer.py"), "--script", script,
                             "--port-file", port_file, "--log", script + ".log", "--timeout", "600"])
    until = time.time() + 30
    while not os.path.exists(port_file):
        if time.time() > until:
            sys.exit("bench_pelmo: the peer did not start")
        time.sleep(0.1)
    return proc, int(open(port_file).read())


def run_with(build, case, groups, lines):
    run = pelmo_check.Run(Args(build, case))
    server, port = peer(run.work, lines)
    pelmo_check.serve(run, port)
    run.write("Pelmo.INI", pelmo_check.QUIET)
    run.write("NEWS.GRP", "".join(g + "\n" for g in groups))
    run.write("NEWS.RC", "".join(g + "\n" for g in groups))
    return run, server


def until(run, done):
    while True:
        if done(run.dump()):
            return
        time.sleep(0.2)


def finish(run, server):
    if run.proc and run.proc.poll() is None and run.close() is None:
        run.proc.kill()
        run.proc.wait()
    if server.poll() is None:
        server.kill()
    server.wait()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "win32"))
    os.chdir(tempfile.mkdtemp(prefix="bench_pelmo.", dir=os.path.join(build, "tests", "news")))

    groups = ["bench.g%03d" % n for n in range(200)]
    lines = ["send 200 ready\\r\\n"]
    for g in groups:
        lines += ["expect-line GROUP " + g, "send 211 10 1 10 %s\\r\\n" % g]
    run, server = run_with(build, "groups200", groups, lines)
    try:
        start = time.time()
        run.start()
        run.drive("wait", pelmo_check.FRAME, 30)
        until(run, lambda lines: pelmo_check.field(lines, "status0") == "Groups loaded")
        print("start to Groups loaded, 200 groups: %.1f s" % (time.time() - start), flush=True)
    finally:
        finish(run, server)

    articles = 10000
    lines = ["send 200 ready\\r\\n", "expect-line GROUP test.list",
             "send 211 %d 1 %d test.list\\r\\n" % (articles, articles)] + make_peer_script.list_script(articles, 100)[1:]
    run, server = run_with(build, "list10000", ["test.list"], lines)
    try:
        run.start()
        run.drive("wait", pelmo_check.FRAME, 30)
        until(run, lambda lines: pelmo_check.field(lines, "status0") == "Groups loaded")
        run.drive("click", pelmo_check.FRAME, pelmo_check.GROUP_LIST, "keys", pelmo_check.FRAME, "24")
        start = time.time()
        run.drive("keys", pelmo_check.FRAME, "0D")
        last = "%d <%d.list@tarnwell.test>" % (articles, articles)
        while last not in open(peer.log, errors="replace").read():
            time.sleep(0.2)
        until(run, lambda lines: len(pelmo_check.rows(lines, "article")) >= articles)
        print("Enter to 10,000 article rows: %.1f s" % (time.time() - start), flush=True)
    finally:
        finish(run, server)


if __name__ == "__main__":
    main()
