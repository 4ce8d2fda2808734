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
import calendar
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
sys.path.insert(0, str(HERE.parents[1] / "support"))
from ftp_script_server import ScriptedFtpServer  # noqa: E402
from cases import Cases, CaseFailed, check  # noqa: E402

CASES = Cases()
case = CASES.case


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
        self.pasv = False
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
        b"\nftp> Not connected.\n\nFlags:\n",
    ])


@case("cli")
def status_not_connected(ctx):
    ctx.run([], stdin="status\n").expect(out=(FIXTURES / "golden" / "status_not_connected.out").read_bytes())


@case("cli")
def take_nests_command_files(ctx):
    # The innermost file is read first; the outer one goes on after it.
    ctx.file("outer.cmd", "debug 1\ntake inner.cmd\ndebug 3\n")
    ctx.file("inner.cmd", "debug 2\n")
    ctx.run(["-f", "outer.cmd"]).expect(
        out=b"Debugging on (debug=1).\nDebugging on (debug=2).\nDebugging on (debug=3).\n\nftp> ")
    # A file that takes itself: eight deep, the ninth refused, then each level's rest.
    ctx.file("self.cmd", "take self.cmd\ndebug 5\n")
    ctx.run([], stdin="take self.cmd\n").expect(
        out=b"\nftp> Cannot take any more command files.  8 is the limit of nested command files.\n" +
            b"Debugging on (debug=5).\n" * 8 + b"\nftp> ")
    # Missing files and directories are refused; an empty answer takes nothing.
    (ctx.dir / "folder").mkdir()
    ctx.run([], stdin="take missing.cmd\ntake folder\ntake\n\ntake\nouter.cmd\n").expect(
        out=b"\nftp> Could not open command file missing.cmd.\n"
            b"\nftp> Could not open command file folder.\n"
            b"\nftp> \ncommand file to take:  "
            b"\nftp> \ncommand file to take:  "
            b"Debugging on (debug=1).\nDebugging on (debug=2).\nDebugging on (debug=3).\n\nftp> ")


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


@case("cli")
def shell_escape_and_lcd(ctx):
    # The words go to /bin/sh joined by blanks, the first one's case kept; "!" alone
    # runs $SHELL. lcd moves the directory that shell commands then run in.
    shell = ctx.file("shell.sh", "#!/bin/sh\necho in the secondary shell\nexit 0\n")
    shell.chmod(0o755)
    (ctx.dir / "Sub Dir").mkdir()
    ctx.file("Sub Dir/Hello.sh", "#!/bin/sh\necho hello from $0\n").chmod(0o755)
    ctx.file("cmds", "!echo " + "x" * 244 + "\n")
    stdin = "!echo hi\n! echo a   b\n!\nlcd \"sub DIR\"\n!./Hello.sh\n!pwd\ntake ../cmds\n"
    here = str(ctx.dir / "Sub Dir").encode()
    ctx.run([], stdin=stdin, env={"SHELL": str(shell)}).expect(
        out=b"\nftp> hi\n"
            b"\nftp> a b\n"
            b"\nftp> Entering secondary command processor.\nUse the EXIT command to return to ftp.\n"
            b"in the secondary shell\n"
            b"\nftp> " + here + b"\n"
            b"\nftp> hello from ./Hello.sh\n"
            b"\nftp> " + here + b"\n"
            b"\nftp> " + b"x" * 244 + b"\n\nftp> ")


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
    # The listener shares the control connection's local port; Linux refuses that while
    # another program's connection happens to use the same port number without
    # SO_REUSEADDR, which busy test runs meet now and then. Only that is tried again.
    for attempt in range(3):
        try:
            result = ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", "{port}"],
                             cmds=LOGIN_CMDS + "get a\nget b\nget c\nquit\n", script=script)
            break
        except CaseFailed as e:
            if attempt == 2 or "bind: Address already in use" not in str(e):
                raise
    result.expect(out=b"Trying to connect to 127.0.0.1....\nReceived 3 bytes\r\nReceived 3 bytes\r\n")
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
    # Ctrl-C mid-transfer: IAC IP IAC DM as urgent data, then ABOR; the partial file goes,
    # and a file the get would have replaced stays as it was.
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
    check_equal("big", (ctx.dir / "big").read_bytes(), b"old contents")
    no_temporary_files(ctx)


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
def early_data_close(ctx):
    # The server ends the data connection early and says so: nothing is stored, the
    # reply and the failure are shown, the next command is answered, and the command
    # file's run ends with status 1.
    script = LOGIN + active_retr("cut", "data-send partial").replace(
        "reply 226 Transfer complete.", "reply 426 Connection closed; transfer aborted.") + QUIT
    r = ctx.run(["-v", "-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "get cut\nquit\n",
                script=script)
    r.expect(contains=[b"426 Connection closed; transfer aborted.\r\nTransfer of cut failed.\n", b"221 Goodbye."],
             status=1)
    check(not (ctx.dir / "cut").exists(), "nothing is stored")
    script = LOGIN + """
expect PASV
pasv
expect RETR none
data-accept
reply 150 Opening data connection.
data-close
reply 426 Connection closed.
""" + QUIT
    r = ctx.run(["-v", "-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "get none\nquit\n",
                etc=ctx.etc(pasv=1), script=script)
    r.expect(contains=[b"426 Connection closed.\r\nTransfer of none failed.\n", b"221 Goodbye."], status=1)
    check(not (ctx.dir / "none").exists(), "no empty file")
    no_temporary_files(ctx)


@case("scripted")
def too_long_names_are_refused(ctx):
    # A cut name could fetch or replace another file, and a cut command do another
    # thing: both are refused and nothing is sent.
    long = "n" * 80
    ctx.file("x", "x")
    cmds = LOGIN_CMDS + "get %s\nget a %s\nput x %s\nuser %s\nget %s\nquit\n" % (long, long, long, "u" * 250, "n" * 79)
    script = LOGIN + active_retr("n" * 79, "data-send ok") + QUIT
    r = ctx.run(["-p", "-b", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=cmds, script=script)
    r.expect(out=b"Trying to connect to 127.0.0.1....\n" + (long.encode() + b": too long.\n") * 3 +
             b"USER: too long.\nLogin failed.\n")
    check_equal("the 79-character name", (ctx.dir / ("n" * 8)).read_bytes(), b"ok")


@case("scripted")
def questions_at_the_keyboard(ctx):
    script = (LOGIN + active_retr("a", "data-send one") + active_retr("a", "data-send two") + """
expect-prefix PORT
reply 200 PORT ok.
expect STOR z
reply 150 Ok to send data.
data-connect
data-expect two
data-close
reply 226 Transfer complete.
expect-prefix PORT
reply 200 PORT ok.
expect NLST a
reply 150 Here comes the list.
data-connect
data-send a\r\n
data-close
reply 226 Directory send OK.
""" + active_retr("a", "data-send three") + QUIT)
    stdin = "u\np\nget a\n\nget a\n\ny\nget a\n\nn\nput a\nz\nmget a\nother\nquit\n"
    r = ctx.run(["-b", "127.0.0.1", "{port}"], stdin=stdin, script=script)
    r.expect(out=b"Trying to connect to 127.0.0.1....\n\nuserid: \npassword: .\n"
                 b"\nftp> \nlocal-file[a]: "
                 b"\nftp> \nlocal-file[a]: \nlocal file [a] exists, overwrite (y/n/q)?  "
                 b"\nftp> \nlocal-file[a]: \nlocal file [a] exists, overwrite (y/n/q)?  "
                 b"\nftp> \nfile name on host[a]: "
                 b"\nftp> \nget file 'a' as 'a'(y/n/q/name)? "
                 b"\nftp> ")
    check_equal("a", (ctx.dir / "a").read_bytes(), b"two")
    check_equal("other", (ctx.dir / "other").read_bytes(), b"three")


@case("scripted")
def read_only_local_file(ctx):
    # A read-only file the user names is made writable and replaced.
    ctx.file("ro", "read-only")
    (ctx.dir / "ro").chmod(0o444)
    ctx.run(["-p", "-o", "-b", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "get a ro\nquit\n",
            script=LOGIN + active_retr("a", "data-send new") + QUIT)
    check_equal("ro", (ctx.dir / "ro").read_bytes(), b"new")
    check((ctx.dir / "ro").stat().st_mode & 0o200, "ro is writable now")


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


# ---------------------------------------------------------------- commands on the scripted server

SHOWN_LOGIN = (b"Trying to connect to 127.0.0.1....\n220 scripted ready\r\n331 Password required.\r\n"
               b"230 Logged in.\r\nSetting default ASCII transfer mode\n")
TRYING = b"Trying to connect to 127.0.0.1....\n"

# Command line, what it sends, the retry after a 500, and the message before the retry.
X_ROWS = [
    ("cd a", "CWD a", "XCWD a", "CWD command not recognized, trying XCWD\n"),
    ("cwd b", "CWD b", "XCWD b", "CWD command not recognized, trying XCWD\n"),
    ("cdup", "CDUP", "XCUP", "CDUP command not recognized, trying XCUP\n"),
    ("pwd", "PWD", "XPWD", "PWD command not recognized, trying XPWD\n"),
    ("md m", "MKD m", "XMKD m", "MKD command not recognized, trying XMKD\n"),
    ("mkdir n", "MKD n", "XMKD n", "MKD command not recognized, trying XMKD\n"),
    ("rd r", "RMD r", "XRMD r", "RMD command not recognized, trying XRMD\n"),
    ("rmdir s", "RMD s", "XRMD s", "RMD command not recognized, trying XRMD\n"),
]


@case("scripted")
def x_variant_fallback(ctx):
    # A 500 gets the X-variant with the same argument, a 550 nothing more. The message
    # shows with verbose, and for pwd always (pwd's replies show too).
    for verbose in (False, True):
        script, cmds = LOGIN, LOGIN_CMDS
        out = SHOWN_LOGIN if verbose else TRYING
        for line, sent, retry, message in X_ROWS:
            script += ("expect %s\nreply 500 '%s': command not understood.\nexpect %s\nreply 250 %s done.\n"
                       "expect %s\nreply 550 Permission denied.\n" % (sent, sent, retry, retry, sent))
            cmds += line + "\n" + line + "\n"
            if verbose or line == "pwd":
                out += ("500 '%s': command not understood.\r\n%s250 %s done.\r\n550 Permission denied.\r\n"
                        % (sent, message, retry)).encode()
        out += b"221 Goodbye.\r\n" if verbose else b""
        ctx.run(["-v" if verbose else "-q", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=cmds + "quit\n",
                script=script + QUIT).expect(out=out)


@case("scripted")
def questions_for_missing_arguments(ctx):
    # Each question once answered and once left empty, which sends nothing.
    script = LOGIN + """
expect CWD d1
reply 250 ok
expect MKD m1
reply 257 ok
expect RMD r1
reply 250 ok
expect DELE f1
reply 250 ok
expect RNFR e
reply 350 ok
expect RNTO f
reply 250 ok
expect ALLO 2000
reply 200 ok
""" + QUIT
    questions = (b"\ndirectory: \ndirectory name: \nremote directory: \nremote file: "
                 b"\nrename file from: \nrename file to: \nnumber of bytes:  ")
    cmds = LOGIN_CMDS + "cd\nmkdir\nrmdir\ndelete\nrename\nallocate\n" + "cd\nmkdir\nrmdir\ndelete\nrename\nrename x\nallocate\nquit\n"
    ctx.run(["-f", "{cmds}", "127.0.0.1", "{port}"], cmds=cmds, stdin="d1\nm1\nr1\nf1\ne\nf\n2000\n" + "\n   \n" * 4,
            script=script).expect(out=TRYING + questions * 2)


@case("scripted")
def rename_and_allocate(ctx):
    script = LOGIN + """
expect RNFR a
reply 350 Ready for RNTO.
expect RNTO b
reply 250 Renamed.
expect RNFR c
reply 550 No such file.
expect RNFR d
reply 250 Final, no RNTO.
expect ALLO 1000 R 5
reply 200 ALLO ok.
expect ALLO abc
reply 501 Bad number.
expect ALLO %s
reply 501 Bad number.
""" % ("9" * 40) + QUIT
    name = "r" * 100
    cmds = (LOGIN_CMDS + "rename a b\nrename c d\nrename d e\nrename a b c\nrename %s b\nrename a %s\nrename %s\n"
            % (name, name, "x" * 300) +
            'allocate 1000 5\nallocate abc\nallocate 12x\nallocate 10 5z\nallocate ""\nallocate %s\nquit\n' % ("9" * 40))
    ctx.run(["-f", "{cmds}", "127.0.0.1", "{port}"], cmds=cmds, script=script).expect(
        out=TRYING + b"usage: rename remote-file [local-file]\n" + (name.encode() + b": too long.\n") * 2 +
            b"Line too long, ignored.\n"
            b"Invalid value for number of bytes: 12x\nInvalid value for number of records: 5z\n"
            b"Invalid value for number of bytes: \n")


@case("scripted")
def raw_and_simple_commands(ctx):
    # quote and site join their words with single blanks and follow 1xx replies to the
    # final one; a line over 253 characters is not sent. hosthelp shows its reply
    # with verbose off; struct sends nothing.
    script = LOGIN + """
expect STAT x y
reply 150 Starting.
delay 100
reply 120 Still going.
delay 100
reply 211 Done.
expect SITE chmod 644 f
reply 200 SITE ok.
expect 
reply 500 Empty command.
expect HELP
send 214-The following commands are recognized:\\r\\n USER PASS\\r\\n214 Help OK.\\r\\n
expect HELP cwd
reply 214 Syntax: CWD dir
expect DELE x
reply 250 Deleted.
expect SYST
reply 215 UNIX Type: L8
expect NOOP
reply 200 NOOP ok.
""" + QUIT
    cmds = (LOGIN_CMDS + "quote STAT  x   y\nsite chmod 644 f\nquote\nsite %s\nverbose\nhosthelp\nhosthelp cwd\n"
            "delete x\nsystem\nnoop\nstruct file\nquit\n" % ("s" * 250))
    ctx.run(["-v", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=cmds, script=script).expect(
        out=SHOWN_LOGIN + b"150 Starting.\r\n120 Still going.\r\n211 Done.\r\n200 SITE ok.\r\n500 Empty command.\r\nSITE: too long.\n"
            b"Quiet mode on.\n214-The following commands are recognized:\r\n USER PASS\r\n214 Help OK.\r\n"
            b"214 Syntax: CWD dir\r\nWe only support file structure, sorry.\n")


def nlst(pattern, listing, command="NLST"):
    """An active listing whose data is LISTING (peer escapes)."""
    return """
expect-prefix PORT
reply 200 PORT ok.
expect %s
reply 150 Here comes the list.
data-connect
data-send %s
data-close
reply 226 Directory send OK.
""" % (command + (" " + pattern if pattern else ""), listing)


def deletes(*names):
    return "".join("expect DELE %s\nreply 250 Deleted.\n" % n for n in names)


@case("scripted")
def mdelete_deletes_what_is_listed(ctx):
    # Without prompting: every name; "not found" lines and 500-character lines are
    # skipped; a refused NLST or an empty list deletes nothing; two patterns, two NLSTs.
    script = (LOGIN + nlst("*.txt", "a.txt\\r\\nb.txt\\r\\n") + deletes("a.txt", "b.txt") +
              nlst("*", "c\\r\\nx: not found\\r\\n" + "L" * 500 + "\\r\\nd\\r\\n") + deletes("c", "d") +
              "expect-prefix PORT\nreply 200 PORT ok.\nexpect NLST gone\nreply 550 No files found.\n" +
              nlst("empty", "") + nlst("p1", "e\\r\\n") + nlst("p2", "f\\r\\n") + deletes("e", "f") + QUIT)
    ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", "{port}"], script=script,
            cmds=LOGIN_CMDS + "mdelete *.txt\nmdelete\nmdelete gone\nmdelete empty\nmdelete p1 p2\nquit\n").expect(
        out=TRYING + b"No remote files.\n")
    # With prompting: y deletes, q ends, anything else skips; the first letter counts.
    script = (LOGIN + nlst("*", "y1\\r\\nn1\\r\\nq1\\r\\nz1\\r\\n") + deletes("y1") +
              nlst("u*", "u1\\r\\nu2\\r\\nu3\\r\\nu4\\r\\n") + deletes("u1") + QUIT)
    names = (b"y1", b"n1", b"q1", b"u1", b"u2", b"u3", b"u4")
    ctx.run(["-f", "{cmds}", "127.0.0.1", "{port}"], script=script, stdin="y\nn\nq\nYes\n\nx\nnever\n",
            cmds=LOGIN_CMDS + "mdelete *\nmdelete u*\nquit\n").expect(
        out=TRYING + b"".join(b"\ndelete file '%s' (y/n/q)?   " % n for n in names))
    check(not any(n.startswith("F_") for n in os.listdir(ctx.dir)), "the list file is gone")


@case("scripted")
def listings_to_the_screen_and_to_files(ctx):
    script = (LOGIN + nlst(None, "-rw f1\\r\\n", "LIST") + nlst("sub", "n1\\r\\nn2\\r\\n") +
              nlst(".", "-rw f2\\r\\n", "LIST") + nlst(None, "n3\\r\\n") + nlst(None, "x\\r\\n", "LIST") + """
expect-prefix PORT
reply 200 PORT ok.
expect LIST .
reply 150 Here comes the list.
data-connect
data-send-size 1000
data-close
reply 226 Directory send OK.
""" + QUIT)
    cmds = LOGIN_CMDS + "dir\nls sub names.txt\nlist . long.txt\nLS\nhash\ndir\ndir a b c\ndir . nodir/out\ntype\nquit\n"
    # With hash on a listing shows no marks, only a new line at its end; a local file
    # that cannot be made is reported and ftp goes on.
    ctx.run(["-f", "{cmds}", "127.0.0.1", "{port}"], cmds=cmds, script=script).expect(
        out=TRYING + b"-rw f1\r\nn3\r\nHash mark printing on (1024 bytes/hash mark).\nx\r\n\n"
            b"usage: dir [remote-directory] [local-file]\nlocal: nodir/out: No such file or directory\n"
            b"Using ascii mode to transfer files.\n")
    check_equal("names.txt", (ctx.dir / "names.txt").read_bytes(), b"n1\r\nn2\r\n")
    check_equal("long.txt", (ctx.dir / "long.txt").read_bytes(), b"-rw f2\r\n")


@case("scripted")
def status_connected(ctx):
    script = LOGIN + "expect TYPE I\nreply 200 Type set to I.\n" + QUIT
    ctx.run(["-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "pasv\nhash\nautobin\nbinary\nstatus\nquit\n",
            script=script).expect(out=(FIXTURES / "golden" / "status_connected.out").read_bytes())


def no_temporary_files(ctx):
    left = [n for n in os.listdir(ctx.dir) if n.startswith("fn")]
    check(not left, "temporary files left: %r" % left)


@case("scripted")
def paged_listings(ctx):
    # show, dp and rcmd receive into a temporary file and page it; a refused show and
    # dp with three arguments show nothing; no temporary file stays.
    script = (LOGIN + nlst("f", "line one\\r\\nline two\\r\\n", "RETR") + nlst(None, "-rw f1\\r\\n", "LIST") +
              nlst("sub", "-rw f2\\r\\n", "LIST") + nlst("-l", "rcmd output\\r\\n", "RCMD ls") +
              "expect-prefix PORT\nreply 200 PORT ok.\nexpect RETR gone\nreply 550 No such file.\n" +
              "expect-prefix PORT\nreply 200 PORT ok.\nexpect RCMD\nreply 500 RCMD not understood.\n" + QUIT)
    cmds = LOGIN_CMDS + "show f\ndp\ndp sub kept.txt\nrcmd ls -l\nshow gone\nshow\nshow a b\ndp a b c\nrcmd\nquit\n"
    ctx.run(["-b", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=cmds, script=script, env={"PAGER": "cat"}).expect(
        out=TRYING + b"----- start of file -----\nline one\r\nline two\r\n----- end of file --------\n"
            b"-rw f1\r\n-rw f2\r\nrcmd output\r\n"
            b"usage: show [remote-file]\nusage: show [remote-file]\nusage: dp [remote-directory] [local-file]\n")
    check(not (ctx.dir / "kept.txt").exists(), "dp made its local-file argument")
    no_temporary_files(ctx)
    # Ctrl-C in the middle of each: the transfer is aborted and nothing is paged.
    script = (LOGIN + ABORT.replace("RETR big", "RETR big") + "reply 426 Aborted.\nreply 226 ABOR ok.\n" +
              ABORT.replace("RETR big", "LIST big") + "reply 426 Aborted.\nreply 226 ABOR ok.\n" +
              ABORT.replace("RETR big", "RCMD cat big") + "reply 426 Aborted.\nreply 226 ABOR ok.\n" + QUIT)
    r = ctx.run(["-b", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "show big\ndp big\nrcmd cat big\nquit\n",
                script=script, env={"PAGER": "cat"})
    r.expect(absent=[b"start of file", b"\x00\x01\x02"])
    no_temporary_files(ctx)


def keepdate_get(name, listing, syst="215 UNIX Type: L8"):
    """get NAME, then the SYST and one-line LIST of keep-date."""
    tail = nlst(name, listing, "LIST") if listing is not None else ""
    return active_retr(name, "data-send contents") + "expect SYST\nreply %s\n" % syst + tail


@case("scripted")
def keepdate_on_the_scripted_server(ctx):
    # A DOS server's listing by its columns, a UNIX one's behind a 300-character SYST
    # reply; NETRIG.INI turns it on. Under TZ=UTC the mtime is the listed time as UTC.
    dos_line = "README   TXT           1234".ljust(36) + "03-15-95 10:30\\r\\n"
    unix_line = "-rw-r--r--   1 owner    group        12 Feb 28  2001 b\\r\\n"
    script = (LOGIN + keepdate_get("a", dos_line, "215 MSDOS Type: L8") +
              keepdate_get("b", unix_line, "215 UNIX " + "v" * 300) + QUIT)
    ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + "get a\nget b\nquit\n", script=script,
            etc=ctx.etc(keepdate=1), env={"TZ": "UTC"}).expect(
        out=TRYING + b"Received 8 bytes\r\n" * 2)
    check((ctx.dir / "a").stat().st_mtime == calendar.timegm((1995, 3, 15, 10, 30, 0)), "a keeps 1995-03-15 10:30")
    check((ctx.dir / "b").stat().st_mtime == calendar.timegm((2001, 2, 28, 0, 0, 0)), "b keeps 2001-02-28")
    check((ctx.dir / "a").read_bytes() == b"contents", "a arrived")
    no_temporary_files(ctx)
    # Each way it fails keeps the file and says so; keep-date toggled off asks nothing.
    failing = [
        ("c", None, "215 Windows_NT", b"Warning: OS of remote server not supported for KEEPDATE\n"),
        ("d", None, "500 SYST not understood.", b"Warning: cannot determine OS of remote system\n"),
        ("e", "", "215 UNIX Type: L8", b""),
        ("f", "-rw-r--r--   1 owner    group        12 Mar 32 25:99 f\\r\\n", "215 UNIX", b""),
        ("g", "-rw-r--r--   1 owner    group        12 mar 15  2001 g\\r\\n", "215 UNIX", b""),
        ("h", "-rw-r--r--   1 owner    group        12 Mar 15  1970 h\\r\\n", "215 UNIX", b""),
        ("i", "-rw-r--r--   1 owner    group        12 Mar 15  2200 i\\r\\n", "215 UNIX", b""),
        ("j", "x" * 300 + "\\r\\n", "215 UNIX", b""),
        ("k", "short\\r\\n", "215 OS/2", b""),
    ]
    # m: the LIST is refused, so the listing file is empty.
    script = (LOGIN + "".join(keepdate_get(n, l, syst) for n, l, syst, _ in failing) +
              keepdate_get("m", None, "215 UNIX") + "expect-prefix PORT\nreply 200 PORT ok.\nexpect LIST m\n"
              "reply 550 No such file.\n" + active_retr("n", "data-send off") + QUIT)
    cmds = LOGIN_CMDS + "".join("get %s\n" % n for n, _, _, _ in failing) + "get m\ntoggle k\nget n\nquit\n"
    r = ctx.run(["-k", "-p", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=cmds, script=script, env={"TZ": "UTC"})
    lost = b"Date of remote file could not be preserved\n"
    r.expect(err=b"fgets: No data available\n" * 2,
             out=TRYING + b"".join(b"Received 8 bytes\r\n" + why + lost for _, _, _, why in failing) +
             b"Received 8 bytes\r\n" + lost + b"Keepdate mode off.\nReceived 3 bytes\r\n")
    for n, _, _, _ in failing:
        check((ctx.dir / n).read_bytes() == b"contents", n + " was kept")
    no_temporary_files(ctx)


# ---------------------------------------------------------------- servers that misbehave

OLD = b"the user's own bytes\r\n"
UNIX_LINE = "-rw-r--r--   1 owner    group        12 Feb 28  2001 x\\r\\n"
GAVE_UP_SILENT = b"\nNo answer from server for 120 seconds, connection closed\n"
GAVE_UP_ENDLESS = b"\nReply from server has no end, connection closed\n"
NOT_CONNECTED = b"Not connected to another machine.\n"


def cut_retr(name, sent=20000):
    """RETR NAME: SENT bytes of a file, the data connection closed, then 426."""
    return active_retr(name, "data-send-size %d" % sent).replace(
        "reply 226 Transfer complete.", "reply 426 Connection closed; transfer aborted.")


RESET_STOR = """
expect-prefix PORT
reply 200 PORT ok.
expect STOR up
reply 150 Ok to send data.
data-connect
data-read 1000
data-reset
reply 426 Connection reset; transfer aborted.
"""

BAD_NAMES = nlst("*", "cr\\rDELE victim\\r\\nnul\\0byte.txt\\r\\nlf\\nname\\r\\n-\\r\\nok\\r\\n") + \
    active_retr("-", "data-send dash") + active_retr("ok", "data-send ok")
SKIPPED = b"".join(b"Remote name with a line end or NUL skipped: %s\n" % n for n in (b"cr?DELE victim", b"nul?byte.txt",
                                                                                  b"lf?name"))
CUT_LIST = """
expect-prefix PORT
reply 200 PORT ok.
expect NLST *
reply 150 Here comes the list.
data-connect
data-send a\\r\\nb\\r\\npart
delay 100
data-reset
reply 426 Connection reset.
"""
DEVICE_NAMES = keepdate_get("KELPIX$", UNIX_LINE) + keepdate_get("socket$", UNIX_LINE)

# Replies that never end and waits that never end; the DOS clock runs 24 times fast,
# so that the 120 s of silence allowed last 5 s.
FAST_CLOCK = {"TARNWELL_DOS_CLOCK_SCALE": "24", "TZ": "UTC"}
ENDLESS = {
    "lines": "expect-prefix PORT\nsend 200-PORT ok\\r\\n\nsend-forever  and more\\r\\n\nexpect-eof\n",
    "line": "expect-prefix PORT\nsend 200 \nsend-forever xxxxxxxxxxxxxxxx\nexpect-eof\n",
    "no data connection": "expect-prefix PORT\nreply 200 PORT ok.\nexpect RETR f\nreply 150 Opening data connection.\n"
                          "expect-eof\n",
    "silent data": "expect-prefix PORT\nreply 200 PORT ok.\nexpect RETR f\nreply 150 Opening data connection.\n"
                   "data-connect\nclose\ndata-wait-close\n",
}

# Name, files before, script after the login, commands after the login, what ftp
# prints, its exit status, files after (None: absent).
HOSTILE = [
    ("a cut download keeps the old file", {"big": OLD}, cut_retr("big") + QUIT, "get big\nquit\n",
     b"Transfer of big failed.\n", 1, {"big": OLD}),
    ("mget goes on after a cut file", {}, nlst("*", "a\\r\\nb\\r\\n") + cut_retr("a") +
     active_retr("b", "data-send whole") + QUIT, "mget *\nquit\n", b"Transfer of a failed.\n", 1,
     {"a": None, "b": b"whole"}),
    ("a reset upload", {"up": bytes(range(256)) * 400}, RESET_STOR + QUIT, "put up\nquit\n",
     b"Transfer of up failed.\n", 1, {}),
    ("keep-date on device names", {}, DEVICE_NAMES + QUIT, "keepdate\nget KELPIX$\nget socket$\nquit\n",
     b"Keepdate mode on.\n", 0, {"KELPIX$": b"contents", "socket$": b"contents"}),
    ("names from the server", {}, BAD_NAMES + QUIT, "mget *\nquit\n", SKIPPED, 0, {"-": b"dash", "ok": b"ok"}),
    ("a listing cut by a reset", {}, CUT_LIST + "expect PWD\nreply 257 \"/x\" is current.\n" + QUIT,
     "mget *\npwd\nquit\n", b"Transfer of * failed.\n257 \"/x\" is current.\r\n", 1,
     {"a": None, "b": None, "part": None}),
] + [
    ("endless: " + kind, {"f": OLD}, script, "get f\nget f\nquit\n",
     (GAVE_UP_ENDLESS if kind.startswith("line") else
      GAVE_UP_SILENT + (b"Transfer of f failed.\n" if kind == "silent data" else b"")) + NOT_CONNECTED, 1,
     {"f": OLD}) for kind, script in ENDLESS.items()
] + [
    ("all of it in one session", {"big": OLD, "up": b"u" * 5000}, cut_retr("big") + RESET_STOR + DEVICE_NAMES +
     BAD_NAMES + ENDLESS["no data connection"], "get big\nput up\nkeepdate\nget KELPIX$\nget socket$\nkeepdate\n"
     "mget *\nget f\nquit\n",
     b"Transfer of big failed.\nTransfer of up failed.\nKeepdate mode on.\nKeepdate mode off.\n" + SKIPPED +
     GAVE_UP_SILENT, 1, {"big": OLD, "KELPIX$": b"contents", "socket$": b"contents", "-": b"dash", "ok": b"ok"}),
]


@case("scripted")
def hostile_servers(ctx):
    # Every case keeps the user's files, says what failed, leaves no temporary file,
    # ends within its bound, and a command file's run says with its status whether all
    # went well. A device's date (as root: /dev/null's) is never touched.
    null_before = os.stat("/dev/null").st_mtime_ns
    for name, before, script, cmds, out, status, after in HOSTILE:
        try:
            sub = Context(ctx.ftp, ctx.dir, re.sub(r"[^a-z0-9]+", "_", name))
            for f, data in before.items():
                sub.file(f, data)
            start = time.monotonic()
            # Only where a wait must run out: elsewhere a busy machine could make a
            # normal wait look endless.
            env = FAST_CLOCK if GAVE_UP_SILENT in out else {"TZ": "UTC"}
            r = sub.run(["-p", "-o", "-b", "-q", "-f", "{cmds}", "127.0.0.1", "{port}"], cmds=LOGIN_CMDS + cmds,
                        script=LOGIN + script, env=env)
            r.expect(out=TRYING + out, err=None, status=status)
            check(b"Sanitizer" not in r.err and b"runtime error" not in r.err, r.err.decode("latin-1"))
            check(time.monotonic() - start < 30, "took %.1f s" % (time.monotonic() - start))
            for f, data in after.items():
                path = sub.dir / f
                if data is None:
                    check(not path.exists(), f + " was made")
                else:
                    check_equal(f, path.read_bytes(), data)
            for f in ("KELPIX$", "socket$"):
                if after.get(f):
                    check((sub.dir / f).stat().st_mtime == calendar.timegm((2001, 2, 28, 0, 0, 0)), f + " keeps its date")
            check("DELE" not in "\n".join(r.log), "a name sent a command of its own")
            no_temporary_files(sub)
            check(not any(n.startswith("F_") for n in os.listdir(sub.dir)), "the list file is left")
        except CaseFailed as e:
            raise CaseFailed("%s: %s" % (name, e))
    if os.geteuid() == 0:
        check(os.stat("/dev/null").st_mtime_ns == null_before, "the date of /dev/null changed")


# ---------------------------------------------------------------- real servers

class Server:
    """A server fixture: its port and the directory it serves."""

    def __init__(self, variable):
        state = os.environ.get(variable)
        if not state:
            raise CaseFailed("%s is not set: run under ctest, which starts the server" % variable)
        self.state = Path(state)
        values = dict(line.split("=", 1) for line in (self.state / "server.env").read_text().split())
        self.port = values["PORT"]
        self.root = self.state / "root"

    def put(self, name, data):
        path = self.root / name
        path.write_bytes(data)
        path.chmod(0o644)
        return data


PYFTPDLIB_LOGIN = "user tarnwell\npassword tarnwell-test\n"


def random_bytes(n, seed):
    return random.Random(seed).randbytes(n)


def pyftpdlib(ctx):
    # One server per data mode: pyftpdlib 1.5.7 stalls now and then when sessions that
    # use active data connections run at the same time as others (Python's ftplib too).
    server = Server("TARNWELL_SERVER_FTP_PYFTPDLIB_PASV" if ctx.pasv else "TARNWELL_SERVER_FTP_PYFTPDLIB")
    prefix = "p" if ctx.pasv else "a"
    etc = ctx.etc(pasv=1) if ctx.pasv else ctx.etc()
    return server, prefix, etc


def masked(out):
    return re.sub(rb"\(127,0,0,1,\d+,\d+\)", b"(127,0,0,1,P,P)", out)


@case("pyftpdlib")
def login_and_refusals(ctx):
    server, p, etc = pyftpdlib(ctx)
    r = ctx.run(["-v", "-f", "{cmds}", "127.0.0.1", server.port], etc=etc,
                cmds=PYFTPDLIB_LOGIN + "open 127.0.0.1 %s\nquit\n" % server.port)
    r.expect(contains=[b"\r\n230 Login successful.\r\nSetting default ASCII transfer mode\n",
                       b"Already connected to 127.0.0.1, use close first.\n"])
    r = ctx.run(["-f", "{cmds}", "127.0.0.1", server.port], etc=etc, cmds="user tarnwell\npassword wrong\nquit\n")
    r.expect(out=b"Trying to connect to 127.0.0.1....\nLogin failed.\n")


@case("pyftpdlib")
def transfers_arrive_whole(ctx):
    server, p, etc = pyftpdlib(ctx)
    mib = 1 << 20
    a = ctx.file(p + "r1.dat", random_bytes(mib, 1)).read_bytes()
    b = ctx.file(p + "r2.dat", random_bytes(mib, 2)).read_bytes()
    c = ctx.file(p + "ga.dat", random_bytes(mib, 3)[:-1] + b"c").read_bytes()
    d = server.put(p + "s2.dat", random_bytes(mib, 4))
    before = set(os.listdir(server.root))
    cmds = (PYFTPDLIB_LOGIN + "binary\n"
            "put {p}r1.dat {p}s1.dat\nget {p}s1.dat {p}g1.dat\nappend {p}r2.dat {p}s1.dat\n"
            "getappend {p}s2.dat {p}ga.dat\nstorunique {p}r1.dat\nquit\n").format(p=p)
    ctx.run(["-p", "-o", "-f", "{cmds}", "127.0.0.1", server.port], etc=etc, cmds=cmds).expect(
        absent=[b"local:", b"Error"])
    check((ctx.dir / (p + "g1.dat")).read_bytes() == a, "get gives what put sent")
    check((server.root / (p + "s1.dat")).read_bytes() == a + b, "append adds to the remote file")
    check((ctx.dir / (p + "ga.dat")).read_bytes() == c + d, "getappend adds to the local file")
    unique = [n for n in set(os.listdir(server.root)) - before if n.startswith(p + "r1.dat")]
    check(len(unique) == 1 and (server.root / unique[0]).read_bytes() == a, "storunique: %r" % unique)


@case("pyftpdlib")
def mput_and_mget_five_files(ctx):
    server, p, etc = pyftpdlib(ctx)
    names = ["%sm%d.dat" % (p, i) for i in range(1, 6)]
    for i, name in enumerate(names):
        ctx.file(name.upper(), random_bytes(3000 + i, 10 + i))
    ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", server.port], etc=etc,
            cmds=PYFTPDLIB_LOGIN + "binary\nmput %sM?.DAT\nquit\n" % p.upper()).expect(absent=[b"Warning"])
    for name in names:
        check((server.root / name).read_bytes() == (ctx.dir / name.upper()).read_bytes(), "mput sent " + name)
    fetched = ctx.dir / "fetched"
    fetched.mkdir()
    sub = Context(ctx.ftp, ctx.dir, "fetched")
    sub.run(["-p", "-f", "{cmds}", "127.0.0.1", server.port], etc=etc,
            cmds=PYFTPDLIB_LOGIN + "binary\nmget %s\nquit\n" % " ".join(names))
    for name in names:
        check((sub.dir / name).read_bytes() == (server.root / name).read_bytes(), "mget fetched " + name)


@case("pyftpdlib")
def autobin_and_hash_marks(ctx):
    server, p, etc = pyftpdlib(ctx)
    tools = server.put(p + "tools.bin", random_bytes(5000, 7))
    r = ctx.run(["-a", "-p", "-f", "{cmds}", "127.0.0.1", server.port], etc=etc,
                cmds=PYFTPDLIB_LOGIN + "get %stools.bin\ntype\nquit\n" % p)
    r.expect(contains=[b"Using ascii mode to transfer files.\n"])
    check((ctx.dir / (p + "tools")).read_bytes() == tools, "tools.bin arrives as tools, in binary")
    server.put(p + "h100.dat", b"x" * 100)
    server.put(p + "h3000.dat", b"y" * 3000)
    r = ctx.run(["-h", "-p", "-f", "{cmds}", "127.0.0.1", server.port], etc=etc,
                cmds=PYFTPDLIB_LOGIN + "binary\nget %sh100.dat\nget %sh3000.dat\nquit\n" % (p, p))
    pasv = b"227 Entering passive mode (127,0,0,1,P,P).\r\n" if ctx.pasv else b""
    check_equal("stdout", masked(r.out), b"Trying to connect to 127.0.0.1....\n" + pasv + b"#\n" + pasv + b"###\n")


@case("pyftpdlib")
def directories_and_listings(ctx):
    server, p, etc = pyftpdlib(ctx)
    top = p + "dirs"
    shutil.rmtree(server.root / top, ignore_errors=True)
    ctx.file("f1", "one\n")
    ctx.file("f2", "two\n")
    cmds = PYFTPDLIB_LOGIN + (
        "mkdir {t}\ncd {t}\npwd\nput f1 f1\nput f2 f2\nrename f2 f3\nmkdir sub\n"
        "ls . names.txt\ndir . long.txt\nls\ndir\nrmdir sub\ndelete f1\nsystem\ncdup\npwd\nstatus\nquit\n").format(t=top)
    r = ctx.run(["-v", "-f", "{cmds}", "127.0.0.1", server.port], etc=etc, cmds=cmds)
    r.expect(contains=[b'257 "/%s" is the current directory.\r\n' % top.encode(),
                       b'257 "/" is the current directory.\r\n', b"215 UNIX Type: L8\r\n",
                       (b"Passive data mode.\n" if ctx.pasv else b"") + b"Connected to: 127.0.0.1.\n"],
             absent=[b"local:", b"\r\n5"])
    # The listings name what the directory held then: f1, f3 and sub.
    listed = {"f1", "f3", "sub"}
    names = (ctx.dir / "names.txt").read_bytes().decode().split("\r\n")
    check(names[-1] == "" and set(names[:-1]) == listed, "ls into a file: %r" % names)
    lines = (ctx.dir / "long.txt").read_bytes().decode().split("\r\n")
    check(lines[-1] == "" and {l.split()[-1] for l in lines[:-1]} == listed and
          all(l[0] in "-d" for l in lines[:-1]), "dir into a file: %r" % lines)
    for name in listed:
        check(re.search(rb"(?m)^%s\r$" % name.encode(), r.out), "ls on the screen lacks " + name)
        check(re.search(rb"(?m) %s\r$" % name.encode(), r.out), "dir on the screen lacks " + name)
    check(sorted(os.listdir(server.root / top)) == ["f3"], "the server has %r" % os.listdir(server.root / top))
    check((server.root / top / "f3").read_bytes() == b"two\n", "rename kept the contents")


def log_since(path, offset, wanted=(), timeout=5.0):
    """What the server logged after OFFSET, once every WANTED text is in it (or the time is up)."""
    deadline = time.monotonic() + timeout
    while True:
        with open(path, "rb") as f:
            f.seek(offset)
            text = f.read()
        if all(w in text for w in wanted) or time.monotonic() > deadline:
            return text
        time.sleep(0.05)


@case("pyftpdlib")
def names_through_translate_and_nmap(ctx):
    # translate bc yz, then nmap $1.$2 $2.$1: put and mput on the DOS name (mput's in
    # lower case), get and mget on the local name proposed (mget's in lower case).
    server, p, etc = pyftpdlib(ctx)
    P = p.upper()
    ctx.file(p + "bcb.txt", "put\n")
    ctx.file(P + "CB.DAT", "mput\n")
    server.put(P + "BC.TXT", b"get\n")
    server.put(p + "c.b", b"mget\n")
    for name in ("txt.%syzy" % p, "dat.%szy" % p):
        (server.root / name).unlink(missing_ok=True)
    log = server.state / "server.log"
    offset = log.stat().st_size
    cmds = PYFTPDLIB_LOGIN + ("binary\ntranslate bc yz\nnmap $1.$2 $2.$1\nput {p}bcb.txt\nmput {P}C?.DAT\n"
                              "get {P}BC.TXT\nmget {p}c.b\nquit\n").format(p=p, P=P)
    ctx.run(["-p", "-f", "{cmds}", "127.0.0.1", server.port], etc=etc, cmds=cmds).expect(absent=[b"local:", b"Warning"])
    check((server.root / ("txt.%syzy" % p)).read_bytes() == b"put\n", "put sends txt.%syzy" % p)
    check((server.root / ("dat.%szy" % p)).read_bytes() == b"mput\n", "mput sends dat.%szy" % p)
    check((ctx.dir / ("TXT.%syz" % P)).read_bytes() == b"get\n", "get makes TXT.%syz" % P)
    check((ctx.dir / ("y.%sz" % p)).read_bytes() == b"mget\n", "mget makes y.%sz" % p)
    stores = [b"STOR %s completed=1" % str(server.root / n).encode() for n in ("txt.%syzy" % p, "dat.%szy" % p)]
    text = log_since(log, offset, stores)
    for line in stores:
        check(line in text, "the server log lacks %r:\n%s" % (line, shown(text)))


def keepdate_files(server, tag):
    """Two files on the server: dated ten days ago (to the second) and two years ago."""
    now = time.time()
    recent = int(now - 10 * 86400) - 17
    old = int(now - 730 * 86400)
    for name, when in ((tag + "recent.dat", recent), (tag + "old.dat", old)):
        server.put(name, name.encode())
        os.utime(server.root / name, (when, when))
    midnight = old - old % 86400
    return {tag + "recent.dat": recent - recent % 60, tag + "old.dat": midnight}


def keepdate_against(ctx, server, etc, login, tag):
    # Under TZ=UTC, as both servers list times: the recent file to the minute, the old
    # one at 00:00 of its day; get and mget alike, and no listing file stays.
    want = keepdate_files(server, tag)
    names = sorted(want)
    cmds = login + "binary\n" + "".join("get %s\n" % n for n in names) + "quit\n"
    ctx.run(["-k", "-p", "-o", "-f", "{cmds}", "127.0.0.1", server.port], etc=etc, cmds=cmds,
            env={"TZ": "UTC"}).expect(absent=[b"could not be preserved", b"Warning"])
    sub = Context(ctx.ftp, ctx.dir, "mget")
    sub.run(["-k", "-p", "-f", "{cmds}", "127.0.0.1", server.port], etc=etc, env={"TZ": "UTC"},
            cmds=login + "binary\nmget %s\nquit\n" % " ".join(names)).expect(absent=[b"could not be preserved", b"Warning"])
    for where in (ctx.dir, sub.dir):
        for name in names:
            got = int((where / name).stat().st_mtime)
            check(got == want[name], "%s in %s: mtime %s, expected %s" % (
                name, where.name, time.strftime("%F %T", time.gmtime(got)),
                time.strftime("%F %T", time.gmtime(want[name]))))
        left = [n for n in os.listdir(where) if n.startswith("fn")]
        check(not left, "temporary files left in %s: %r" % (where, left))


@case("pyftpdlib")
def keepdate_against_pyftpdlib(ctx):
    server, p, etc = pyftpdlib(ctx)
    keepdate_against(ctx, server, etc, PYFTPDLIB_LOGIN, p + "k")


@case("vsftpd")
def interrupt_aborts_a_get(ctx):
    # SIGINT during a 64 MiB get: ABOR, the partial file goes, and the next get on the
    # same connection works. The server holds the transfer to 16 MB/s.
    server = Server("TARNWELL_SERVER_FTP_VSFTPD")
    big = server.root / "abort64.dat"
    if not big.exists() or big.stat().st_size != 64 << 20:
        with open(big, "wb") as f:
            f.write(random_bytes(1 << 20, 64) * 64)
        big.chmod(0o644)
    server.put("after.txt", b"after the abort\n")

    def interrupt_when_running(proc):
        # The file arrives under a temporary name beside its own.
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            for local in ctx.dir.glob("fn*"):
                try:
                    if local.stat().st_size > (1 << 20):
                        proc.send_signal(signal.SIGINT)
                        return
                except FileNotFoundError:
                    pass
            time.sleep(0.01)
        raise CaseFailed("the transfer did not start")

    r = ctx.run(["-v", "-p", "-o", "-f", "{cmds}", "127.0.0.1", server.port], during=interrupt_when_running,
                cmds="user anonymous\nbinary\nget abort64.dat\nget after.txt\nquit\n")
    r.expect(contains=[b"226 ABOR successful.\r\n", b"221 Goodbye.\r\n"], absent=[b"Transfer complete.\r\nReceived 67108864"])
    check(not (ctx.dir / "abort64.dat").exists(), "the partial file is gone")
    no_temporary_files(ctx)
    check((ctx.dir / "after.txt").read_bytes() == b"after the abort\n", "the next get works")
    check(b"ABOR" in (server.state / "vsftpd.log").read_bytes(), "the server saw ABOR")


@case("vsftpd")
def keepdate_against_vsftpd(ctx):
    server = Server("TARNWELL_SERVER_FTP_VSFTPD")
    keepdate_against(ctx, server, ctx.etc(), "user anonymous\n", "vk")
    # With keep-date off a transfer is followed by nothing but the next command.
    log = server.state / "vsftpd.log"
    offset = log.stat().st_size
    ctx.run(["-p", "-o", "-f", "{cmds}", "127.0.0.1", server.port],
            cmds="user anonymous\nget vkrecent.dat\nmget vkold.dat\nquit\n").expect(absent=[b"Warning"])
    commands = re.findall(rb'FTP command: Client "127.0.0.1", "([A-Z]+)', log_since(log, offset, [b'"QUIT"']))
    check(commands == [b"USER", b"TYPE", b"PORT", b"RETR", b"PORT", b"NLST", b"PORT", b"RETR", b"QUIT"],
          "the server saw %r" % commands)


# ---------------------------------------------------------------- a real terminal

class Tmux:
    def __init__(self, ctx):
        self.tmux = shutil.which("tmux")
        if not self.tmux:
            raise CaseFailed("tmux is missing (tools/setup installs it)")
        self.socket = str(ctx.dir / "tmux.sock")
        self.ctx = ctx

    def start(self, command):
        # A new server now and then exits at once on a loaded machine; a second try starts.
        for attempt in range(3):
            done = subprocess.run([self.tmux, "-S", self.socket, "-f", "/dev/null", "new-session", "-d", "-x",
                                   "100", "-y", "30", command], capture_output=True, text=True)
            if done.returncode == 0:
                return
            time.sleep(0.5)
        raise CaseFailed("tmux did not start: %s" % done.stderr.strip())

    def keys(self, *keys):
        subprocess.run([self.tmux, "-S", self.socket, "send-keys"] + list(keys), check=True)

    def screen(self):
        return subprocess.run([self.tmux, "-S", self.socket, "capture-pane", "-p"], capture_output=True,
                              text=True).stdout

    def wait_for(self, text, timeout=15):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            screen = self.screen()
            if text in screen:
                return screen
            time.sleep(0.05)
        raise CaseFailed("%r did not appear; the screen:\n%s" % (text, self.screen()))

    def stop(self):
        subprocess.run([self.tmux, "-S", self.socket, "kill-server"], stderr=subprocess.DEVNULL)


def in_tmux(ctx, etc, script, steps, env="", traps="QUIT"):
    """Runs ftp 127.0.0.1 PORT in a tmux pane against the scripted server; steps(tmux)
    drives it. The exit status is written beside. ENV: assignments put before ftp;
    TRAPS: the signals of the whole foreground group that the shell around ftp ignores."""
    server = ScriptedFtpServer(script, ctx.dir)
    port = server.start()
    status = ctx.dir / "status"
    status.unlink(missing_ok=True)
    # Ctrl-\\ signals the whole foreground group: the shell must outlive it.
    run = ctx.file("run.sh", "trap '' %s\ncd %s\n%s ETC=%s %s 127.0.0.1 %d\necho $? > %s\nsleep 30\n"
                   % (traps, ctx.dir, env, etc, ctx.ftp, port, status))
    tmux = Tmux(ctx)
    tmux.start("sh " + str(run))
    try:
        steps(tmux)
        deadline = time.monotonic() + 15
        while not status.exists() and time.monotonic() < deadline:
            time.sleep(0.05)
        check(status.exists() and status.read_text().strip() == "0", "ftp did not quit with 0:\n" + tmux.screen())
    finally:
        tmux.stop()
    ok, log = server.finish()
    check(ok, "the scripted server failed:\n" + "\n".join(log))


MASK_SCRIPT = """
reply 220 ready
expect USER u
reply 331 Password required.
expect PASS secret
reply 230 Logged in.
expect TYPE A
reply 200 Type set to A.
expect QUIT
reply 221 Goodbye.
"""


@case("tmux")
def password_mask(ctx):
    for mask, shown_as in (("*", "password: ******"), ('""', "password:")):
        def steps(tmux):
            tmux.wait_for("userid:")
            tmux.keys("u", "Enter")
            tmux.wait_for("password:")
            tmux.keys("secret", "Enter")
            screen = tmux.wait_for("ftp>")
            line = [l.rstrip() for l in screen.splitlines() if l.startswith("password:")]
            check(line == [shown_as] and "secret" not in screen, "mask %s shows:\n%s" % (mask, screen))
            tmux.keys("quit", "Enter")
        in_tmux(ctx, ctx.etc(pwmask=mask), MASK_SCRIPT, steps)


@case("tmux")
def ctrl_break_during_a_silent_greeting(ctx):
    def steps(tmux):
        tmux.wait_for("Trying to connect to 127.0.0.1....")
        time.sleep(0.3)
        tmux.keys("C-\\")
        screen = tmux.wait_for("ftp>")
        check("recv(): Interrupted System Call" in screen, screen)
        tmux.keys("quit", "Enter")
    in_tmux(ctx, ctx.etc(), "delay 200\nexpect-eof\n", steps)


@case("tmux")
def ctrl_c_in_the_pager(ctx):
    # Ctrl-C while more shows the listing reaches the whole group: ftp stays, and once
    # the pager is gone (more keeps going; q ends it) the listing file goes too.
    listing = "".join("-rw-r--r--   1 owner    group   %6d Mar 03 12:00 file%03d\\r\\n" % (i, i) for i in range(100))
    script = MASK_SCRIPT.replace("expect PASS secret", "expect PASS p").replace(
        "expect QUIT", nlst(None, listing, "LIST").strip() + "\nexpect QUIT")

    def temporary():
        return [n for n in os.listdir(ctx.dir) if n.startswith("fn")]

    def steps(tmux):
        tmux.wait_for("userid:")
        tmux.keys("u", "Enter")
        tmux.wait_for("password:")
        tmux.keys("p", "Enter")
        tmux.wait_for("ftp>")
        tmux.keys("dp", "Enter")
        tmux.wait_for("--More--")
        check(temporary(), "the listing is in a file while it is shown")
        tmux.keys("C-c")
        time.sleep(0.5)
        if "--More--" in tmux.screen():
            tmux.keys("q")
        screen = tmux.wait_for("ftp>")
        check("file099" not in screen, "the whole listing was shown:\n" + screen)
        deadline = time.monotonic() + 5
        while temporary() and time.monotonic() < deadline:
            time.sleep(0.05)
        no_temporary_files(ctx)
        tmux.keys("quit", "Enter")
    in_tmux(ctx, ctx.etc(), script, steps, env="PAGER=more", traps="QUIT INT")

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
    pasv = args.group.endswith("-pasv")
    group = args.group[: -len("-pasv")] if pasv else args.group
    failed = 0
    ran = 0
    for fn in CASES.get(group, []):
        if args.cases and fn.__name__ not in args.cases:
            continue
        ran += 1
        started = time.monotonic()
        try:
            ctx = Context(args.ftp, work, fn.__name__)
            ctx.pasv = pasv
            fn(ctx)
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
