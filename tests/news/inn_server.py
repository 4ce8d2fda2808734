#!/usr/bin/env python3
"""A private INN for the news tests, run by server.py's inn2-innd kind: every path under a
temporary directory (owned by news when run as root, since innd drops to it), the
configuration from tests/fixtures/servers/inn2-innd/, the groups test.a and test.empty, and
250 articles posted through the reader before the marker file filled-PORT says it is
ready (posting-PORT holds how many are in while they go in). The reader is nnrpd as a
daemon on PORT, so clients read without a reader-mode command; innd, which files what
nnrpd hands it, listens on a port of its own.

Usage: inn_server.py STATE PORT FIXTURES
Article 7 is tests/fixtures/news/inn/article7.txt (dot-led lines); article n is
"Message-ID: <n.test-a@tarnwell.test>", "Subject: Article n". Stops innd and removes the
directory on TERM.
"""

import grp
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

GROUPS = ("test.a", "test.empty")
# innd will not run without these.
SYSTEM_GROUPS = ("control", "control.cancel", "junk")
COUNT = 250
BIN = Path("/usr/lib/news/bin")


def article(n, fixtures):
    if n == 7:
        return (fixtures / "news" / "inn" / "article7.txt").read_bytes()
    return ("From: Fixture Poster <poster@tarnwell.test>\r\nNewsgroups: test.a\r\n"
            "Subject: Article %d\r\nMessage-ID: <%d.test-a@tarnwell.test>\r\n\r\n"
            "Body of article %d.\r\n" % (n, n, n)).encode()


def stuffed(text):
    lines = text.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return b"".join((b"." + l if l.startswith(b".") else l) + b"\r\n" for l in lines) + b".\r\n"


def reply(f):
    line = f.readline()
    if not line:
        raise OSError("connection closed")
    return line


def post_all(port, fixtures, progress):
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        f = s.makefile("rb")
        greeting = reply(f)
        if not greeting.startswith(b"200"):
            raise OSError("greeting %r" % greeting)
        for n in range(1, COUNT + 1):
            s.sendall(b"POST\r\n")
            line = reply(f)
            if not line.startswith(b"340"):
                raise OSError("POST %d: %r" % (n, line))
            s.sendall(stuffed(article(n, fixtures)))
            line = reply(f)
            if not line.startswith(b"240"):
                raise OSError("article %d: %r" % (n, line))
            progress.write_text("%d\n" % n)
        s.sendall(b"QUIT\r\n")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, proc, seconds=15):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if proc.poll() is not None:
            return False
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=1):
                return True
        except OSError:
            time.sleep(0.1)
    return False


def main():
    state, port, fixtures = Path(sys.argv[1]), int(sys.argv[2]), Path(sys.argv[3])
    root = os.getuid() == 0
    user = pwd.getpwnam("news") if root else pwd.getpwuid(os.getuid())
    group = grp.getgrgid(user.pw_gid).gr_name
    for old in list(state.glob("filled-*")) + list(state.glob("posting-*")):
        old.unlink()
    top = Path(tempfile.mkdtemp(prefix="tarnwell-inn-"))
    (state / "inn-dir").write_text(str(top) + "\n")
    for sub in ("etc", "run", "log", "http", "tmp", "db", "spool/articles", "spool/overview", "spool/outgoing",
                "spool/incoming", "spool/archive"):
        (top / sub).mkdir(parents=True)
    templates = fixtures / "servers" / "inn2-innd"
    text = (templates / "inn.conf").read_text()
    innd_port = free_port()
    for key, value in (("{dir}", str(top)), ("{port}", str(innd_port)), ("{user}", user.pw_name), ("{group}", group)):
        text = text.replace(key, value)
    (top / "etc" / "inn.conf").write_text(text)
    for name in ("readers.conf", "incoming.conf", "newsfeeds", "storage.conf"):
        shutil.copy(templates / name, top / "etc" / name)
    (top / "db" / "active").write_text("".join("%s 0000000000 0000000001 %s\n" % (g, "n" if g in SYSTEM_GROUPS else "y")
                                               for g in GROUPS + SYSTEM_GROUPS))
    (top / "db" / "active.times").write_text("")
    (top / "db" / "newsgroups").write_text("".join("%s\tTarnwell test group\n" % g for g in GROUPS))
    (top / "db" / "history").write_text("")
    env = dict(os.environ, INNCONF=str(top / "etc" / "inn.conf"), HOME=str(top))
    for dirpath, dirnames, filenames in os.walk(top):
        for name in dirnames + filenames + [""]:
            os.chown(os.path.join(dirpath, name), user.pw_uid, user.pw_gid)
    top.chmod(0o755)

    def as_user():
        if root:
            os.setgid(user.pw_gid)
            os.setuid(user.pw_uid)

    subprocess.run([str(BIN / "makedbz"), "-i", "-o"], cwd=top / "db", env=env, preexec_fn=as_user, check=True)
    nnrpd = None
    innd = subprocess.Popen([str(BIN / "innd"), "-f"], cwd=top, env=env)
    if not wait_port(innd_port, innd):
        print("inn_server: innd did not come up", file=sys.stderr)
        innd.kill()
        shutil.rmtree(top, ignore_errors=True)
        sys.exit(1)
    nnrpd = subprocess.Popen([str(BIN / "nnrpd"), "-D", "-f", "-b", "127.0.0.1", "-p", str(port)], cwd=top, env=env)

    def stop(*_):
        # server.py's TERM reaches the whole group; the directory goes once both are gone.
        for proc in (p for p in (nnrpd, innd) if p):
            proc.terminate()
            try:
                proc.wait(2)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        shutil.rmtree(top, ignore_errors=True)
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if not wait_port(port, nnrpd):
        print("inn_server: nnrpd did not come up", file=sys.stderr)
        stop()
    progress = state / ("posting-%d" % port)
    progress.write_text("0\n")
    try:
        post_all(port, fixtures, progress)
    except OSError as e:
        print("inn_server: filling the groups failed: %s" % e, file=sys.stderr)
        for log in (top / "log").glob("*"):
            sys.stderr.write(log.read_text(errors="replace"))
        stop()
    (state / ("filled-%d" % port)).write_text("%d\n" % COUNT)
    while innd.poll() is None and nnrpd.poll() is None:
        time.sleep(0.5)
    stop()


if __name__ == "__main__":
    main()
