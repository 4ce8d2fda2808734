#!/usr/bin/env python3
"""Runs a private INN for a test program: the spool built from the articles in ROOT,
innd beside the nnrpd reader daemon (on 127.0.0.1:PORT) so that posts are filed.

ROOT holds one folder per group, named as the group, with articles named by number,
and a file `newsgroups` of "group<TAB>description" lines. Every path of the server lies
in a temporary directory of its own (named in STATE/inn-dir; owned by news when run as
root, since innd drops to it): the control socket's path must stay short.

Usage: inn2_launcher.py STATE ROOT INN.CONF TEMPLATES PORT [--probe GROUP]
INN.CONF is the rendered template; the launcher fills in {dir}, {innport}, {user} and
{group} and copies readers.conf, incoming.conf, newsfeeds and storage.conf from
TEMPLATES. With --probe it posts one article to GROUP through the reader and writes
STATE/posting: "ok", "stalled: why" where the post got no answer in time (the stall once
seen in a bare chroot), or "failed: why"; reading works either way. STATE/ready-PORT says the server is up. TERM
stops both daemons and removes the directory."""
import grp
import os
import pwd
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

BIN = Path("/usr/lib/news/bin")
# innd will not run without these.
SYSTEM_GROUPS = ("control", "control.cancel", "junk")
PROBE_SECONDS = 8


def build_spool(top, root):
    articles = top / "spool" / "articles"
    active = ["%s 0000000000 0000000001 n\n" % g for g in SYSTEM_GROUPS]
    for group in sorted(p for p in root.iterdir() if p.is_dir()):
        numbers = sorted(int(f.name) for f in group.iterdir() if f.name.isdigit())
        target = articles.joinpath(*group.name.split("."))
        target.mkdir(parents=True, exist_ok=True)
        for n in numbers:
            shutil.copyfile(group / str(n), target / str(n))
        low, high = (numbers[0], numbers[-1]) if numbers else (1, 0)
        active.append("%s %010d %010d y\n" % (group.name, high, low))
    (top / "db" / "active").write_text("".join(active))
    (top / "db" / "active.times").write_text("")
    (top / "db" / "history").write_text("")
    described = root / "newsgroups"
    (top / "db" / "newsgroups").write_text(described.read_text() if described.exists() else "")


# innd's port comes from a range the kernel never hands out for port 0, where server.py
# takes every other server's port: a port taken that way lies unbound while its launcher
# builds its spool, and an innd of another INN started at the same time must not sit on
# it (a reader's POST would then get innd's "401 MODE-READER").
INND_PORTS = (20000, 29999)


def free_port():
    while True:
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", random.randint(*INND_PORTS)))
            except OSError:
                continue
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


def probe(port, group):
    """Posts one article through the reader: None when it was filed, else "stalled: why"
    when an answer did not come in time, "failed: why" for anything else."""
    article = ("From: Probe <probe@tarnwell.test>\r\nNewsgroups: %s\r\nSubject: probe\r\n"
               "Message-ID: <probe-%d@tarnwell.test>\r\n\r\nCan innd file this?\r\n.\r\n" % (group, os.getpid()))
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=PROBE_SECONDS) as s:
            f = s.makefile("rb")
            for step, send, want in (("greeting", None, b"200"), ("POST", b"POST\r\n", b"340"),
                                     ("article", article.encode(), b"240")):
                if send:
                    s.sendall(send)
                line = f.readline()
                if not line.startswith(want):
                    return "failed: %r at the %s" % (line, step)
            s.sendall(b"QUIT\r\n")
    except socket.timeout:
        return "stalled: no answer within %d s" % PROBE_SECONDS
    except OSError as e:
        return "failed: %s" % e
    return None


def main(argv):
    probe_group = None
    if "--probe" in argv:
        at = argv.index("--probe")
        probe_group = argv[at + 1]
        argv = argv[:at] + argv[at + 2:]
    if len(argv) != 5:
        sys.exit(__doc__)
    state, root, config, templates, port = Path(argv[0]), Path(argv[1]), Path(argv[2]), Path(argv[3]), int(argv[4])
    for old in list(state.glob("ready-*")) + [state / "posting"]:
        old.unlink(missing_ok=True)
    as_root = os.getuid() == 0
    user = pwd.getpwnam("news") if as_root else pwd.getpwuid(os.getuid())
    group = grp.getgrgid(user.pw_gid).gr_name
    top = Path(tempfile.mkdtemp(prefix="tarnwell-inn-"))
    (state / "inn-dir").write_text(str(top) + "\n")
    for sub in ("etc", "run", "log", "http", "tmp", "db", "spool/articles", "spool/overview", "spool/outgoing",
                "spool/incoming", "spool/archive"):
        (top / sub).mkdir(parents=True)
    def write_config(innd_port):
        text = config.read_text()
        for key, value in (("{dir}", str(top)), ("{innport}", str(innd_port)), ("{user}", user.pw_name),
                           ("{group}", group)):
            text = text.replace(key, value)
        (top / "etc" / "inn.conf").write_text(text)

    innd_port = free_port()
    write_config(innd_port)
    for name in ("readers.conf", "incoming.conf", "newsfeeds", "storage.conf"):
        shutil.copy(templates / name, top / "etc" / name)
    build_spool(top, root)
    env = dict(os.environ, INNCONF=str(top / "etc" / "inn.conf"), HOME=str(top))

    def own_all():
        for dirpath, dirnames, filenames in os.walk(top):
            for name in dirnames + filenames + [""]:
                os.chown(os.path.join(dirpath, name), user.pw_uid, user.pw_gid)
        top.chmod(0o755)

    def as_user():
        if as_root:
            os.setgid(user.pw_gid)
            os.setuid(user.pw_uid)

    own_all()
    subprocess.run([str(BIN / "makehistory"), "-O", "-s", "1000"], cwd=top, env=env, preexec_fn=as_user, check=True)
    subprocess.run([str(BIN / "makedbz"), "-i", "-o", "-s", "1000"], cwd=top / "db", env=env, preexec_fn=as_user,
                   check=True)
    own_all()
    sys.stdout.flush()
    # An innd whose port another INN's innd took in the meantime ends at once: a new port.
    for _ in range(3):
        innd = subprocess.Popen([str(BIN / "innd"), "-f"], cwd=top, env=env)
        innd_up = wait_port(innd_port, innd)
        if innd_up or innd.poll() is None:
            break
        innd_port = free_port()
        write_config(innd_port)
    if not innd_up:
        print("inn2_launcher: innd did not come up; reading only", file=sys.stderr)
    nnrpd = subprocess.Popen([str(BIN / "nnrpd"), "-D", "-f", "-b", "127.0.0.1", "-p", str(port)], cwd=top, env=env)

    def stop(*_):
        # server.py's TERM reaches the whole group; the directory goes once both are gone.
        for proc in (nnrpd, innd):
            if proc.poll() is None:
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
        print("inn2_launcher: nnrpd did not come up", file=sys.stderr)
        stop()
    if probe_group:
        why = probe(port, probe_group) if innd_up else "failed: innd did not come up"
        (state / "posting").write_text("ok\n" if why is None else why + "\n")
        if why:
            print("inn2_launcher: posting does not work here: %s" % why, file=sys.stderr)
    (state / ("ready-%d" % port)).write_text("")
    while nnrpd.poll() is None:
        time.sleep(0.5)
    stop()


if __name__ == "__main__":
    main(sys.argv[1:])
