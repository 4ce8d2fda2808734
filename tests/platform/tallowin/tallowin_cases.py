#!/usr/bin/env python3
"""Runs TALLOWIN.DLL through tallowin_test.exe under Wine, in groups of cases: vsftpd (a
server fixture with ASCII conversion on), throttled (pyftpdlib sending 64 KiB a second)
and scripted (tests/dos/ftp/ftp_script_server.py, for faults no real server makes). The
library finds the server through the tests' services file, names through the tests'
hosts file.

Usage: tallowin_cases.py --exe TALLOWIN_TEST --work DIR -- EMULATOR... GROUP [CASE...]
       tallowin_cases.py --exe TALLOWIN_TEST --work DIR --bench MB -- EMULATOR...
vsftpd and throttled read the server's state directory from TARNWELL_SERVER_TALLOWIN_VSFTPD
and TARNWELL_SERVER_TALLOWIN_THROTTLED. --bench MB (a benchmark, not a test; as root) starts
a vsftpd of its own, gets an MB file of random bytes and prints MB/s and CPU time.
"""

import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "dos" / "ftp"))
sys.path.insert(0, str(HERE.parents[1] / "support"))
from ftp_script_server import ScriptedFtpServer, pattern  # noqa: E402
from cases import Cases, CaseFailed, check  # noqa: E402

CASES = Cases()
case = CASES.case
RESULT = re.compile(rb"get result=(-?\d+) code=(\d+) ticks=(\d+) ms=(\d+) cpu_ms=(\d+)")


def windows(path):
    return "Z:" + str(path)


def server_state(var):
    value = os.environ.get(var, "")
    state = Path(value[2:] if value.startswith("Z:") else value)
    env = state / "server.env"
    check(value and env.exists(), "the server of %s did not start" % var)
    port = int(re.search(r"PORT=(\d+)", env.read_text()).group(1))
    return state, port


class Get:
    def __init__(self, groups):
        self.result, self.code, self.ticks, self.ms, self.cpu_ms = (int(g) for g in groups)


class Ctx:
    def __init__(self, args, name):
        self.args = args
        self.dir = Path(args.work) / name
        shutil.rmtree(self.dir, ignore_errors=True)
        self.dir.mkdir(parents=True)
        (self.dir / "hosts").write_text("127.0.0.1 ftp.tarnwell.test\n")

    def local(self, name):
        return windows(self.dir / name)

    def run(self, *args, port, timeout=None, gets=1):
        """tallowin_test with the ftp port in the services file; its gets."""
        (self.dir / "services").write_text("ftp %d/tcp\n" % port)
        env = dict(os.environ, TARNWELL_SERVICES=windows(self.dir / "services"),
                   TARNWELL_HOSTS=windows(self.dir / "hosts"))
        if timeout:
            env["TARNWELL_TALLOWIN_TIMEOUT"] = str(timeout)
        run = subprocess.run(self.args.emulator + [self.args.exe] + [str(a) for a in args], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=240)
        self.out = run.stdout
        found = [Get(m.groups()) for m in RESULT.finditer(run.stdout)]
        check(run.returncode == 0 and len(found) == gets,
              "tallowin_test exited %d with %r (stderr %r)" % (run.returncode, run.stdout, run.stderr[-400:]))
        return found

    def expect(self, get, result, code, what):
        check((get.result, get.code) == (result, code),
              "%s: result %d code %d, expected %d and %d" % (what, get.result, get.code, result, code))

    def no_file(self, name):
        check(not (self.dir / name).exists(), "%s was left behind" % name)

    def file_is(self, name, data):
        got = (self.dir / name).read_bytes() if (self.dir / name).exists() else None
        check(got == data, "%s: %s bytes, expected %d" % (name, None if got is None else len(got), len(data)))


ANON = ["anonymous", "guest@tarnwell.test"]


def vsftpd_tree():
    state, port = server_state("TARNWELL_SERVER_TALLOWIN_VSFTPD")
    tree = state / "root" / "tallowin"
    tree.mkdir(parents=True, exist_ok=True)
    files = {"bytes.bin": bytes(range(256)) * 4096, "text.txt": b"one\ntwo\n\nthree\n"}
    for name, data in files.items():
        path = tree / name
        if not path.exists() or path.read_bytes() != data:
            path.write_bytes(data)
        path.chmod(0o644)
    return state, port, files


@case("vsftpd")
def gets_and_failures(ctx):
    state, port, files = vsftpd_tree()
    # The program's own lookup first: the library's lookups go through a window of its own.
    gets = ctx.run("--lookup", "ftp.tarnwell.test",
                   "127.0.0.1", *ANON, ctx.local("bytes.bin"), "tallowin/bytes.bin", "w", 3,
                   "ftp.tarnwell.test", *ANON, ctx.local("text.txt"), "/tallowin/text.txt", "w", 1,
                   "127.0.0.1(9999)", *ANON, ctx.local("again.bin"), "tallowin/bytes.bin", "w", 3,
                   "127.0.0.1", *ANON, ctx.local("missing.bin"), "tallowin/missing.bin", "w", 3,
                   "127.0.0.1", *ANON, ctx.local("nodir/x.bin"), "tallowin/bytes.bin", "w", 3,
                   "nowhere.tarnwell.test", *ANON, ctx.local("nowhere.bin"), "tallowin/bytes.bin", "w", 3,
                   port=port, gets=6)
    check(b"lookup ftp.tarnwell.test found" in ctx.out, "the program's own lookup: %r" % ctx.out)
    ctx.expect(gets[0], 0, 0, "binary")
    ctx.file_is("bytes.bin", files["bytes.bin"])
    ctx.expect(gets[1], 0, 0, "ASCII")
    ctx.file_is("text.txt", b"one\r\ntwo\r\n\r\nthree\r\n")
    ctx.expect(gets[2], 0, 0, "a host with a port")
    ctx.file_is("again.bin", files["bytes.bin"])
    ctx.expect(gets[3], -1, 10, "550")
    ctx.no_file("missing.bin")
    ctx.expect(gets[4], -1, 7, "no local directory")
    ctx.no_file("nodir")
    ctx.expect(gets[5], -1, 2, "an unknown name")
    ctx.no_file("nowhere.bin")


@case("vsftpd")
def closed_port(ctx):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    (get,) = ctx.run("127.0.0.1", *ANON, ctx.local("x.bin"), "tallowin/bytes.bin", "w", 3, port=port)
    ctx.expect(get, -1, 4, "a closed port")
    ctx.no_file("x.bin")


@case("vsftpd")
def ticks_during_a_long_get(ctx):
    state, port, _ = vsftpd_tree()
    big = state / "root" / "tallowin" / "big.bin"
    if not big.exists() or big.stat().st_size != 20 << 20:
        big.write_bytes(pattern(20 << 20))
        big.chmod(0o644)
    (get,) = ctx.run("127.0.0.1", *ANON, ctx.local("big.bin"), "tallowin/big.bin", "w", 3, port=port)
    ctx.expect(get, 0, 0, "20 MB")
    check((ctx.dir / "big.bin").stat().st_size == 20 << 20, "the file is not whole")
    # The timer's messages come through while the get runs, however fast the data comes
    # (a get that never waits dispatches them itself).
    check(get.ticks >= (1 if get.ms >= 150 else 0) and get.ticks >= get.ms // 250,
          "%d ticks in %d ms" % (get.ticks, get.ms))


@case("throttled")
def abort_from_the_timer(ctx):
    state, port = server_state("TARNWELL_SERVER_TALLOWIN_THROTTLED")
    slow = state / "root" / "slow.bin"
    slow.write_bytes(pattern(30 * 65536))  # 30 s at the server's rate
    log_start = (state / "server.log").stat().st_size
    (get,) = ctx.run("--abort-after", 1500, "127.0.0.1", "tarnwell", "tarnwell-test", ctx.local("slow.bin"),
                     "slow.bin", "w", 3, port=port)
    ctx.expect(get, -1, 6, "Abort")
    check(get.ms < 10000, "the get ended %d ms after it began" % get.ms)
    ctx.no_file("slow.bin")
    log = b""
    for _ in range(50):  # the server sees the data connection end a little later
        log = (state / "server.log").read_bytes()[log_start:]
        if b"completed=0" in log:
            break
        time.sleep(0.1)
    check(re.search(rb"RETR \S*slow\.bin completed=0", log), "the server logged no aborted transfer:\n%s" % log.decode())


@case("throttled")
def anonymous_refused(ctx):
    _, port = server_state("TARNWELL_SERVER_TALLOWIN_THROTTLED")
    (get,) = ctx.run("127.0.0.1", *ANON, ctx.local("x.bin"), "slow.bin", "w", 3, port=port)
    ctx.expect(get, -1, 5, "anonymous")
    ctx.no_file("x.bin")


LOGIN = """expect USER anonymous
reply 331 Password please
expect PASS guest@tarnwell.test
reply 230 Logged in
expect TYPE I
reply 200 Type set to I
expect PASV
"""
LOGIN_WITHOUT_CR = """expect USER anonymous
send 331 Password please\\n
expect PASS guest@tarnwell.test
send 230-Logged in\\n230 as you\\n
expect TYPE I
send 200 Type set to I\\n
expect PASV
"""
DATA = """pasv 127, 0, 0, 1
data-accept
expect RETR /pub/f.bin
reply 150 Here it comes
"""
GOOD_END = """data-send-size 5000
data-close
reply 226 Done
expect QUIT
reply 221 Bye
"""
GOOD = "send 220 ready\\r\\n\n" + LOGIN + DATA + GOOD_END


def scripted(ctx, script, *options, timeout=None, gets=1, remote="/pub/f.bin"):
    """One run against the scripted server; its gets, and the server's log."""
    server = ScriptedFtpServer(script, timeout=15)
    port = server.start()
    found = ctx.run(*options, *sum([["127.0.0.1", *ANON, ctx.local("f%d.bin" % i), remote, "w", 3]
                                    for i in range(gets)], []), port=port, timeout=timeout, gets=gets)
    ok, log = server.finish(20)
    check(ok, "the scripted server:\n" + "\n".join(log))
    return found


SCRIPTED = [
    # name, script, expected code, options
    ("greeting 421", "reply 421 Too busy\nexpect-eof\n", 3, ()),
    ("multi-line greeting, odd PASV spacing",
     "send 220-Welcome\\r\\n220-to the test\\r\\n 220 is not the end\\r\\n220 ready\\r\\n\n" + LOGIN + DATA + GOOD_END, 0, ()),
    ("replies without CR and a 1 MB reply line", "send 220 " + "x" * (1 << 20) + "\\n\n" + LOGIN_WITHOUT_CR + DATA + GOOD_END,
     0, ()),
    ("five PASV numbers", "send 220 ready\\r\\n\n" + LOGIN + "reply 227 Entering Passive Mode (127,0,0,1,200)\nexpect-eof\n",
     9, ()),
    ("PASV numbers above 255",
     "send 220 ready\\r\\n\n" + LOGIN + "reply 227 Entering Passive Mode (127,0,0,1,300,1)\nexpect-eof\n", 9, ()),
    ("close mid-transfer", "send 220 ready\\r\\n\n" + LOGIN + DATA + "data-send-size 100000\nclose\n", 11, ()),
    ("silence", "send 220 ready\\r\\n\n" + LOGIN + "delay 4000\n", 12, ()),
    ("data without 226", "send 220 ready\\r\\n\n" + LOGIN + DATA + "data-send-size 1000\ndata-close\ndelay 4000\n", 12, ()),
    ("Abort twice", "send 220 ready\\r\\n\n" + LOGIN + DATA + "data-send-size 1000\ndelay 3000\ndata-send-size 1000\n",
     6, ("--abort-after", 500, "--abort-twice")),
]


@case("scripted")
def faults(ctx):
    for name, script, code, options in SCRIPTED:
        (ctx.dir / "f0.bin").unlink(missing_ok=True)
        # The 2 s time-out is what the waiting cases are about; a megabyte of reply can take
        # Wine longer than that between two reads on a loaded machine.
        (get,) = scripted(ctx, script, *options, timeout=10 if len(script) > 100000 else 2)
        ctx.expect(get, 0 if code == 0 else -1, code, name)
        if code == 0:
            ctx.file_is("f0.bin", pattern(5000))
        else:
            ctx.no_file("f0.bin")
        # The time-out ends every wait: a get that ignored it would wait for the script (or
        # for ever); the bound leaves room for a loaded machine.
        check(get.ms < 20000, "%s: the get took %d ms" % (name, get.ms))


@case("scripted")
def long_remote_path(ctx):
    path = "/" + "p" * 10000
    script = "send 220 ready\\r\\n\n" + LOGIN + "pasv 127,0,0,1\ndata-accept\nexpect RETR %s\nreply 550 No such file\nexpect-eof\n" % path
    (get,) = scripted(ctx, script, remote=path)
    ctx.expect(get, -1, 10, "a 10,000-character path")


@case("scripted")
def idle_calls_then_gets(ctx):
    # Abort, End and Release outside a get change nothing; a get after a failed one works.
    refused = LOGIN + DATA.replace("reply 150 Here it comes", "reply 550 Not here") + "expect-eof\naccept\n"
    gets = scripted(ctx, "send 220 ready\\r\\n\n" + refused + GOOD, "--idle", gets=2)
    check(b"idle abort=0 end=0 release=0 code=0" in ctx.out, "idle calls: %r" % ctx.out)
    ctx.expect(gets[0], -1, 10, "the refused get")
    ctx.no_file("f0.bin")
    ctx.expect(gets[1], 0, 0, "the next get")
    ctx.file_is("f1.bin", pattern(5000))


def bench(args, mb):
    """A vsftpd of its own (as root), one get of an MB file of random bytes."""
    state = Path(args.work) / "bench-server"
    server = [sys.executable, str(HERE.parents[1] / "harness" / "server.py")]
    config = HERE.parents[1] / "fixtures" / "platform" / "tallowin" / "vsftpd.conf"
    if subprocess.run(server + ["start", "--name", "bench", "--state", str(state), "--kind", "vsftpd",
                                "--config", str(config)]).returncode != 0:
        raise CaseFailed("vsftpd did not start")
    try:
        port = int(re.search(r"PORT=(\d+)", (state / "server.env").read_text()).group(1))
        data = os.urandom(mb << 20)
        (state / "root" / "bench.bin").write_bytes(data)
        (state / "root" / "bench.bin").chmod(0o644)
        ctx = Ctx(args, "bench")
        (get,) = ctx.run("127.0.0.1", *ANON, ctx.local("bench.bin"), "bench.bin", "w", 3, port=port)
        check(get.result == 0, "the get failed with %d" % get.code)
        seconds = max(get.ms, 1) / 1000.0
        print("get %d MB: %.1f MB/s (%.3f s); tallowin_test CPU %.2f s" % (mb, mb / seconds, seconds,
                                                                        get.cpu_ms / 1000.0))
        print("file arrived whole" if (ctx.dir / "bench.bin").read_bytes() == data else "FILES DIFFER")
    finally:
        subprocess.run(server + ["stop", "--state", str(state)])


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--exe", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--bench", type=int)
    ap.add_argument("rest", nargs=argparse.REMAINDER)
    args = ap.parse_args(argv)
    rest = args.rest[1:] if args.rest[:1] == ["--"] else args.rest
    if args.bench:
        args.emulator = rest
        try:
            bench(args, args.bench)
        except CaseFailed as e:
            print(e)
            return 1
        return 0
    # The emulator's words come first; the group and the cases are the last words.
    groups = [i for i, w in enumerate(rest) if w in CASES]
    if not groups:
        ap.error("no group among %s" % sorted(CASES))
    args.emulator = rest[:groups[0]]
    group, names = rest[groups[0]], rest[groups[0] + 1:]
    failed = 0
    for fn in CASES[group]:
        if names and fn.__name__ not in names:
            continue
        try:
            fn(Ctx(args, fn.__name__))
            print("ok   %s" % fn.__name__)
        except (CaseFailed, subprocess.TimeoutExpired) as e:
            failed += 1
            print("FAIL %s: %s" % (fn.__name__, e))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
