#!/usr/bin/env python3
"""Self-test of server.py: a server that cannot start is reported with its log; stop
ends the server's whole process group and may be repeated; --port is taken when free."""

import socket
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
SERVER = [sys.executable, str(HERE.parent / "server.py")]
WORK = Path.cwd() / "harness_server"


def running(pid):
    try:
        state = Path("/proc/%d/stat" % pid).read_text().rsplit(")", 1)[1].split()[0]
    except OSError:
        return False
    return state != "Z"


def run(*args):
    return subprocess.run(SERVER + list(args), capture_output=True, text=True, timeout=60)


def check(condition, message):
    if not condition:
        print("FAIL " + message)
        sys.exit(1)


def main():
    state = WORK / "bad"
    # http.server rejects the extra flag and exits at once.
    r = run("start", "--name", "bad", "--state", str(state), "--kind", "python-http", "--", "--no-such-flag")
    check(r.returncode != 0, "start of a failing server exited 0")
    check("unrecognized arguments: --no-such-flag" in r.stderr, "its log is not on stderr:\n" + r.stderr)
    check(not (state / "server.env").exists(), "server.env written for a failed start")

    state = WORK / "good"
    r = run("start", "--name", "good", "--state", str(state), "--kind", "python-http")
    check(r.returncode == 0, "start failed:\n" + r.stderr)
    env = dict(line.split("=", 1) for line in (state / "server.env").read_text().splitlines())
    check(env["HOST"] == "127.0.0.1" and int(env["PORT"]) > 0, "server.env: %r" % env)
    pid = int(env["PID"])
    check(running(pid), "server %d not running after start" % pid)
    for attempt in ("stop", "second stop"):
        r = run("stop", "--state", str(state))
        check(r.returncode == 0, "%s exited %d:\n%s" % (attempt, r.returncode, r.stderr))
    until = time.monotonic() + 5
    while running(pid) and time.monotonic() < until:
        time.sleep(0.05)
    check(not running(pid), "server %d still running after stop" % pid)

    # The port asked for, while it is free; a free one when it is taken.
    port = int(env["PORT"])
    with socket.socket() as taken:
        taken.bind(("127.0.0.1", 0))
        taken.listen(1)
        for wanted, same in ((port, True), (taken.getsockname()[1], False)):
            r = run("start", "--name", "good", "--state", str(state), "--kind", "python-http", "--port", str(wanted))
            check(r.returncode == 0, "start --port %d failed:\n%s" % (wanted, r.stderr))
            got = int(dict(line.split("=", 1) for line in (state / "server.env").read_text().splitlines())["PORT"])
            check((got == wanted) == same, "--port %d gave %d" % (wanted, got))
            run("stop", "--state", str(state))
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
