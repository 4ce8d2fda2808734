#!/usr/bin/env python3
"""Runs the ftp program as a person would, in groups of cases: the command line, the
scripted FTP server (ftp_script_server.py), pyftpdlib and vsftpd (server fixtures), and
a terminal under tmux. Each case runs ftp in a directory of its own and checks its
output, exit status and files.

Usage: ftp_cases.py --ftp PROGRAM --work DIR GROUP [CASE...]
Groups: cli, scripted, pyftpdlib, vsftpd, tmux. pyftpdlib and vsftpd read the server's
state directory from TARNWELL_SERVER_FTP_PYFTPDLIB / TARNWELL_SERVER_FTP_VSFTPD.
"""

import argparse
import difflib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
FIXTURES = HERE.parents[1] / "fixtures" / "dos" / "ftp"
sys.path.insert(0, str(HERE))
from ftp_script_server import ScriptedFtpServer  # noqa: E402

CASES = {}


def case(group):
    def register(fn):
        CASES.setdefault(group, []).append(fn)
        return fn
    return register


class CaseFailed(Exception):
    pass


def shown(data):
    if isinstance(data, bytes):
        data = data.decode("latin-1")
    return data


def check_equal(what, got, want):
    if got == want:
        return
    diff = "\n".join(difflib.unified_diff(shown(want).splitlines(), shown(got).splitlines(),
                                          "expected", "got", lineterm=""))
    raise CaseFailed("%s differs:\n%s\nrepr expected: %r\nrepr got:      %r" % (what, diff, want, got))


def check(condition, message):
    if not condition:
        raise CaseFailed(message)


class Result:
    def __init__(self, out, err, status, log):
        self.out, self.err, self.status, self.log = out, err, status, log

    def expect(self, out=None, err=b"", status=0, contains=(), absent=()):
        if out is not None:
            check_equal("stdout", self.out, out)
        if err is not None:
            check_equal("stderr", self.err, err)
        check(self.status == status, "exit status %r, expected %r\nstdout: %r\nstderr: %r"
              % (self.status, status, self.out, self.err))
        for text in contains:
            check(text in self.out, "stdout lacks %r:\n%s" % (text, shown(self.out)))
        for text in absent:
            check(text not in self.out, "stdout has %r:\n%s" % (text, shown(self.out)))
        return self


class Context:
    def __init__(self, ftp, work, name):
        self.ftp = ftp
        self.dir = work / name
        shutil.rmtree(self.dir, ignore_errors=True)
        self.dir.mkdir(parents=True)

    def etc(self, base="etc", **netrig):
        """An ETC directory: a fixture one, with NETRIG.INI keys replaced."""
        etc = self.dir / ("etc_" + base)
        if not etc.exists():
            shutil.copytree(FIXTURES / base, etc)
        if netrig:
            text = (FIXTURES / base / "NETRIG.INI").read_text()
            for key, value in netrig.items():
                text, n = re.subn(r"(?m)^%s=.*$" % key, "%s=%s\r" % (key, value), text)
                if not n:
                    text += "%s=%s\r\n" % (key, value)
            etc = self.dir / ("etc_" + "_".join("%s%s" % kv for kv in sorted(netrig.items())).replace('"', "q"))
            etc.mkdir(exist_ok=True)
            for f in (FIXTURES / base).iterdir():
                shutil.copy(f, etc / f.name)
            (etc / "NETRIG.INI").write_text(text)
        return etc

    def file(self, name, data):
        path = self.dir / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data if isinstance(data, bytes) else data.encode())
        return path

    def run(self, args, stdin=b"", cmds=None, etc=None, env=None, script=None, timeout=60, server_ok=True,
            during=None):
        """Runs ftp; {port} in args is the scripted server's port, {cmds} the command file."""
        if cmds is not None:
            self.file("cmds", cmds)
        server = None
        port = ""
        if script is not None:
            server = ScriptedFtpServer(script, self.dir)
            port = str(server.start())
        words = [a.replace("{port}", port).replace("{cmds}", str(self.dir / "cmds")) for a in args]
        environment = dict(os.environ)
        environment.pop("TCPHELP", None)
        environment["ETC"] = str(etc or self.etc())
        environment.update(env or {})
        proc = subprocess.Popen([self.ftp] + words, cwd=self.dir, env=environment, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if server:
            server.client_pid = proc.pid
        if during:
            during(proc)
        try:
            out, err = proc.communicate(stdin if isinstance(stdin, bytes) else stdin.encode(), timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            out, err = proc.communicate()
            raise CaseFailed("ftp did not end\nstdout: %r\nstderr: %r" % (out[-2000:], err[-2000:]))
        log = []
        if server:
            ok, log = server.finish()
            if server_ok and not ok:
                raise CaseFailed("the scripted server failed:\n%s\nstdout: %r\nstderr: %r"
                                 % ("\n".join(log), out, err))
        return Result(out, err, proc.returncode, log)


def detailed_help():
    return (FIXTURES / "golden" / "detailed_help.out").read_bytes()


# ---------------------------------------------------------------- the command line

@case("cli")
def help_screens(ctx):
    ctx.run(["-?"]).expect(out=detailed_help(), status=1)
    # -?? shows FTP.LST from ETC\..\HELP after the banner; without it, the built-in help.
    etc = ctx.dir / "suite" / "etc"
    shutil.copytree(FIXTURES / "etc", etc)
    shutil.copytree(FIXTURES / "HELP", ctx.dir / "suite" / "HELP")
    listed = b"\nFTP Version 3.0 - ORV Tarnwell Version 3.0 for Windows\n\n" + (FIXTURES / "HELP" / "FTP.LST").read_bytes()
    ctx.run(["-??"], etc=etc).expect(out=listed, status=1)
    (ctx.dir / "nohelp").mkdir()
    ctx.run(["-??"], etc=etc, env={"TCPHELP": str(ctx.dir / "nohelp")}).expect(out=detailed_help(), status=1)


@case("cli")
def bad_options_and_arguments(ctx):
    usage = (b"USAGE: ftp -? | -?? | [-a] [-b] [-f <file>] [-h]\n"
             b"          [-i] [-o] [-p] [-q] [<host>] [<port>]\n")
    ctx.run(["-x"]).expect(out=b'ERROR:  Invalid option "x"\n\n' + usage +
                           b"\n        (For more help, enter FTP -?)\n", status=1)
    ctx.run(["-vi"]).expect(out=b'ERROR:  Invalid option "i"\n\n' + usage +
                            b"\n        (For more help, enter FTP -?)\n", status=1)
    ctx.run(["h1", "h2"]).expect(out=b"Error: too many hosts.\n", status=1)
    ctx.run(["-f"]).expect(out=b"Error: no command file after -f option.\n", status=1)
    ctx.run(["-f", "missing.cmd"]).expect(out=b"Error:  Unable to open command file:missing.cmd\n", status=1)
    ctx.file("one.cmd", "quit\n")
    nine = []
    for _ in range(9):
        nine += ["-f", "one.cmd"]
    ctx.run(nine).expect(out=b"Cannot take any more command files.  8 is the limit of nested command files.\n",
                         status=1)
    ctx.run(["-ff", "one.cmd", "one.cmd"]).expect(out=b"", status=0)


@case("cli")
def start_up_failures(ctx):
    ctx.run([], env={"TARNWELL_VELDAR_OFF": "1"}).expect(
        out=b"", err=b"ERROR:  VELDAR is probably not running.\n"
                     b"        Please verify that you have started Kelstack.\n", status=1)
    ctx.run([], etc=ctx.etc("etc-noftp")).expect(out=b"", err=b"ftp: ftp/tcp: unknown service\n", status=1)


@case("cli")
def end_of_input_quits(ctx):
    ctx.run([]).expect(out=b"\nftp> ", status=0)
    # A line that ends the input without its line feed still runs.
    ctx.run([], stdin=b"hel").expect(contains=[b"Commands may be abbreviated."], status=0)


@case("cli")
def input_it_survives(ctx):
    stdin = (b'get "unbalanced\n' + b"x" * 300 + b"\n" + b"hel\0p zz\n" + b'help "zz\n' + b"\n" * 3 +
             b"open\n\nopen 127.0.0.1 0\nopen 127.0.0.1 99999\nopen 127.0.0.1 abc\nopen a b c\n"
             b"open no.such.host\nopen 127.0.0.1 1\n" + b"status\n")
    r = ctx.run([], stdin=stdin)
    r.expect(err=b"ftp: connect: Connection refused\n", contains=[
        b"\nftp> Not connected to another machine.\n",
        b"\nftp> Line too long, ignored.\n",
        b"\nftp> Commands may be abbreviated.",
        b"?Invalid help command zz\n",
        b"\nftp> \nhostname: ",
        b"127.0.0.1: bad port number-- 0\n",
        b"127.0.0.1: bad port number-- 99999\n",
        b"127.0.0.1: bad port number-- abc\n",
        b"usage: open host-name [port]\n",
        b"Could not start ftp session with no.such.host: could not get address for host\n",
        b"Trying to connect to 127.0.0.1....\n",
        b"status: not available in this version.\n",
    ])


@case("cli")
def options_with_a_command_file(ctx):
    # -vf takes the next word as the command file: the host after it is opened first and
    # the file then logs in and quits.
    script = """
reply 220 scripted ready
expect USER anonymous
reply 331 Guest login ok, send your e-mail address as password.
expect PASS guest@
reply 230 Guest login ok.
expect TYPE A
reply 200 Type set to A.
expect QUIT
reply 221 Goodbye.
expect-eof
"""
    r = ctx.run(["-vf", "{cmds}", "127.0.0.1", "{port}"], cmds="user anonymous\npassword guest@\nquit\n",
                script=script)
    r.expect(out=b"Trying to connect to 127.0.0.1....\n220 scripted ready\r\n"
                 b"331 Guest login ok, send your e-mail address as password.\r\n230 Guest login ok.\r\n"
                 b"Setting default ASCII transfer mode\n221 Goodbye.\r\n")
    # Names through the hosts file; a tenex start type says BINARY and is sent as L 8.
    script = script.replace("expect TYPE A", "expect TYPE L 8")
    ctx.run(["-f", "{cmds}", "-v", "ftphost", "{port}"], cmds="user anonymous\npassword guest@\nquit\n",
            script=script, etc=ctx.etc(mode="tenex")).expect(
        contains=[b"Trying to connect to ftphost.test....\n", b"Setting default BINARY transfer mode\n"])


# ---------------------------------------------------------------- the scripted server

LOGIN = """
reply 220 scripted ready
expect USER u
reply 331 Password required.
expect PASS p
reply 230 Logged in.
expect TYPE A
reply 200 Type set to A.
"""
LOGIN_CMDS = "user u\npassword p\n"
QUIT = """
expect QUIT
reply 221 Goodbye.
expect-eof
"""


def active_retr(name, data_command="data-send-size 3000", port_reply="200 PORT ok."):
    return """
expect-prefix PORT
reply %s
expect RETR %s
reply 150 Opening data connection.
data-connect
%s
data-close
reply 226 Transfer complete.
""" % (port_reply, name, data_command)


@case("scripted")
def greetings(ctx):
    # 421 closes the new connection; 120 connects without logging in.
    ctx.run(["-v", "127.0.0.1", "{port}"], stdin="get x\n", script="reply 421 Service not available.\nexpect-eof\n").expect(
        out=b"Trying to connect to 127.0.0.1....\n421 Service not available.\r\n"
            b"\nftp> Not connected to another machine.\n\nftp> ")
    ctx.run(["127.0.0.1", "{port}"], stdin="close\nclose\n",
            script="reply 120 Ready in 1 minute.\nexpect QUIT\nreply 221 Bye.\nexpect-eof\n").expect(
        out=b"Trying to connect to 127.0.0.1....\n\nftp> \nftp> Not connected to another machine.\n\nftp> ")


@case("scripted")
def close_mid_reply(ctx):
    script = "reply 220 ready\nexpect USER u\nsend 331-partial\\r\\n331\nclose\n"
    r = ctx.run(["-f", "{cmds}", "127.0.0.1", "{port}"], cmds="user u\nget x\n", script=script)
    r.expect(out=b"Trying to connect to 127.0.0.1....\n\nConnection with server unexpectedly terminated\n"
                 b"Login failed.\nNot connected to another machine.\n\nftp> ")


@case("scripted")
def replies_it_survives(ctx):
    many = "".join(" line %d\\r\\n" % i for i in range(200))
    script = ("send 220-welcome\\r\\n" + many + "220 ready\\r\\n\n"
              "expect USER u\nsend 331 " + "x" * 5000 + "\\n\n"
              "expect PASS p\nsend 230 in\\0with a NUL\\r\\n\n"
              "expect TYPE A\nreply 200 ok\n"
              "expect TYPE I\nreply 99 two digits\n"
              "expect QUIT\nreply 221 bye\nexpect-eof\n")
    r = ctx.run(["-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "binary\ntype\nquit\n", script=script)
    r.expect(out=b"Trying to connect to 127.0.0.1....\nftp protocol error\n"
                 b"Using ascii mode to transfer files.\n")


@case("scripted")
def port_fallback(ctx):
    # 500 to the first PORT: the same transfer again without PORT, the server
    # connecting to the control port; from then on PORT always, and a 500 just fails.
    script = (LOGIN + """
expect-prefix PORT
reply 500 PORT not understood.
expect RETR a
reply 150 Opening data connection.
data-connect-control
data-send AAA
data-close
reply 226 Transfer complete.
""" + active_retr("b", "data-send BBB") + """
expect-prefix PORT
reply 500 PORT not understood.
""" + QUIT)
    ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "get a\nget b\nget c\nquit\n",
            script=script).expect(out=b"Trying to connect to 127.0.0.1....\nReceived 3 bytes\r\nReceived 3 bytes\r\n")
    check((ctx.dir / "a").read_bytes() == b"AAA" and (ctx.dir / "b").read_bytes() == b"BBB", "a and b arrive")
    check(not (ctx.dir / "c").exists(), "c was not made")


ABORT = """
expect-prefix PORT
reply 200 PORT ok.
expect RETR big
reply 150 Opening data connection.
data-connect
data-send-size 20000
delay 300
interrupt
delay 300
data-send-size 20000
expect-urgent \\xff\\xf4\\xff\\xf2
expect ABOR
data-close
"""


@case("scripted")
def abort_sequence(ctx):
    # Ctrl-C mid-transfer: IAC IP IAC DM as urgent data, then ABOR; the partial file goes.
    script = LOGIN + ABORT + "reply 426 Transfer aborted.\nreply 226 ABOR successful.\n" + active_retr("small", "data-send ok") + QUIT
    r = ctx.run(["-v", "-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "get big\nget small\nquit\n",
                script=script)
    r.expect(contains=[b"426 Transfer aborted.\r\n226 ABOR successful.\r\n"])
    check(not (ctx.dir / "big").exists(), "the partial file is gone")
    check((ctx.dir / "small").read_bytes() == b"ok", "the next get works")
    # 552 to ABOR: the data connection is closed and two more replies are read.
    script = (LOGIN + ABORT + "reply 552 Transfer aborted, data lost.\nreply 426 Closed.\nreply 226 ABOR ok.\n" +
              active_retr("small", "data-send ok") + QUIT)
    ctx.file("big", "old contents")
    r = ctx.run(["-v", "-p", "-o", "-f", "{cmds}", "127.0.0.1", "{port}"],
                cmds=LOGIN_CMDS + "get big\nget small\nquit\n", script=script)
    r.expect(contains=[b"552 Transfer aborted, data lost.\r\n426 Closed.\r\n226 ABOR ok.\r\n"])
    check(not (ctx.dir / "big").exists(), "the partial file is gone")


@case("scripted")
def aborted_getappend_keeps_the_old_file(ctx):
    script = LOGIN + ABORT.replace("RETR big", "RETR log") + "reply 426 Aborted.\nreply 226 ABOR ok.\n" + QUIT
    ctx.file("log", b"kept\x1a\x1a")
    ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "getappend log\nquit\n", script=script)
    check_equal("log", (ctx.dir / "log").read_bytes(), b"kept\x1a\x1a")
    # Aborted output to a device leaves the device alone.
    script = LOGIN + ABORT.replace("RETR big", "RETR big") + "reply 426 Aborted.\nreply 226 ABOR ok.\n" + QUIT
    ctx.run(["-p", "-o", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "get big /dev/null\nquit\n",
            script=script)
    check(os.path.exists("/dev/null"), "/dev/null is still there")


@case("scripted")
def data_connections_only_from_the_peer(ctx):
    # Active: a connection from another address is closed and the wait goes on; once
    # the server's own is in, the listener is gone.
    script = LOGIN + """
expect-prefix PORT
reply 200 PORT ok.
expect RETR a
reply 150 Opening data connection.
data-connect-from 127.0.0.2
data-connect
data-send from the peer
data-close
reply 226 Transfer complete.
expect QUIT
data-refused
reply 221 Goodbye.
expect-eof
"""
    ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "get a\nquit\n", script=script)
    check_equal("a", (ctx.dir / "a").read_bytes(), b"from the peer")
    # Passive: the 227 names another host; the data still comes from the peer.
    script = LOGIN + """
expect PASV
pasv 10,9,8,7
expect RETR b
data-accept
reply 150 Opening data connection.
data-send passive
data-close
reply 226 Transfer complete.
""" + QUIT
    r = ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "get b\nquit\n", script=script,
                etc=ctx.etc(pasv=1))
    r.expect(contains=[b"227 Entering Passive Mode (10,9,8,7,"])
    check_equal("b", (ctx.dir / "b").read_bytes(), b"passive")


@case("scripted")
def pasv_replies_it_refuses(ctx):
    replies = ["227 Entering Passive Mode (127,0,0,1,4,1,7).", "227 Entering Passive Mode.",
               "227 Entering Passive Mode (999,0,0,1,4,1).", "227 " + "(" * 300, "500 PASV not understood."]
    script = LOGIN + "".join("expect PASV\nreply %s\n" % r for r in replies) + QUIT
    r = ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "get a\n" * len(replies) + "quit\n",
                script=script, etc=ctx.etc(pasv=1))
    check(r.out.count(b"Error: incorrect response to PASV command from server\n") == len(replies), r.out)
    check(not (ctx.dir / "a").exists(), "nothing was received")


@case("scripted")
def getappend_repair_and_plain_files(ctx):
    script = LOGIN + """
expect-prefix PORT
reply 200 PORT ok.
expect RETR tail
reply 150 Opening data connection.
data-connect
data-send XYZ
data-close
reply 226 Transfer complete.
""" + QUIT
    ctx.file("tail", b"abc\x1a\x1a")
    (ctx.dir / "folder").mkdir()
    r = ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "getappend tail\nput folder\nquit\n",
                script=script)
    r.expect(out=b"Trying to connect to 127.0.0.1....\nReceived 3 bytes\r\nfolder: not a plain file.\n")
    check_equal("tail", (ctx.dir / "tail").read_bytes(), b"abc\r\rXYZ")


@case("scripted")
def local_failure_lets_the_server_answer(ctx):
    # The data connection is closed before the reply is read: a server still sending
    # 16 MiB gets to its reply, and the next command is answered.
    script = LOGIN + active_retr("big", "data-send-size 16777216", ).replace(
        "reply 226 Transfer complete.", "reply 426 Connection closed; transfer aborted.") + """
expect TYPE I
reply 200 Type set to I.
""" + QUIT
    r = ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "get big nodir/out\nbinary\ntype\nquit\n",
                script=script)
    r.expect(out=b"Trying to connect to 127.0.0.1....\nlocal: nodir/out: No such file or directory\n"
                 b"Using binary mode to transfer files.\n")


@case("scripted")
def ascii_send_keeps_inner_ctrl_z(ctx):
    data = bytearray(b"a" * 10000)
    data[8191] = 0x1A
    data[-1] = 0x1A
    ctx.file("text.txt", bytes(data))
    ctx.file("want", bytes(data[:-1]))
    script = LOGIN + """
expect-prefix PORT
reply 200 PORT ok.
expect STOR text.txt
reply 150 Ok to send data.
data-connect
data-expect-file want
data-close
reply 226 Transfer complete.
""" + QUIT
    ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "put text.txt\nquit\n", script=script)


@case("scripted")
def mget_names_stay_here(ctx):
    names = ["../x", "/etc/passwd", "a\\\\b", "L" * 500, "fine.txt", ".."]
    listing = "".join(n + "\\r\\n" for n in names)
    script = LOGIN + """
expect-prefix PORT
reply 200 PORT ok.
expect NLST *
reply 150 Here comes the list.
data-connect
data-send %s
data-close
reply 226 Directory send OK.
""" % listing
    # A failing name ends the mget: ".." comes last.
    for remote in ["../x", "/etc/passwd", "a\\\\b", "fine.txt", ".."]:
        script += active_retr(remote, "data-send " + remote.replace("/", "_"))
    script += QUIT
    r = ctx.run(["-p", "-o", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "mget *\nquit\n",
                script=script)
    r.expect(contains=[b"local: .: Is a directory\nMget aborted\n"])
    check_equal("x", (ctx.dir / "x").read_bytes(), b".._x")
    check_equal("passwd", (ctx.dir / "passwd").read_bytes(), b"_etc_passwd")
    check_equal("b", (ctx.dir / "b").read_bytes(), b"a\\b")
    check_equal("fine.txt", (ctx.dir / "fine.txt").read_bytes(), b"fine.txt")
    check(not any(n.startswith("F_") for n in os.listdir(ctx.dir)), "the list file is gone")


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--ftp", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("group")
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args(argv)
    args.ftp = str(Path(args.ftp).resolve())
    work = Path(args.work).resolve() / args.group
    work.mkdir(parents=True, exist_ok=True)
    failed = 0
    ran = 0
    for fn in CASES.get(args.group, []):
        if args.cases and fn.__name__ not in args.cases:
            continue
        ran += 1
        started = time.monotonic()
        try:
            fn(Context(args.ftp, work, fn.__name__))
            print("PASS %s (%.1f s)" % (fn.__name__, time.monotonic() - started))
        except CaseFailed as e:
            failed += 1
            print("FAIL %s: %s" % (fn.__name__, e))
        sys.stdout.flush()
    if ran == 0:
        print("no cases ran")
        return 2
    print("%d passed, %d failed" % (ran - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
