#!/usr/bin/env python3
"""Self-test of what follows from a real server that fails: with a kind's launcher broken
on purpose (TARNWELL_BREAK_SERVERS), server.py reports it with the log, and the test that
needs the server fails, never skips; a server that ends under its tests is named with its
last log lines by the failing case and by stop. if_inn_posts.py skips only for INN's stall.

Usage: test_broken_servers.py --http TEST_HTTP --ftp TEST_HTFTP --gopher TEST_HTGOPHER --news TEST_HTNEWS
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "support"))
from cases import finish  # noqa: E402

HERE = Path(__file__).resolve().parent
SERVER = [sys.executable, str(HERE.parent / "server.py")]
IF_INN_POSTS = HERE.parents[1] / "news" / "if_inn_posts.py"
WORK = Path.cwd() / "harness_broken_servers"

# The kind broken, the fixtures (variable, kind) the test reads, its program and case.
CASES = [
    ("lighttpd", [("TARNWELL_SERVER_WEB_LIGHTTPD", "lighttpd")], "http", "Lighttpd.*"),
    ("pyftpdlib", [("TARNWELL_SERVER_WEBFTP_A", "pyftpdlib"), ("TARNWELL_SERVER_WEBFTP_B", "pyftpdlib-127.0.0.2"),
                   ("TARNWELL_SERVER_WEBFTP_C", "pyftpdlib-127.0.0.3")], "ftp", "FtpTest.PyftpdlibCache"),
    ("gophernicus", [("TARNWELL_SERVER_GOPHERNICUS", "gophernicus")], "gopher", "GopherLoad.Gophernicus"),
    ("inn2", [("TARNWELL_SERVER_NEWS_INN", "inn2")], "news", "NewsLoad.Inn"),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL " + message)


def server(*args, env=None):
    return subprocess.run(SERVER + list(args), capture_output=True, text=True, timeout=120, env=env)


def run_case(program, case, env):
    p = subprocess.run([program, "--gtest_filter=" + case], capture_output=True, text=True, timeout=120,
                       env=dict(os.environ, **env))
    return p.returncode, p.stdout + p.stderr


def broken_launchers(programs):
    for broken, fixtures, program, case in CASES:
        env, states = {}, []
        for variable, kind in fixtures:
            state = WORK / broken / variable
            states.append(state)
            env[variable] = str(state)
            r = server("start", "--name", variable, "--state", str(state), "--kind", kind,
                       env=dict(os.environ, TARNWELL_BREAK_SERVERS=broken))
            if kind == broken:
                check(r.returncode == 1 and "broken on purpose" in r.stderr,
                      "%s: start of the broken server: exit %d, stderr %r" % (broken, r.returncode, r.stderr))
        try:
            status, out = run_case(programs[program], case, env)
            check(status != 0 and "[  FAILED  ]" in out and "SKIPPED" not in out,
                  "%s: %s %s exited %d:\n%s" % (broken, program, case, status, out))
            check("did not start" in out, "%s: the failure does not say the server did not start:\n%s" % (broken, out))
        finally:
            for state in states:
                server("stop", "--state", str(state))



def server_that_ends(programs):
    state = WORK / "ended"
    r = server("start", "--name", "ended", "--state", str(state), "--kind", "lighttpd")
    check(r.returncode == 0, "lighttpd did not start:\n" + r.stderr)
    if r.returncode != 0:
        return
    pid = int(dict(l.split("=", 1) for l in (state / "server.env").read_text().split())["PID"])
    os.killpg(pid, signal.SIGKILL)
    status, out = run_case(programs["http"], "Lighttpd.*", {"TARNWELL_SERVER_WEB_LIGHTTPD": str(state)})
    check(status != 0 and "has ended), last lines:" in out and "server.py: /usr/sbin/lighttpd" in out,
          "the case against a server that ended exited %d without its last log lines:\n%s" % (status, out))
    r = server("stop", "--state", str(state))
    check(r.returncode == 1 and "had ended before it was stopped" in r.stderr and "server.py: " in r.stderr,
          "stop of a server that had ended: exit %d, stderr %r" % (r.returncode, r.stderr))
    r = server("stop", "--state", str(state))
    check(r.returncode == 0, "a second stop exited %d" % r.returncode)


def inn_posting_verdicts():
    # How if_inn_posts.py reads the posting probe inn2_launcher.py wrote: only the stall
    # skips; a probe that failed, or none, fails the posting test.
    rows = [
        ("posts", "ok\n", 0),
        ("the stall", "stalled: no answer within 8 s\n", 77),
        ("innd never up", "failed: innd did not come up\n", 1),
        ("post refused", "failed: b'441 posting failed\\r\\n' at the article\n", 1),
        ("no probe", None, 1),
    ]
    shutil.rmtree(WORK / "inn-posting", ignore_errors=True)
    for name, posting, code in rows:
        state = WORK / "inn-posting" / name.replace(" ", "_")
        state.mkdir(parents=True)
        if posting is not None:
            (state / "posting").write_text(posting)
        p = subprocess.run([sys.executable, str(IF_INN_POSTS), str(state), "--", "true"],
                           capture_output=True, text=True, timeout=60)
        check(p.returncode == code, "%s: exit %d, expected %d: %s" % (name, p.returncode, code, p.stdout))


def main(argv):
    parser = argparse.ArgumentParser()
    for name in ("http", "ftp", "gopher", "news"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args(argv)
    programs = vars(args)
    broken_launchers(programs)
    server_that_ends(programs)
    inn_posting_verdicts()
    return finish(failures)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
